// The compile context between compiles: the compile start, compilers side
// by side, the machine built from the symbol table, the kept parse tree,
// the end products and the search path.
#include <unistd.h>

#include "framework/grammar/parserbase.h"
#include "zudaz/compiler/tests/context/fixture.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/symbols/nodes.h"
#include "zudaz/symbols/rtticlass.h"

using context_test::CompileContext;
using context_test::TActionOverride;

namespace {

// Most tests take a parser from NewCompiler, reach its compiler object through GetCompiler, and
// then either parse a short text or set the compiler's fields by hand before they call one of its
// methods. Where a parse has to leave a trace in the symbol table, a TActionOverride puts AddLet
// on production 28, and AddLet takes the name to add from letName. The tests that work with
// relative file names switch the process to the fixture's folder and switch back at the end. The
// tree search and the search path functions are run over tables of cases.
constexpr int32_t kIntegerLiteral = 28;

// The let variable the test action adds to the compile's Main package.
std::string letName = "x";
// Runs when production 28 is reduced, which is once for the text "1". The name is read at that
// moment, so a test can change letName between two parses and keep the same override installed.
void AddLet(Zudaz_rev2a_norwYaccClass& c, TZudazStackElement&) {
  c.MainPackage->AddMember(new TRTTIProperty(letName, c.SymbolTable->GetIntegerClass()));
}

}  // namespace

TEST_F(CompileContext, TheCompileStartPreparesTheContext) {
  Ref<TZudazV1_1Parser> p = NewCompiler();
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  // Round 0 sees the state the constructor left. The parses at the end of the body are what give
  // round 1 the state after a compile of "1".
  for (int round = 0; round < 2; ++round) {  // at construction, then at a parse
    SCOPED_TRACE(round);
    ASSERT_TRUE(c.SymbolTable);
    EXPECT_EQ(c.MainPackage, c.SymbolTable->GetMainPackage());
    EXPECT_EQ(c.CurrentPackage, c.MainPackage);
    // Index 0 is the symbol table and index 1 the Main package on top of it. A scope left over
    // from an earlier compile would show as a third entry.
    ASSERT_EQ(c.ScopeStack->Count(), 2);
    EXPECT_EQ(c.ScopeStack->Get(0), Ref<IRTTIElement>(c.SymbolTable));
    EXPECT_EQ(c.ScopeStack->Get(1), Ref<IRTTIElement>(c.MainPackage));
    EXPECT_TRUE(c.IteratorStack->IsEmpty());
    EXPECT_EQ(c.MainPackage->GetImports()->Count(), 0);
    EXPECT_EQ(c.CompletionMode, 2);
    // After the parse of "1" its literal is the last construct recorded.
    EXPECT_EQ(c.CompletionType, round == 0 ? nullptr : c.SymbolTable->GetIntegerClass());
    EXPECT_FALSE(c.ContextClass);
    EXPECT_EQ(c.ErrorCount, 0);
    EXPECT_EQ(c.PackageCount, 0);
    // From here to SetCompletion the state is made dirty on purpose. The message must be gone
    // after the next parse; the context class, the package count and the completion are checked at
    // the top of the next round.
    messages_.Add("left from before");
    c.ContextClass = c.SymbolTable->GetIntegerClass();
    c.PackageCount = 2;
    c.SetCompletion(c.MainPackage, c.SymbolTable->GetStringClass(), 4);
    EXPECT_FALSE(p->ParseString("if"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error: line 0 offset 0 eof"});
    EXPECT_TRUE(p->ParseString("1"));
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(CompileContext, ACompileStartEmptiesTheMainPackageItReplaces) {
  Ref<TZudazV1_1Parser> p = NewCompiler();
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  // The extra reference keeps the old package alive after the compiler has replaced it, so its
  // members can still be looked at.
  Ref<IRTTIPackage> old = c.MainPackage;
  old->AddMember(new TRTTIProperty("x", c.SymbolTable->GetIntegerClass()));
  c.StartCompile();  // as the IDE does once after setting the tab's compiler up
  EXPECT_NE(c.MainPackage, old);
  // A package without members may have no list at all, so a null list and an empty one are both
  // accepted.
  EXPECT_FALSE(old->GetMembers() && old->GetMembers()->Count() > 0);
  EXPECT_FALSE(c.MainPackage->FindMember("x", IRTTIProperty::IID));
  EXPECT_EQ(c.ScopeStack->Count(), 2);
}

TEST_F(CompileContext, TheSymbolTableSharesTheRegistrysClasses) {
  TOCLClassRegistry& registry = OCLClassRegistry();
  Ref<IRTTIPackage> model(new TRTTIPackage("Model"));
  Ref<IRTTIClass> patient(new TRTTIClass("Patient", registry.Globals()->GetAnyClass()));
  model->AddMember(patient);
  // The model goes into the registry before the compiler is made, and only there. FindClass can
  // therefore reach Patient only through what the symbol table shares with the registry.
  registry.Globals()->GetMembers()->Add(model);

  Ref<TZudazV1_1Parser> p = NewCompiler();
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  EXPECT_EQ(c.SymbolTable->FindClass("Patient"), patient);
  EXPECT_EQ(c.SymbolTable->GetIntegerClass(), registry.Globals()->GetIntegerClass());
  EXPECT_EQ(c.SymbolTable->GetSystemPackage(), registry.Globals()->GetSystemPackage());
  // Main is the exception to the sharing: with a common Main, the lets of one compile would show
  // up in all the others.
  EXPECT_NE(c.MainPackage, registry.Globals()->GetMainPackage());
  // A reset clears the compile's own Main only.
  EXPECT_TRUE(p->ParseString("1"));
  EXPECT_EQ(model->FindMember("Patient", IRTTIClass::IID), Ref<IRTTIElement>(patient));
}

TEST_F(CompileContext, CompilersSideBySideKeepTheirLetsApart) {
  // The override is not tied to one compiler, so both parsers below run AddLet. It has to stay
  // alive until the last parse, since its destructor puts the previous action back.
  TActionOverride action(kIntegerLiteral, AddLet);
  // Both compilers exist before either one parses; if they shared a Main package, "y" would turn
  // up in the first one as well.
  Ref<TZudazV1_1Parser> first = NewCompiler();
  Ref<TZudazV1_1Parser> second = NewCompiler();
  Zudaz_rev2a_norwYaccClass& a = *first->GetCompiler();
  Zudaz_rev2a_norwYaccClass& b = *second->GetCompiler();
  letName = "x";
  EXPECT_TRUE(first->ParseString("1"));
  letName = "y";
  EXPECT_TRUE(second->ParseString("1"));
  EXPECT_NE(a.MainPackage, b.MainPackage);
  EXPECT_TRUE(a.MainPackage->FindMember("x", IRTTIProperty::IID));
  EXPECT_FALSE(a.MainPackage->FindMember("y", IRTTIProperty::IID));
  EXPECT_TRUE(b.MainPackage->FindMember("y", IRTTIProperty::IID));
  EXPECT_FALSE(b.MainPackage->FindMember("x", IRTTIProperty::IID));
  EXPECT_FALSE(OCLClassRegistry().Globals()->GetMainPackage()->FindMember("x", IRTTIProperty::IID));
  // A recompile of one leaves the other's let in place.
  letName = "z";
  EXPECT_TRUE(second->ParseString("1"));
  EXPECT_TRUE(a.MainPackage->FindMember("x", IRTTIProperty::IID));
  // The recompile gave the second compiler a new Main, so "y" went with the old one although
  // nothing removed it by name.
  EXPECT_FALSE(b.MainPackage->FindMember("y", IRTTIProperty::IID));
}

TEST_F(CompileContext, CreateVMCompilesTheMainBlockAndFillsTheDebugList) {
  Ref<TZudazV1_1Parser> p = NewCompiler();
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  EXPECT_TRUE(p->ParseString("42"));
  Ref<IRTTIValue> literal(new TRTTIIntegerLiteral(c.SymbolTable->GetIntegerClass(), 42));
  literal->SetDebugInfo(new TRTTIDebugInfo("test.zudaz", 3));
  Ref<IRTTIElementList> block(new TRTTIElementList);
  block->Add(literal);
  c.MainPackage->SetMainBlock(block);
  c.DebugInfoList.push_back(new TRTTIDebugInfo("stale", 9));
  Ref<IZudazVM> vm = c.CreateVM();
  ASSERT_EQ(c.DebugInfoList.size(), 1u);
  EXPECT_EQ(c.DebugInfoList[0]->GetLine(), 3);
  // The result comes back as a general value and is asked for its integer interface; the assert
  // stops the test before an empty reference is used.
  Ref<IOCLInteger> result = Supports<IOCLInteger>(vm->Execute(nullptr, nullptr));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->GetasInt64(), 42);
}

TEST_F(CompileContext, TheKeptParseTreeFindsTheTokenAtAPosition) {
  Ref<TZudazV1_1Parser> p = NewCompiler();
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  // The flag must be set before the parse, because the tree is kept while the reductions run and
  // cannot be had afterwards.
  c.KeepParseTree = true;
  ASSERT_TRUE(p->ParseString("let x : Integer = 1\n  x + 22"));
  // A borrowed pointer: ParseTreeRoot owns the tree, so root is no longer used once the second
  // parse below has run.
  TYaccStackElement* root = c.ParseTreeRoot.get();
  ASSERT_TRUE(root);
  struct Case {
    int32_t column, line;
    const char* token;  // nullptr: none there
  };
  const Case cases[] = {
      {0, 0, "let"},      {2, 0, "let"}, {3, 0, nullptr},  {4, 0, "x"},     {8, 0, "Integer"},
      {14, 0, "Integer"}, {18, 0, "1"},  {19, 0, nullptr}, {0, 1, nullptr}, {2, 1, "x"},
      {6, 1, "22"},       {7, 1, "22"},  {8, 1, nullptr},  {0, 2, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.line) + ":" + std::to_string(k.column));
    std::vector<TYaccStackElement*> path;
    // On a hit, path is filled from the token up to the root; on a miss it must stay empty, so a
    // caller can rely on either sign.
    TYaccStackElement* found = FindParseNodeAt(root, k.column, k.line, path);
    if (!k.token) {
      EXPECT_FALSE(found);
      EXPECT_TRUE(path.empty());
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(ParseNodeText(found), k.token);
    // The token and the root are different elements, so a path has at least two entries and the
    // parent check below has something to compare.
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.front(), found);
    EXPECT_EQ(path.back(), root);
    for (size_t i = 1; i < path.size(); ++i) {  // each the parent of the one before
      bool parent = false;
      // Elements are compared by address, not by text, since "x" occurs twice in the source.
      for (int32_t j = 0; j < path[i]->ChildCount(); ++j) parent |= path[i]->Child(j) == path[i - 1];
      EXPECT_TRUE(parent) << i;
    }
  }
  // A non-token element answers its own text: here the first token's, by the default action.
  EXPECT_EQ(ParseNodeText(root), "let");
  EXPECT_EQ(ParseNodeText(nullptr), "");

  // Without the tree the program has no children to search.
  c.KeepParseTree = false;
  // Position 0, 0 lies on the "x", so the miss below comes from the missing tree and not from the
  // position.
  ASSERT_TRUE(p->ParseString("x + 22"));
  std::vector<TYaccStackElement*> path;
  EXPECT_FALSE(FindParseNodeAt(c.ParseTreeRoot.get(), 0, 0, path));
}

TEST_F(CompileContext, EndProductsAreWrittenOnlyWithoutErrors) {
  struct Case {
    const char* name;
    const char* source;  // relative to the folder; "" for unsaved text
    bool mainPackage;
    int32_t errors;
    bool noOutput;
    int32_t packages;
    const char* written;  // relative to the folder; "" nothing; "*" the current folder
  };
  // A program's output is its source name with "_output" added, whereas a package's output is
  // named after the package and put beside the source: "lib.zudaz_model" holding Lab gives
  // "Lab.model". Errors, NoOutputFiles, or a program with a package count above 0 give nothing.
  const Case cases[] = {
      {"program", "prog.zudaz", true, 0, false, 0, "prog.zudaz_output"},
      {"program with errors", "prog.zudaz", true, 1, false, 0, ""},
      {"program, no output files", "prog.zudaz", true, 0, true, 0, ""},
      {"program that declared a package", "prog.zudaz", true, 0, false, 1, ""},
      {"unsaved program", "", true, 0, false, 0, ""},
      {"package", "lib.zudaz_model", false, 0, false, 1, "Lab.model"},
      {"package with errors", "lib.zudaz_model", false, 2, false, 1, ""},
      {"package, no output files", "lib.zudaz_model", false, 0, true, 1, ""},
      {"package of unsaved text", "", false, 0, false, 1, "*"},
  };
  const std::filesystem::path cwd = std::filesystem::current_path();
  // The unsaved package is written under the bare name "Lab.model", so the current folder must be
  // the temporary one for the file to land where it is checked and removed.
  std::filesystem::current_path(dir_);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Ref<TZudazV1_1Parser> p = NewCompiler();
    Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
    // The empty name must stay empty. PathOf("") would yield the folder's own path, and the text
    // would no longer count as unsaved.
    c.SourceFileName = *k.source ? PathOf(k.source) : "";
    // The counts are set directly and no parse follows, because a compile start would put them
    // back to 0.
    c.ErrorCount = k.errors;
    c.NoOutputFiles = k.noOutput;
    c.PackageCount = k.packages;
    Ref<IRTTIPackage> package = c.MainPackage;
    if (!k.mainPackage) {
      package = Ref<IRTTIPackage>(new TRTTIPackage("Lab"));
      package->AddMember(new TRTTIClass("Result", c.SymbolTable->GetAnyClass()));
    }
    const std::string written = c.WriteEndProduct(package);
    // "*" becomes the bare name, any other name is placed under the temporary folder, and "" stays
    // empty, which is also what WriteEndProduct returns when it writes nothing.
    const std::string expected = std::string(k.written) == "*" ? "Lab.model" : *k.written ? PathOf(k.written) : "";
    EXPECT_EQ(written, expected);
    if (!expected.empty()) {
      ASSERT_TRUE(std::filesystem::exists(expected));
      // Reading the file back shows that it is a usable model and not merely present: Main has no
      // members here, Lab has the one class Result.
      Ref<IRTTIPackage> back = TRTTIPackage::CreateFromModelFile(expected, c.SymbolTable);
      EXPECT_EQ(back->GetMembers()->Count(), k.mainPackage ? 0 : 1);
      back->Clear();
      // Without this, a file from one case could satisfy the existence check of a later one.
      std::filesystem::remove(expected);
    }
    // Only the hand-made Lab package is cleared; in the other cases package is the compiler's own
    // Main.
    if (!k.mainPackage) package->Clear();
  }
  std::filesystem::current_path(cwd);
  // An empty folder also proves that the cases expecting "" left no file under some other name.
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

// A folder that takes no file (read-only, a shared sample): the program is
// correct, so it compiles; the failed write is a warning naming the file.
TEST_F(CompileContext, AnEndProductThatCannotBeWrittenIsAWarningAndTheCompileStands) {
  Ref<TZudazV1_1Parser> p = NewCompiler();
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  // The source name is needed to get as far as writing, since an unsaved program has no output.
  c.SourceFileName = PathOf("prog.zudaz");
  // A folder in the output's place fails for root too.
  std::filesystem::create_directories(PathOf("prog.zudaz_output"));
  // The output is written within ParseString, so the failed write is already among the messages
  // when it returns true.
  ASSERT_TRUE(p->ParseString("let a : Integer = 40 + 2\na\n"));
  EXPECT_EQ(c.ErrorCount, 0);
  ASSERT_EQ(Messages().size(), 1u);
  // A search from the end limited to position 0 can match only at the start, so this tests for a
  // prefix.
  EXPECT_EQ(Messages()[0].rfind("Warning: ", 0), 0u) << Messages()[0];
  EXPECT_NE(Messages()[0].find("cannot write " + PathOf("prog.zudaz_output")), std::string::npos) << Messages()[0];
  EXPECT_TRUE(c.CreateVM());
  std::filesystem::remove_all(PathOf("prog.zudaz_output"));
}

TEST_F(CompileContext, TheSearchPathIsSearchedWithTheCurrentFolderFirst) {
  // P lies in two folders, so the path that comes back shows the order of the search. Q and R each
  // lie in one folder only.
  Write("P.model", "");
  std::filesystem::create_directories(dir_ / "other");
  std::filesystem::create_directories(dir_ / "my models");
  Write("other/P.model", "");
  Write("other/Q.coremif", "");
  Write("my models/R.model", "");
  const std::string other = PathOf("other");
  const std::string spaced = PathOf("my models");
  struct Case {
    const char* name;
    std::string file, extensions, searchPath, found;
  };
  // A hit in the current folder comes back as "./P.model", unless "." is named in the path, in
  // which case it is searched at its own place and "other" wins. An unquoted blank separates
  // entries: ".../my models" is read as ".../my" and "models", neither of which exists, so the
  // bare name "R" is returned.
  const Case cases[] = {
      {"an existing name as it is", "other/P.model", ".model", "", "other/P.model"},
      {"the current folder first", "P", ".model", other, "./P.model"},
      {"a named current folder keeps its place", "P", ".model", other + ";.", other + "/P.model"},
      {"extensions in order", "Q", ".mif .coremif", other, other + "/Q.coremif"},
      {"extensions separated by commas", "Q", ".mif,.coremif", other, other + "/Q.coremif"},
      {"a quoted folder with a blank", "R", ".model", "\"" + spaced + "\"", spaced + "/R.model"},
      {"an unquoted blank splits the entry", "R", ".model", spaced, "R"},
      {"empty entries are skipped", "R", ".model", ";;\"" + spaced + "\";", spaced + "/R.model"},
      {"not found: the name", "S", ".model", other, "S"},
  };
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  for (const Case& k : cases) EXPECT_EQ(FindFileOnSearchPath(k.file, k.extensions, k.searchPath), k.found) << k.name;
  std::filesystem::current_path(cwd);
}

TEST_F(CompileContext, AppendToSearchPathQuotesWhatNeedsIt) {
  struct Case {
    std::string path, directory, result;
  };
  // An empty path gets no leading separator, and what is already in the path is taken over
  // unchanged. A blank or a semicolon in the new folder calls for quotes, as either would split
  // the entry when the path is searched.
  const Case cases[] = {
      {"", "models", "models"},
      {"a;b", "c", "a;b;c"},
      {"a", "my models", "a;\"my models\""},
      {"\"my models\";b", "c", "\"my models\";b;c"},
      {"a", "odd;name", "a;\"odd;name\""},
  };
  for (const Case& k : cases) EXPECT_EQ(AppendToSearchPath(k.path, k.directory), k.result) << k.path;
}

TEST_F(CompileContext, TheGrammarClassesAreRegisteredByName) {
  Ref<TGenericParser> p(new TGenericParser("Zudaz_rev2a_norw", FindLexerClass("zudaz_rev2a_norwlexclass"),
                                           FindYaccClass("Zudaz_rev2a_norwYaccClass")));
  // The parser was put together from class names alone, so the cast checks that the name led to
  // this very class; it gives null for any other.
  auto* c = dynamic_cast<Zudaz_rev2a_norwYaccClass*>(p->GetParser());
  ASSERT_TRUE(c);
  EXPECT_FALSE(p->ParseString("if"));
  EXPECT_EQ(c->ErrorCount, 1);
}

TEST_F(CompileContext, TheCompilerIsReachedThroughItsInterface) {
  Ref<IZudazV1_1Parser> p(new TZudazV1_1Parser);
  Ref<IGenericParser> generic = Supports<IGenericParser>(p);
  ASSERT_TRUE(generic);
  // Both interfaces must lead to the same compiler object, otherwise settings made through one
  // would not reach a parse started through the other.
  EXPECT_EQ(generic->GetParser(), p->GetCompiler());
  EXPECT_TRUE(generic->ParseString("1"));
  // The lexer and the table are asked for on the class itself, hence the cast down from the
  // interface. The same lexer is used on after the compiler is replaced.
  auto* lexer = static_cast<TZudazV1_1Parser*>(p.get())->GetLexer();
  // A replaced compiler reads the same lexer and reports invalid tokens too.
  p->SetCompiler(
      std::make_unique<Zudaz_rev2a_norwYaccClass>(lexer, static_cast<TZudazV1_1Parser*>(p.get())->YaccTable()));
  // Fetched only after the replacement, since a reference taken earlier would belong to the old
  // compiler. Messages has to be set on the new one too.
  Zudaz_rev2a_norwYaccClass& c = *p->GetCompiler();
  c.Messages = &messages_;
  EXPECT_THROW(p->ParseString("`"), EGrammarError);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: line 1 offset 0 `"});
}
