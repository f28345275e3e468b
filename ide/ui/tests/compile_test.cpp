// Parsing in the active tab's compile context and the Model Explorer's
// symbol table.
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextBlock>
#include <QTest>
#include <chrono>
#include <filesystem>

#include "ide/ui/editor.h"
#include "ide/ui/tests/lumorafixture.h"
#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/package.h"

namespace {

// Drives the compile side of a real window and checks what the user would see: status text,
// messages, line marks, selection and the tab in front. Tests put text in the active tab, run it
// through window->Compiler() or a menu action, then read the outcome back from the window, its tab
// and the tab's compile context. Three pieces of state outlive a compile and link the tests: the
// tab's Program, the window's ChangedSinceCompile and the package cache. Execute depends on the
// first two, and the cache is emptied around each test.
class CompileTest : public TLumoraTest {
 protected:
  void SetUp() override {
    TLumoraTest::SetUp();
    // A package that one test loaded would otherwise still answer for the next test's model of the
    // same name.
    ClearZudazPackageCache();
  }
  void TearDown() override {
    TLumoraTest::TearDown();
    ClearZudazPackageCache();
  }
  // A new window whose only tab holds text, unsaved.
  void OpenText(const std::string& text) {
    Open();
    SetEditorBytes(*window->ActiveMemo(), text);
  }
  std::string Selected() const { return window->ActiveMemo()->selectedText().toStdString(); }
  // Zero-based numbers of the lines that carry marker 9, in rising order. markersAtLine returns a
  // bit mask, hence the test against 1 << 9.
  std::vector<int> CodeMarkLines() const {
    std::vector<int> lines;
    for (int line = 0; line < window->ActiveMemo()->lines(); ++line)
      if (window->ActiveMemo()->markersAtLine(line) & (1u << 9)) lines.push_back(line);
    return lines;
  }
  // Scintilla returns the value of indicator 8 at a byte position, which is 0 where the indicator
  // does not cover it.
  bool Underlined(long position) const {
    return window->ActiveMemo()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8UL, position) != 0;
  }
};

TEST_F(CompileTest, ParseZudazAnswersAndSaysWhyNot) {
  struct Row {
    const char* text;
    bool ok;
    const char* failure;  // nullptr: any non-empty text but "failed."
  } rows[] = {
      {"let x : Integer = 1\n  x + 22", true, ""},
      {"if", false, "failed."},
      {"`", false, nullptr},  // the lexer raises on a character it has no token for
  };
  Open();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // Seeded so that the row that parses also proves the call empties the string: a stale reason
    // would fail the comparison with "".
    std::string failure = "left over";
    EXPECT_EQ(window->Compiler().ParseZudaz(row.text, failure, false), row.ok);
    if (row.failure) {
      EXPECT_EQ(failure, row.failure);
    } else {
      EXPECT_FALSE(failure.empty());
      EXPECT_NE(failure, "failed.");
    }
  }
}

TEST_F(CompileTest, ParseZudazGivesTheContextTheWindowsModelPathAndRebuild) {
  Open();
  // Taken before the parse and read after it, so the checks below also show that the settings land
  // in this same context object.
  Zudaz_rev2a_norwYaccClass* context = window->ActiveCompileContext();
  window->SearchPath = files.Dir();
  std::string failure;
  ASSERT_TRUE(window->Compiler().ParseZudaz("1", failure, true));
  EXPECT_EQ(context->SearchPath, files.Dir());
  EXPECT_TRUE(context->RebuildPackages);
  EXPECT_EQ(context->DefaultModel, "");  // "None" names no model
  ASSERT_TRUE(window->Compiler().ParseZudaz("1", failure, false));
  // The flag follows the last call's argument; one rebuild must not turn every later parse into a
  // rebuild.
  EXPECT_FALSE(context->RebuildPackages);

  // A default model that cannot be found is reported, not raised.
  window->SetDefaultModelName("absent");
  // The result is left unchecked on purpose of this row: an exception that got out of the call
  // would fail the test by itself.
  window->Compiler().ParseZudaz("1", failure, false);
  EXPECT_EQ(context->DefaultModel, "absent");
}

TEST_F(CompileTest, ParseZudazWithoutATabAnswersFalseAndNoReason) {
  Open();
  Act("actClose")->trigger();
  ASSERT_EQ(window->TabCount(), 0);
  std::string failure = "left over";
  EXPECT_FALSE(window->Compiler().ParseZudaz("1", failure, false));
  // With no tab there is no context to parse in, yet the caller's string is still reset, so an old
  // reason is not shown as a new one.
  EXPECT_EQ(failure, "");
}

TEST_F(CompileTest, ExplorerGlobalsAreTheOwnTableElseTheActiveTabs) {
  Open();
  std::string failure;
  ASSERT_TRUE(window->Compiler().ParseZudaz("1", failure, false));
  Ref<IRTTIGlobals> tabTable = window->ActiveCompileContext()->SymbolTable;
  ASSERT_TRUE(tabTable);
  EXPECT_EQ(window->Models().ExplorerGlobals(), tabTable);

  // This reference keeps the table alive after the explorer lets go of it, which lets the test
  // look inside it once it has been replaced.
  Ref<IRTTIGlobals> own = TRTTIGlobals::Create();
  own->AddMember(Ref<IRTTIPackage>(new TRTTIPackage("Remote")));
  window->Models().SetExplorerGlobals(own);
  EXPECT_EQ(window->Models().ExplorerGlobals(), own);
  // A setter that cleared its previous table without comparing the two would empty the very table
  // it was handed, and "Remote" would be gone.
  window->Models().SetExplorerGlobals(own);  // the same table again is kept whole
  EXPECT_TRUE(own->FindMember("Remote", IRTTIPackage::IID));

  // Replaced: the previous table is cleared, its cycles broken.
  window->Models().SetExplorerGlobals(TRTTIGlobals::Create());
  EXPECT_FALSE(own->FindMember("Remote", IRTTIPackage::IID));
  // Null drops the explorer's own table, and the answer falls back to the active tab's.
  window->Models().SetExplorerGlobals(nullptr);
  EXPECT_EQ(window->Models().ExplorerGlobals(), tabTable);

  Act("actClose")->trigger();
  // Neither source is left now, no own table and no tab, so the answer is null.
  EXPECT_EQ(window->Models().ExplorerGlobals(), nullptr);
}

TEST_F(CompileTest, ShowCompilerMessageGoesToTheTokenItNames) {
  // The first line and its newline fill positions 0 to 10, so the second line starts at 11 and the
  // text ends at 22.
  const std::string text = "abcdefghij\nklmnopqrst\n";
  struct Row {
    const char* line;
    long start, end;  // the selection after it; -1: left as it was (0..1)
  } rows[] = {
      {"Error: line 1 offset 5 fgh --> unknown", 5, 8},
      {"Error: line 2 offset 5 opq --> unknown", 15, 18},  // later lines count from 1
      {"Warning: line 2 offset 1 k --> unused", 11, 12},
      {"Error: line 0 offset 0 - at the end", 22, 22},
      {"Warning: line 2 offset 7 - package Clinic is out of date - rebuilding", 17, 17},  // no token
      {"Error: lines 1 offset 5 fgh --> x", -1, -1},
      {"Error: line 1 offsets 5 fgh --> x", -1, -1},
      {"Error: line x offset 5 fgh --> x", -1, -1},
      {"Error: line 9 offset 1 fgh --> past the text", -1, -1},
      {"Error:", -1, -1},
      {"Note: line 1 offset 5 fgh", -1, -1},
      {"", -1, -1},
  };
  OpenText(text);
  QsciScintilla* memo = window->ActiveMemo();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // Each row starts from the selection 0..1, so a row that must change nothing can be told from
    // one that selects something.
    memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 1L);
    window->Compiler().ShowCompilerMessage(row.line, true);
    const long start = memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    EXPECT_EQ(start, row.start < 0 ? 0 : row.start);
    EXPECT_EQ(end, row.end < 0 ? 1 : row.end);
  }
  // Without select the token is underlined, the selection left alone.
  memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 1L);
  window->Compiler().ShowCompilerMessage("Error: line 2 offset 5 opq --> unknown", false);
  EXPECT_EQ(Selected(), "a");
  EXPECT_FALSE(Underlined(14));
  // The underline covers 15, 16 and 17 for the three letters of opq; 14 and 18 are the neighbours
  // that must stay bare.
  EXPECT_TRUE(Underlined(15));
  EXPECT_TRUE(Underlined(17));
  EXPECT_FALSE(Underlined(18));
}

TEST_F(CompileTest, OkAndFailLinesOpenTheirFile) {
  const std::string a = files.Write("a.zudaz", "1\n");
  const std::string b = files.Write("b.zudaz", "2\n");
  Open();
  window->Compiler().ShowCompilerMessage("OK: " + a, true);
  // The blank tab that Open() gave is no longer listed once the file is open.
  EXPECT_EQ(Captions(), std::vector<std::string>{"a.zudaz"});
  // The path has to be separated from the count that follows it; " 3 errors" is not part of the
  // file name.
  window->Compiler().ShowCompilerMessage("Fail: " + b + " 3 errors", false);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a.zudaz", "b.zudaz"}));
  // From the Output tab: a double-click on the line.
  auto* output = window->findChild<QPlainTextEdit*>("MemoOutput");
  output->setPlainText(QString::fromStdString("compiled\nOK: " + a + "\n"));
  // The page must be visible and in front before the click, since the line's place on screen is
  // computed from the laid-out text.
  Info()->setTabVisible(4, true);
  Info()->setCurrentIndex(4);
  // Blocks count from 0, so 1 is the "OK: " line below "compiled".
  const QTextBlock line = output->document()->findBlockByNumber(1);
  // cursorRect answers in viewport coordinates, so the click goes to the viewport; 4 pixels to the
  // right lands in the text, not on its left edge.
  const QPoint at = output->cursorRect(QTextCursor(line)).center() + QPoint(4, 0);
  QTest::mouseDClick(output->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(window->ActiveTab()->Caption(), "a.zudaz");
  // b.zudaz was in front before the click. The count staying at 2 shows that the open tab of
  // a.zudaz was brought forward, not opened a second time.
  EXPECT_EQ(window->TabCount(), 2);
}

TEST_F(CompileTest, AValidCompileKeepsTheProgramAndMarksTheLinesOfCode) {
  OpenText("let x : Integer = 1\nlet y : Integer = x + 1\n\ny");
  Type(" ");
  // Establishes that the typed space counts as a change; without it the false expected after the
  // compile would prove nothing.
  ASSERT_TRUE(window->ChangedSinceCompile);
  Act("actCompile")->trigger();
  TMemoTabSheet* tab = window->ActiveTab();
  EXPECT_EQ(window->StatusText(), "ZUDAZ is valid, no compile errors found in context of current model");
  EXPECT_TRUE(tab->Program);
  EXPECT_FALSE(window->ChangedSinceCompile);
  EXPECT_EQ(Front(), "tsModelExplorer");
  EXPECT_FALSE(Shown("tsMessages"));
  const std::vector<int> marks = CodeMarkLines();
  EXPECT_FALSE(marks.empty());
  // Lines count from 0 here, so 2 is the blank third line.
  for (int line : marks) EXPECT_NE(line, 2) << "the empty line holds no code";
  // Compiling again leaves one mark per line, and the position mark stays.
  window->ActiveMemo()->markerAdd(1, 10);
  Act("actCompile")->trigger();
  EXPECT_EQ(CodeMarkLines(), marks);
  EXPECT_TRUE(window->ActiveMemo()->markersAtLine(1) & (1u << 10));
}

TEST_F(CompileTest, AFailedCompileShowsItsMessagesAndKeepsTheProgram) {
  OpenText("let x : Integer = 1\nx");
  ASSERT_TRUE(window->Compiler().CompileZudaz(false));
  // The program of the good compile, held to check that each failing one below leaves this same
  // object in the tab.
  Ref<IZudazVM> program = window->ActiveTab()->Program;
  struct Row {
    const char* text;
    const char* status;
    // The first row fails in the parser, so its status ends with the parser's reason; the second
    // parses and fails later, on the unknown name zz.
    const char* selected;  // the first message's token
  } rows[] = {
      {"let x : Integer = 1\nx )", "ZUDAZ syntax parse failed: failed.", ")"},
      {"let x : Integer = 1\nx + zz", "ZUDAZ syntax is OK, but has compile errors.", "zz"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    SetEditorBytes(*window->ActiveMemo(), row.text);
    Type(" ");
    EXPECT_FALSE(window->Compiler().CompileZudaz(false));
    EXPECT_EQ(window->StatusText(), row.status);
    EXPECT_EQ(window->ActiveTab()->Program, program);
    // The text still differs from what Program was compiled from, so the flag has to stay set
    // after a failure.
    EXPECT_TRUE(window->ChangedSinceCompile);
    const std::vector<std::string> lines = MessageLines();
    ASSERT_FALSE(lines.empty());
    // rfind with start 0 can match only at the beginning, which makes this a starts-with test.
    EXPECT_EQ(lines[0].rfind("Error: line 2 offset ", 0), 0u) << lines[0];
    EXPECT_TRUE(Shown("tsMessages"));
    EXPECT_EQ(Front(), "tsMessages");
    EXPECT_EQ(Selected(), row.selected);
    // A double-click on the message goes back to its token.
    window->ActiveMemo()->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0UL, 0L);
    auto* list = window->findChild<QListWidget*>("CompilerMessages");
    emit list->itemDoubleClicked(list->item(0));
    EXPECT_EQ(Selected(), row.selected);
  }
}

// Writes "P.model" from package source, as compiling the package does.
void BuildPackageModel(const std::string& sourceFile, const std::string& source) {
  Ref<TZudazV1_1Parser> compiler(new TZudazV1_1Parser);
  TStringList messages;
  compiler->GetCompiler()->Messages = &messages;
  // The model's name and folder come from this: P.zudaz_model leads to P.model beside it.
  compiler->GetCompiler()->SourceFileName = sourceFile;
  // Parsing also compiles the package. A failed ASSERT returns from this helper alone, so the
  // calling test runs on.
  ASSERT_TRUE(compiler->ParseString(source));
  ASSERT_EQ(compiler->GetCompiler()->ErrorCount, 0) << messages.Text();
}

TEST_F(CompileTest, BuildAllReadsTheDefaultModelAnewCompileTakesItFromTheCache) {
  Open();  // the plug-in's class registry
  const std::string source = files.File("P.zudaz_model");
  BuildPackageModel(source, "package P class A endpackage");
  ASSERT_TRUE(std::filesystem::exists(files.File("P.model")));
  window->SetDefaultModelName(files.File("P.model"));
  window->SearchPath = files.Dir();
  SetEditorBytes(*window->ActiveMemo(), "context A\n1");
  ASSERT_TRUE(window->Compiler().CompileZudaz(false)) << window->StatusText() << " " << testing::PrintToString(MessageLines());

  // P.model on disk now holds class B, while the cache still holds the package with class A.
  BuildPackageModel(source, "package P class B endpackage");
  SetEditorBytes(*window->ActiveMemo(), "context B\n1");
  // Fails because "context B" is looked up in the cached package, which knows just A.
  EXPECT_FALSE(window->Compiler().CompileZudaz(false));
  // Passing true reads the model file again, and the same text now compiles.
  EXPECT_TRUE(window->Compiler().CompileZudaz(true)) << window->StatusText();
  EXPECT_EQ(window->ActiveCompileContext()->ContextClass->GetName(), "B");
}

TEST_F(CompileTest, AFailingBuildAllOfUnchangedTextLeavesTheProgramToExecute) {
  OpenText("let x : Integer = 41\nx + 1");
  ASSERT_TRUE(window->Compiler().CompileZudaz(false));
  Ref<IZudazVM> program = window->ActiveTab()->Program;
  // No such file is ever written, so the build fails over its model while the text stays as it
  // was.
  window->SetDefaultModelName(files.File("Gone.model"));
  EXPECT_FALSE(window->Compiler().CompileZudaz(true));
  EXPECT_EQ(window->StatusText(), "ZUDAZ syntax is OK, but has compile errors.");
  EXPECT_EQ(window->ActiveTab()->Program, program);
  // The failure was not caused by an edit, so the kept program still matches the text and Execute
  // may run it: 41 + 1 gives 42.
  EXPECT_FALSE(window->ChangedSinceCompile);
  window->Run().ExecuteZudaz();
  ASSERT_TRUE(window->ActiveTab()->ResultObject);
  EXPECT_EQ(window->ActiveTab()->ResultObject->GetPropertyByName("_Result_")->GetasString(), "42");
}

TEST_F(CompileTest, AfterAnEditAFailedCompileBlocksExecute) {
  OpenText("1 + 1");
  ASSERT_TRUE(window->Compiler().CompileZudaz(false));
  Type(" +");
  // The edit makes Execute compile first; that fails, so the program of "1 + 1" is not run and no
  // result appears.
  window->Run().ExecuteZudaz();
  EXPECT_FALSE(window->ActiveTab()->ResultObject);
  EXPECT_EQ(Front(), "tsMessages");
  EXPECT_EQ(window->StatusText(), "ZUDAZ syntax parse failed: failed.");
}

}  // namespace

namespace {

// A program where its compiled output cannot be written (a read-only folder,
// a shared sample): it is correct, so it compiles and stays executable.
TEST_F(CompileTest, AProgramWhoseOutputCannotBeWrittenStillCompilesAndRuns) {
  const std::string source = files.Write("summary.zudaz", "let a : Integer = 40 + 2\na\n");
  // A folder in the output's place fails as a read-only folder does, for root too.
  std::filesystem::create_directory(files.File("summary.zudaz_output"));
  TBoxScript boxes;
  // Opening the file compiles it as well: status and messages are read next with no compile action
  // in between.
  Open({source});
  EXPECT_EQ(window->StatusText(), "ZUDAZ is valid, no compile errors found in context of current model")
      << testing::PrintToString(MessageLines());
  // Exactly one message, a warning that names the output path; an error here would mean the
  // program was refused.
  ASSERT_EQ(MessageLines().size(), 1u);
  EXPECT_EQ(MessageLines()[0].rfind("Warning: ", 0), 0u) << MessageLines()[0];
  EXPECT_NE(MessageLines()[0].find(files.File("summary.zudaz_output")), std::string::npos) << MessageLines()[0];
  ASSERT_TRUE(window->ActiveTab()->Program) << "no program to execute";
  Act("actExecute")->trigger();
  TMemoTabSheet* tab = window->ActiveTab();
  // Guards against a missing result, so a failed run reports "<no result>" and does not
  // dereference null.
  Ref<IRTTIClassInstance> a = tab->ResultObject ? tab->ResultObject->GetPropertyByName("a") : nullptr;
  EXPECT_EQ(a ? a->GetasString() : "<no result>", "42");
  // The unwritable output is told in the message list alone, without a box to answer.
  EXPECT_TRUE(boxes.asked.empty());
}

// Other editors write a UTF-8 byte-order mark at the start: the text
// compiles as without it, and its messages point where the editor shows them.
TEST_F(CompileTest, AByteOrderMarkAtTheStartCompilesAsTheTextWithoutIt) {
  struct Row {
    // The mark is the three bytes EF BB BF. The letter l after \xBF is no hex digit, so the escape
    // ends where it should.
    const char* text;
    const char* status;
    // Empty for the text that compiles. In the other row, a position shifted by the mark would
    // select something other than the "=".
    std::string selected;  // by the first message
  } rows[] = {
      {"\xEF\xBB\xBFlet a : Integer = 1\na\n", "ZUDAZ is valid, no compile errors found in context of current model", ""},
      {"\xEF\xBB\xBFlet a : Integer = 'x'\na\n", "ZUDAZ syntax is OK, but has compile errors.", "="},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const std::string source = files.Write("bom.zudaz", row.text);
    Open({source});
    EXPECT_EQ(window->StatusText(), row.status) << testing::PrintToString(MessageLines());
    EXPECT_EQ(Selected(), row.selected);
    // The file keeps its bytes.
    EXPECT_EQ(EditorBytes(*window->ActiveMemo()), row.text);
    // The window goes before the next row rewrites the same file and opens it in a new one.
    window.reset();
  }
}

}  // namespace
