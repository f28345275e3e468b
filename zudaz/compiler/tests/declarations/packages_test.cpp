// Package declarations over real files: the ".model" written by an
// error-free compile, its ZUDAZ text compiled again to the same classes,
// the rebuild of an out-of-date package on import, the System package, and
// import lists inside packages.
#include <chrono>

#include "zudaz/compiler/tests/declarations/fixture.h"

namespace {

using decl_test::Declarations;

// Every class form whose ZUDAZ text is a declaration again (an alias is
// written as its bare name, a tuple-typed property as its members).
const char* const kEveryKind =
    "package P\n"
    "  class Patient extends Person\n"
    "    mrn : String\n"
    "    'family name' : String\n"
    "    visits : Sequence(Visit)\n"
    "    codes : Set(Code)\n"
    "    ward : \"Ward Unit\"\n"
    "    level : Level\n"
    "    any : Collection(Integer)\n"
    "  class Person\n"
    "    age : Integer\n"
    "  class Visit\n"
    "    day : Integer\n"
    "    score(weight : Real, bonus : Integer) : Real = weight * 2\n"
    "  class Code extends String\n"
    "  class \"Ward Unit\"\n"
    "    beds : Integer\n"
    "  class Level Enum(low, 'very high')\n"
    "endpackage\n";

TEST_F(Declarations, APackageIsWrittenAndItsTextCompilesToTheSameClasses) {
  Write("P.zudaz_model", kEveryKind);
  Zudaz_rev2a_norwYaccClass& first = CompileFile("P.zudaz_model");
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  ASSERT_TRUE(Exists("P.model"));
  const std::vector<std::string> classes = Classes(PackageOf(first, "P"));
  EXPECT_EQ(classes, (std::vector<std::string>{
                         "Code<String>{}",
                         "Level<String>[low,very high]{}",
                         "Patient<Person>{mrn:String,family name:String,visits:Sequence(Visit),codes:Set(Code),"
                         "ward:Ward Unit,level:Level,any:Collection(Integer)}",
                         "Person<Any>{age:Integer}",
                         "Visit<Any>{day:Integer,score(weight:Real,bonus:Integer):Real*}",
                         "Ward Unit<Any>{beds:Integer}",
                     }));

  // The model file read back, its text compiled from another folder.
  Zudaz_rev2a_norwYaccClass& reader = NewCompiler();
  Ref<IRTTIPackage> loaded = TRTTIPackage::CreateFromModelFile(PathOf("P.model"), reader.SymbolTable);
  const std::string text = loaded->GetZudazText();
  Write("again/P.zudaz_model", text);
  Zudaz_rev2a_norwYaccClass& second = CompileFile("again/P.zudaz_model");
  EXPECT_EQ(Messages(), std::vector<std::string>{}) << text;
  std::vector<std::string> expected = classes;
  // The model file keeps no method bodies.
  for (std::string& line : expected)
    if (size_t star = line.find("*"); star != std::string::npos) line.erase(star, 1);
  EXPECT_EQ(Classes(PackageOf(second, "P")), expected) << text;
  EXPECT_TRUE(Exists("again/P.model"));
  loaded->Clear();
}

TEST_F(Declarations, APackageWithErrorsWritesNoModel) {
  Write("P.zudaz_model", "package P class A x : Missing endpackage");
  CompileFile("P.zudaz_model");
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"Error: line 1 offset 30 endpackage --> Class Missing has not been defined."});
  EXPECT_FALSE(Exists("P.model"));
}

TEST_F(Declarations, TheSystemPackageStartsFromAFreshSymbolTable) {
  Zudaz_rev2a_norwYaccClass& c = NewCompiler();
  ASSERT_TRUE(PackageOf(c, "Model"));
  ASSERT_TRUE(compilers_.back()->ParseString("package System class Integer extends Real class Extra endpackage"));
  // Built-ins declared again are no duplicates; the model package is gone.
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_FALSE(PackageOf(c, "Model"));
  Ref<IRTTIPackage> system = c.SymbolTable->GetSystemPackage();
  EXPECT_EQ(c.CurrentPackage, system);
  EXPECT_TRUE(system->FindMember("Extra", IRTTIClass::IID));
  EXPECT_FALSE(OCLClassRegistry().Globals()->GetSystemPackage()->FindMember("Extra", IRTTIClass::IID));
  EXPECT_EQ(c.MainPackage, c.SymbolTable->GetMainPackage());
}

TEST_F(Declarations, AnImportListInsideAPackageReplacesThePackagesImports) {
  Write("Lab.zudaz_model", "package Lab class Result value : Real endpackage");
  Write("Ward.zudaz_model", "package Ward class Bed endpackage");
  Zudaz_rev2a_norwYaccClass& c =
      Compile("package P imports Lab class A r : Lab::Result imports Ward class B b : Bed endpackage");
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Warning: line 1 offset 26 - package Lab is out of date - rebuilding",
                            "Warning: line 1 offset 63 - package Ward is out of date - rebuilding",
                        }));
  Ref<IRTTIElementList> imports = PackageOf(c, "P")->GetImports();
  ASSERT_TRUE(imports);
  ASSERT_EQ(imports->Count(), 1);
  EXPECT_EQ(imports->Get(0)->GetName(), "Ward");
  EXPECT_EQ(Classes(PackageOf(c, "P")), (std::vector<std::string>{"A<Any>{r:Result}", "B<Any>{b:Bed}"}));
  // Top-level import lists still add to Main's.
  EXPECT_EQ(c.MainPackage->GetImports()->Count(), 0);
}

// A program naming a package by prefix imports it, rebuilding the
// ".zudaz_model" when it is newer than its ".model" (or has none).
TEST_F(Declarations, APrefixImportsAndRebuildsThePackage) {
  enum TModel { noModel, olderModel, newerModel };
  struct Case {
    const char* name;
    TModel model;
    bool rebuildPackages;
    bool rebuilt;
  } cases[] = {
      {"no model file", noModel, false, true},
      {"older model file", olderModel, false, true},
      {"newer model file", newerModel, false, false},
      {"newer model file, rebuild asked", newerModel, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ClearZudazPackageCache();
    std::filesystem::remove(dir_ / "Lab.model");
    if (k.model != noModel) {
      // The model file as an earlier source made it.
      Write("Lab.zudaz_model", "package Lab class Result old : Integer endpackage");
      CompileFile("Lab.zudaz_model");
      ASSERT_TRUE(Exists("Lab.model"));
      ClearZudazPackageCache();
    }
    Write("Lab.zudaz_model", "package Lab class Result value : Real endpackage");
    const auto now = std::filesystem::file_time_type::clock::now();
    if (k.model != noModel)
      std::filesystem::last_write_time(dir_ / "Lab.model",
                                       now + std::chrono::seconds(k.model == olderModel ? -100 : 100));
    Zudaz_rev2a_norwYaccClass& c = NewCompiler();
    c.RebuildPackages = k.rebuildPackages;
    EXPECT_TRUE(compilers_.back()->ParseString("context Lab::Result\n1"));
    std::vector<std::string> expected;
    if (k.rebuilt && !k.rebuildPackages)
      expected.push_back("Warning: line 1 offset 18 - package Lab is out of date - rebuilding");
    EXPECT_EQ(Messages(), expected);
    EXPECT_EQ(Describe(c.ContextClass), k.rebuilt ? "Result<Any>{value:Real}" : "Result<Any>{old:Integer}");
    EXPECT_TRUE(Exists("Lab.model"));
  }
}

}  // namespace
