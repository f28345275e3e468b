// Completion looks up in a compile context of its own: whatever the text
// up to the caret is, the tab's compile stays as the last compile left it:
// the compiled output file beside the source, the program with the record
// it runs on, and the status line.
#include <Qsci/qsciscintilla.h>

#include "ide/ui/editor.h"
#include "ide/ui/tests/lumorafixture.h"

namespace {

// A program on the record root that type-checks without a record loaded.
constexpr char kProgram[] =
    "context KZVMR::SinglePatient\n"
    "let conditions : Integer = Conditions->size()\n"
    "let doubled : Integer = conditions * 2\n"
    "doubled\n";

constexpr char kValid[] = "ZUDAZ is valid, no compile errors found in context of current model";

class LookupStateTest : public TLumoraTest {
 protected:
  void SetUp() override {
    TLumoraTest::SetUp();
    ClearZudazPackageCache();
  }
  void TearDown() override {
    TLumoraTest::TearDown();
    ClearZudazPackageCache();
  }
  // The caret at the start of the given (0-based) line.
  void CaretToLine(int line) const {
    QsciScintilla* memo = window->ActiveMemo();
    memo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                        memo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)));
  }
  TTestFolder records{"lookup-records"};
};

// At the start of each line the text before the caret is a program of its
// own (all but the first): the compiled output beside the source is still
// the whole program's, and the status still says what the compile found.
TEST_F(LookupStateTest, ACompletionRequestLeavesTheCompiledOutputFileAndTheStatusAsTheCompileLeftThem) {
  const std::string source = files.Write("summary.zudaz", kProgram);
  const std::string output = files.File("summary.zudaz_output");
  Open({source});
  ASSERT_EQ(window->StatusText(), kValid);
  const std::string compiled = TTestFolder::Read(output);
  ASSERT_NE(compiled.find("doubled"), std::string::npos) << compiled;
  TMemoTabSheet* tab = window->ActiveTab();
  const IZudazVM* program = tab->Program.get();
  const Ref<IRTTIGlobals> symbols = tab->CompileContext()->SymbolTable;
  for (int line = 0; line < 4; ++line) {
    SCOPED_TRACE(line);
    CaretToLine(line);
    window->ShowCompletion();
    const std::string after = TTestFolder::Read(output);
    EXPECT_TRUE(after == compiled) << "the look-up rewrote " << output << ": " << compiled.size() << " bytes before, "
                                   << after.size() << " after";
    EXPECT_EQ(window->StatusText(), kValid);
    EXPECT_EQ(tab->Program.get(), program);
    EXPECT_EQ(tab->CompileContext()->SymbolTable, symbols);
    EXPECT_FALSE(window->ChangedSinceCompile);
  }
}

// Compile, Ctrl+Space at the top of the file (no edit: nothing to
// recompile), Execute: the program compiled from the whole text runs on the
// patient's record, as without the look-up.
TEST_F(LookupStateTest, ExecuteAfterACompletionRequestStillRunsOnThePatientsRecord) {
  const std::string sample = TTestFolder::Read(NHIN_SAMPLE);
  ASSERT_FALSE(sample.empty());
  records.Write("getNHINdata.8.xml", sample);
  settings.Write("tarvik.ini", "[Tarvik]\nVMRRootDir=" + records.Dir() + "\nRemotePID=8\n");
  const std::string source = files.Write("summary.zudaz", kProgram);
  Open({source});
  ASSERT_EQ(window->StatusText(), kValid);
  ASSERT_FALSE(window->ChangedSinceCompile);

  CaretToLine(0);
  window->ShowCompletion();
  TBoxScript boxes;
  TDialogScript dialogs;
  Act("actExecute")->trigger();
  TMemoTabSheet* tab = window->ActiveTab();
  EXPECT_TRUE(window->Run().LoadedVMR) << "the record was not loaded for the run";
  EXPECT_TRUE(boxes.asked.empty()) << boxes.asked.front().text;
  EXPECT_TRUE(dialogs.asked.empty()) << "asked for test data: " << dialogs.asked.front().Title;
  Ref<IRTTIClassInstance> doubled = tab->ResultObject ? tab->ResultObject->GetPropertyByName("doubled") : nullptr;
  EXPECT_EQ(doubled ? doubled->GetasString() : "<no result>", "4")
      << "status: " << window->StatusText()
      << "; result: " << (tab->ResultObject ? tab->ResultObject->GetasString() : "none");
}

}  // namespace
