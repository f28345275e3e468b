// Package import: where packages are found, when they are rebuilt from
// their ".zudaz_model" source, the process-wide cache, and the reports.
#include <unistd.h>

#include "zudaz/compiler/tests/context/fixture.h"
#include "zudaz/symbols/rtticlass.h"

using context_test::CompileContext;
using context_test::TActionOverride;

namespace {

// Imports run from inside a compile: the fixture puts Import on production 28, so parsing "1"
// calls ImportPackage with the values in request and leaves the package there. A test lays out its
// files in the temporary folder, adjusts request, and compares status_, Messages() and ErrorCount
// with the expected report. Tests that call ImportPackage themselves, or look at the default model
// alone, switch the action off with a second override of nullptr. The package cache outlives a
// compiler, so it is cleared wherever files have to be read again.
constexpr int32_t kIntegerLiteral = 28;

// The import the test action runs while the literal of "1" is reduced.
struct TImportRequest {
  std::string name = "P";
  bool rebuildAllowed = true;
  std::string extraDirectory;
  // Holds a reference, so the package can still be examined after the compile that imported it.
  Ref<IRTTIPackage> result;
  bool keepInMain = false;  // first puts a let variable "kept" into Main
};
TImportRequest request;

void Import(Zudaz_rev2a_norwYaccClass& c, TZudazStackElement&) {
  if (request.keepInMain) c.MainPackage->AddMember(new TRTTIProperty("kept", c.SymbolTable->GetIntegerClass()));
  request.result = c.ImportPackage(request.name, request.rebuildAllowed, request.extraDirectory);
}

class PackageImport : public CompileContext {
 protected:
  // request is shared by all tests in the process, so it is put back to its defaults before and
  // after each one.
  PackageImport() : action_(kIntegerLiteral, Import) { request = {}; }
  // Drops the reference to the imported package before the base destructor clears the cache and
  // removes the folder.
  ~PackageImport() override { request = {}; }

  // A ".model" file of package name with one class of each given name;
  // imports as the package's import list.
  void SaveModel(const std::string& fileName, const std::string& name, const std::vector<std::string>& classes,
                 const std::vector<std::string>& imports = {}) {
    Ref<IRTTIPackage> package(new TRTTIPackage(name));
    for (const std::string& cls : classes) {
      Ref<IRTTIClass> c(new TRTTIClass(cls, OCLClassRegistry().Globals()->GetAnyClass()));
      c->SetResolved(true);
      package->AddMember(c);
    }
    if (!imports.empty()) {
      Ref<IRTTIElementList> list(new TRTTIElementList);
      // An import is stored as a bare element with a name; the package itself is looked up when
      // the model is imported.
      for (const std::string& i : imports) list->Add(new TRTTIElement(i));
      package->SetImports(list);
    }
    // The file name may contain a folder, as in "extra/P.model", which has to exist before the
    // model is saved.
    std::filesystem::create_directories((dir_ / fileName).parent_path());
    package->SaveToModelFile(PathOf(fileName));
    package->Clear();
  }

  // Compiles "1", which runs the requested import.
  Zudaz_rev2a_norwYaccClass& Run(Ref<TZudazV1_1Parser>& p) {
    // The parser is handed back through p because it owns the compiler whose reference is
    // returned. A second Run with the same p replaces the parser, and the earlier reference must
    // not be used any more.
    p = NewCompiler();
    status_.clear();
    EXPECT_TRUE(p->ParseString("1"));
    return *p->GetCompiler();
  }

  static bool HasClass(const Ref<IRTTIPackage>& package, const std::string& name) {
    // A null package counts as one without the class, so a failed import makes the expectation
    // fail and does not crash the test.
    return package && package->FindMember(name, IRTTIClass::IID);
  }

  TActionOverride action_;
};

// Source and saved model both hold class A, so the class is found whichever is used; the status
// lines tell whether a rebuild took place.
const char* const kPackageSource = "package P class A endpackage";

}  // namespace

TEST_F(PackageImport, RebuildsWhenTheSourceIsNewerOrRebuildingIsAsked) {
  enum TModel { noModel, olderModel, newerModel };
  struct Case {
    const char* name;
    TModel model;
    bool rebuildPackages;
    bool rebuildAllowed;
    std::vector<std::string> status;  // Messages are the lines that start "Error" or "Warning"
  };
  const std::string outOfDate = "Warning: line 1 offset 0 - package P is out of date - rebuilding";
  // The dates alone lead to the warning, an explicit request to a plain progress line. With
  // rebuildAllowed false the older model is loaded as it is, without a word about its age.
  const Case cases[] = {
      {"model older than source", olderModel, false, true, {outOfDate, "loading package P"}},
      {"model newer than source", newerModel, false, true, {"loading package P"}},
      {"rebuild asked", newerModel, true, true, {"rebuilding package P", "loading package P"}},
      {"rebuild not allowed", olderModel, true, false, {"loading package P"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With P still in the cache, every case after the first would be answered without a look at
    // the files.
    ClearZudazPackageCache();
    std::filesystem::remove(dir_ / "P.model");
    Write("P.zudaz_model", kPackageSource);
    if (c.model != noModel) {
      SaveModel("P.model", "P", {"A"});
      // The source was written just now, so a shift of 100 seconds either way settles which file
      // is newer, however coarse the file system's times are.
      Age("P.model", c.model == olderModel ? -100 : 100);
    }
    request.rebuildAllowed = c.rebuildAllowed;
    // Run is not used here, since RebuildPackages has to be set between making the compiler and
    // parsing.
    Ref<TZudazV1_1Parser> p = NewCompiler();
    p->GetCompiler()->RebuildPackages = c.rebuildPackages;
    status_.clear();
    EXPECT_TRUE(p->ParseString("1"));
    EXPECT_EQ(status_, c.status);
    std::vector<std::string> lines;
    // Progress lines go to the status record only, so the expected messages are the status lines
    // with the others left out.
    for (const std::string& s : c.status)
      if (s.rfind("Warning", 0) == 0 || s.rfind("Error", 0) == 0) lines.push_back(s);
    EXPECT_EQ(Messages(), lines);
    EXPECT_EQ(p->GetCompiler()->ErrorCount, 0);
    EXPECT_TRUE(HasClass(request.result, "A"));
  }
}

// A missing model file counts as an out-of-date one and gives the same warning. Only this first
// line is checked, not what the rebuild reports after it.
TEST_F(PackageImport, ASourceWithoutModelFileIsRebuiltFirst) {
  Write("P.zudaz_model", kPackageSource);
  Ref<TZudazV1_1Parser> p;
  Run(p);
  ASSERT_FALSE(status_.empty());
  EXPECT_EQ(status_[0], "Warning: line 1 offset 0 - package P is out of date - rebuilding");
  EXPECT_EQ(Messages().at(0), status_[0]);
}

TEST_F(PackageImport, ANestedRebuildReportsToTheCallerAndLeavesItsMainAlone) {
  // The class has no name, so the nested compile fails at "endpackage", which stands at column 16.
  Write("P.zudaz_model", "package P class endpackage");
  SaveModel("P.model", "P", {"A"});
  Age("P.model", -100);
  request.keepInMain = true;
  Ref<TZudazV1_1Parser> p;
  Zudaz_rev2a_norwYaccClass& c = Run(p);
  const std::string outOfDate = "Warning: line 1 offset 0 - package P is out of date - rebuilding";
  const std::string notRebuilt =
      "Warning: line 1 offset 0 - package P not rebuilt - 1 error(s) in " + PathOf("P.zudaz_model");
  // The nested compile's own error line reaches the status record but not the caller's Messages.
  // There it is summed up in the "not rebuilt" warning, which is why the caller's error count
  // stays 0.
  EXPECT_EQ(status_, (std::vector<std::string>{outOfDate, "Error: line 1 offset 16 endpackage", notRebuilt,
                                               "loading package P"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{outOfDate, notRebuilt}));
  EXPECT_EQ(c.ErrorCount, 0);
  // The older model file is read, and the outer compile keeps its let.
  EXPECT_TRUE(HasClass(request.result, "A"));
  EXPECT_TRUE(c.MainPackage->FindMember("kept", IRTTIProperty::IID));
}

TEST_F(PackageImport, APackageFoundNowhereIsAnErrorAndStaysEmpty) {
  Ref<TZudazV1_1Parser> p;
  Zudaz_rev2a_norwYaccClass& c = Run(p);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: line 1 offset 0 - unable to load package P"});
  EXPECT_EQ(c.ErrorCount, 1);
  // Even a failed import answers with an empty package of the requested name, entered in the
  // symbol table. It is kept out of the cache, so the failure does not carry over to other
  // compiles.
  ASSERT_TRUE(request.result);
  EXPECT_EQ(request.result->GetName(), "P");
  EXPECT_EQ(c.SymbolTable->FindMember("P", IRTTIPackage::IID), Ref<IRTTIElement>(request.result));
  EXPECT_FALSE(ZudazPackageCache()->FindPackage("P"));
}

TEST_F(PackageImport, AnUnreadableFileIsReportedWithItsException) {
  Write("P.model", "<not xml");
  Ref<TZudazV1_1Parser> p;
  Zudaz_rev2a_norwYaccClass& c = Run(p);
  ASSERT_EQ(Messages().size(), 1u);
  const std::string line = Messages()[0];
  // The "E" begins the name of the exception's class. Name and text depend on the reader of the
  // file, so only the two ends of the line are compared.
  EXPECT_EQ(line.rfind("Error: line 1 offset 0 - Exception E", 0), 0u) << line;
  EXPECT_NE(line.find(": "), std::string::npos);
  // " importing package P" is 20 characters long, counting the leading blank.
  EXPECT_EQ(line.substr(line.size() - 20), " importing package P");
  EXPECT_EQ(c.ErrorCount, 1);
  // The progress line is sent before the file is read, so it appears even when reading fails.
  EXPECT_EQ(status_.front(), "loading package P");
  // The current package is back to what it was.
  EXPECT_FALSE(c.SymbolTable->GetCurrentPackage());
}

TEST_F(PackageImport, TheCacheAnswersWithoutReadingTheFileAgain) {
  SaveModel("P.model", "P", {"A"});
  Ref<TZudazV1_1Parser> first;
  Run(first);
  Ref<IRTTIPackage> loaded = request.result;
  EXPECT_EQ(status_, std::vector<std::string>{"loading package P"});
  // With the file gone, only the cache can answer the second import.
  std::filesystem::remove(dir_ / "P.model");

  Ref<TZudazV1_1Parser> second;
  Zudaz_rev2a_norwYaccClass& c = Run(second);
  EXPECT_TRUE(status_.empty());
  // The very same object is handed out, not a copy, so the two compiles share the package.
  EXPECT_EQ(request.result, loaded);
  EXPECT_TRUE(HasClass(request.result, "A"));
  EXPECT_EQ(c.SymbolTable->FindMember("P", IRTTIPackage::IID), Ref<IRTTIElement>(loaded));

  // The counter-check: once the cache is empty, the missing file comes to light.
  ClearZudazPackageCache();
  Run(second);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: line 1 offset 0 - unable to load package P"});
}

TEST_F(PackageImport, AMifFileWinsOverTheModelFile) {
  // The two files define different classes, so the class found tells which one was read.
  SaveModel("P.model", "P", {"A"});
  Write("P.coremif",
        "<?xml version=\"1.0\"?>\n<mif:staticModel xmlns:mif=\"urn:example:mif\" name=\"P\">"
        "<mif:datatype name=\"FromMif\"/></mif:staticModel>");
  Ref<TZudazV1_1Parser> p;
  Zudaz_rev2a_norwYaccClass& c = Run(p);
  // Reading this format sends no "loading" line, unlike a model file.
  EXPECT_TRUE(status_.empty());
  EXPECT_EQ(c.ErrorCount, 0);
  EXPECT_TRUE(HasClass(request.result, "FromMif"));
  EXPECT_FALSE(HasClass(request.result, "A"));
  EXPECT_EQ(ZudazPackageCache()->FindPackage("P"), request.result);
}

TEST_F(PackageImport, ImportsOfImportsAreImportedOnce) {
  SaveModel("P.model", "P", {"A"}, {"Q"});
  SaveModel("Q.model", "Q", {"B"}, {"P"});  // a cycle ends at the symbol table
  Ref<TZudazV1_1Parser> p;
  Zudaz_rev2a_norwYaccClass& c = Run(p);
  // P leads to Q and Q back to P. By then P is in the symbol table, so it is not loaded a second
  // time and the chain ends.
  EXPECT_EQ(status_, (std::vector<std::string>{"loading package P", "loading package Q"}));
  EXPECT_EQ(c.ErrorCount, 0);
  Ref<IRTTIPackage> q = Supports<IRTTIPackage>(c.SymbolTable->FindMember("Q", IRTTIPackage::IID));
  EXPECT_TRUE(HasClass(q, "B"));
  EXPECT_EQ(ZudazPackageCache()->FindPackage("Q"), q);
}

TEST_F(PackageImport, TheExtraDirectoryIsSearchedAfterTheSearchPath) {
  // NewCompiler sets the search path to the temporary folder itself, which has no P yet, so the
  // extra folder is the only place to find it.
  SaveModel("extra/P.model", "P", {"Extra"});
  request.extraDirectory = PathOf("extra");
  Ref<TZudazV1_1Parser> p;
  Zudaz_rev2a_norwYaccClass& c = Run(p);
  EXPECT_EQ(c.ErrorCount, 0);
  EXPECT_TRUE(HasClass(request.result, "Extra"));

  // Needed because the P from the extra folder is in the cache and would hide the new file. Both
  // files exist in the second run, and the one on the search path wins.
  ClearZudazPackageCache();
  SaveModel("P.model", "P", {"OnPath"});
  Run(p);
  EXPECT_TRUE(HasClass(request.result, "OnPath"));
}

TEST_F(PackageImport, FactoryClassesOfImportedPackagesMergeIntoOne) {
  const auto saveFactory = [this](const std::string& name, const std::string& method) {
    Ref<IRTTIPackage> package(new TRTTIPackage(name));
    Ref<IRTTIClass> factory(new TRTTIClass("Factory", OCLClassRegistry().Globals()->GetAnyClass()));
    factory->SetResolved(true);
    factory->AddMember(new TRTTIMethod(method, nullptr, OCLClassRegistry().Globals()->GetAnyClass()));
    package->AddMember(factory);
    package->SaveToModelFile(PathOf(name + ".model"));
    package->Clear();
  };
  saveFactory("P", "makeA");
  saveFactory("Q", "makeB");
  SaveModel("R.model", "R", {"Plain"});
  // The test calls ImportPackage itself, so Import must not run as well when "1" is parsed below.
  // This override is destroyed before the fixture's own, so the actions are restored in the right
  // order.
  TActionOverride none(kIntegerLiteral, nullptr);
  // The second round would also show damage to the cached packages, had the first merge changed
  // their Factory classes.
  for (int round = 0; round < 2; ++round) {  // the second from the cache
    SCOPED_TRACE(round);
    Ref<TZudazV1_1Parser> p(NewCompiler());
    Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
    // R has no Factory and stands between the two that do, so the merge has to carry on past a
    // package that adds nothing.
    for (const char* name : {"P", "R", "Q"}) c.ImportPackage(name, true, "");
    EXPECT_EQ(c.ErrorCount, 0);
    Ref<IRTTIClass> factory = Supports<IRTTIClass>(c.SymbolTable->Lookup("Factory", IRTTIClass::IID));
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory, c.FactoryClass);
    EXPECT_TRUE(factory->Lookup("makeA", IRTTIMethod::IID));
    EXPECT_TRUE(factory->Lookup("makeB", IRTTIMethod::IID));
    // A new compile leaves the packages' own factories whole.
    EXPECT_TRUE(p->ParseString("1"));
    // The merged class belongs to one compile: the parse above started a new one without imports,
    // so the field is empty again.
    EXPECT_FALSE(p->GetCompiler()->FactoryClass);
    Ref<IRTTIClass> own =
        Supports<IRTTIClass>(ZudazPackageCache()->FindPackage("Q")->FindMember("Factory", IRTTIClass::IID));
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->FindMember("makeB", IRTTIMethod::IID));
  }
}

// A Factory the registry's packages show stays the base of the merged one:
// its instances are made for the factory expression and its methods stay
// reachable beside the imported ones.
TEST_F(PackageImport, TheRegistrysFactoryStaysUnderTheImportedOnes) {
  Ref<IRTTIPackage> registered(new TRTTIPackage("Registered"));
  Ref<IRTTIClass> base(new TRTTIClass("Factory", OCLClassRegistry().Globals()->GetAnyClass()));
  base->SetResolved(true);
  base->AddMember(new TRTTIMethod("makeValue", nullptr, OCLClassRegistry().Globals()->GetAnyClass()));
  registered->AddMember(base);
  // Registered before the compiler is made, so that the symbol table already shows a Factory when
  // P brings its own.
  OCLClassRegistry().Globals()->AddMember(registered);
  {
    Ref<IRTTIPackage> package(new TRTTIPackage("P"));
    Ref<IRTTIClass> own(new TRTTIClass("Factory", OCLClassRegistry().Globals()->GetAnyClass()));
    own->SetResolved(true);
    own->AddMember(new TRTTIMethod("makeA", nullptr, OCLClassRegistry().Globals()->GetAnyClass()));
    package->AddMember(own);
    package->SaveToModelFile(PathOf("P.model"));
    package->Clear();
  }
  TActionOverride none(kIntegerLiteral, nullptr);
  {
    // The inner block ends the parser's life before the registered package is taken out of the
    // registry below.
    Ref<TZudazV1_1Parser> p(NewCompiler());
    Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
    c.ImportPackage("P", true, "");
    EXPECT_EQ(c.ErrorCount, 0);
    Ref<IRTTIClass> factory = Supports<IRTTIClass>(c.SymbolTable->Lookup("Factory", IRTTIClass::IID));
    ASSERT_TRUE(factory);
    EXPECT_EQ(factory, c.FactoryClass);
    // The merged class derives from the registered one and does not copy it. Lookup goes on to the
    // ancestor and so finds makeValue, whereas FindMember, used on base below, looks at a class's
    // own members.
    EXPECT_EQ(factory->GetAncestor(), base);
    EXPECT_TRUE(factory->Lookup("makeValue", IRTTIMethod::IID));
    EXPECT_TRUE(factory->Lookup("makeA", IRTTIMethod::IID));
    EXPECT_TRUE(p->ParseString("1"));
  }
  // The registry's own factory is left whole.
  EXPECT_FALSE(base->FindMember("makeA", IRTTIMethod::IID));
  Ref<IRTTIElementList> members = OCLClassRegistry().Globals()->GetMembers();
  // Undoes the registration above, so the globals are left as they were found; the local reference
  // keeps the package alive for the Clear.
  members->Delete(members->IndexOf(registered));
  registered->Clear();
}

TEST_F(PackageImport, TheDefaultModelIsImportedByEveryCompileButPackageSources) {
  SaveModel("models/Vmr.model", "Vmr", {"Patient"});
  Ref<TZudazV1_1Parser> p = NewCompiler();
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  // A file path is given here, and the package name is taken from the file name: "Vmr.model"
  // stands for Vmr.
  c.SetDefaultModel(PathOf("models/Vmr.model"));
  request.name = "Vmr";  // already there: the action's import finds it
  status_.clear();
  EXPECT_TRUE(p->ParseString("1"));
  EXPECT_EQ(status_, std::vector<std::string>{"loading package Vmr"});
  EXPECT_EQ(c.ErrorCount, 0);
  Ref<IRTTIPackage> vmr = Supports<IRTTIPackage>(c.SymbolTable->FindMember("Vmr", IRTTIPackage::IID));
  EXPECT_TRUE(HasClass(vmr, "Patient"));
  // The default model is entered in Main's import list once, although the action asks for the same
  // package again.
  ASSERT_EQ(c.MainPackage->GetImports()->Count(), 1);
  EXPECT_EQ(c.MainPackage->GetImports()->Get(0)->GetName(), "Vmr");

  // The capitals check that a package source is recognised by its extension whatever the case of
  // the letters.
  c.SourceFileName = PathOf("Other.ZUDAZ_MODEL");
  request.name = "Nothing";
  TActionOverride none(kIntegerLiteral, nullptr);
  EXPECT_TRUE(p->ParseString("1"));
  // The same compiler had Vmr in its last compile, so this also shows that the new start took the
  // old import away.
  EXPECT_FALSE(c.SymbolTable->FindMember("Vmr", IRTTIPackage::IID));
  EXPECT_EQ(c.MainPackage->GetImports()->Count(), 0);
}

TEST_F(PackageImport, AMissingDefaultModelIsReportedAtTheStartOfTheInput) {
  Ref<TZudazV1_1Parser> p = NewCompiler();
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  c.SetDefaultModel(PathOf("Gone.model"));
  // Otherwise Import would ask for P, which does not exist either, and add a second error.
  TActionOverride none(kIntegerLiteral, nullptr);
  EXPECT_TRUE(p->ParseString("1"));
  // The default model is imported at the compile start, before a token has been read, hence the
  // offset -1.
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: line 1 offset -1 - unable to load package Gone"});
  EXPECT_EQ(c.ErrorCount, 1);
}
