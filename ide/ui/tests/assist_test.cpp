// The editor's assistance in the window: highlighting, capitalised
// keywords, the completion list, token hints and opening the package at
// the caret; with the screenshots of the list and of a hint.
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <set>

#include "framework/ui/memotextfile.h"
#include "ide/ui/editor.h"
#include "ide/ui/editorassist.h"
#include "ide/ui/tests/lumorafixture.h"
#include "ide/ui/zudazlexer.h"

namespace {

const char* const kClinic =
    "package Clinic\n"
    "  class Carer\n"
    "    age : Integer\n"
    "    name : String\n"
    "  class Nurse extends Carer\n"
    "    grade : String\n"
    "    shifts : Sequence(Shift)\n"
    "  class Charge extends Nurse\n"
    "    ward : String\n"
    "  class Shift\n"
    "    hours : Integer\n"
    "    lead : Charge\n"
    "endpackage\n";

class AssistTest : public TLumoraTest {
 protected:
  // A window searching the files folder, one empty tab holding text, the caret at its end.
  QsciScintilla& Editor(const std::string& text) {
    if (!window) {
      // Packages of an earlier window are gone with its symbol table.
      ClearZudazPackageCache();
      files.Write("Clinic.zudaz_model", kClinic);
      Open();
      window->SearchPath = files.Dir();
      window->NewEditorTab("", false);
    }
    QsciScintilla& memo = *window->ActiveMemo();
    SetEditorBytes(memo, text);
    memo.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    return memo;
  }
  static std::string Text(QsciScintilla& memo) { return EditorBytes(memo); }
  // Styled as painting would: from where the styling stopped.
  static int StyleAt(QsciScintilla& memo, long pos) {
    memo.SendScintilla(QsciScintillaBase::SCI_COLOURISE, memo.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), -1);
    return static_cast<int>(memo.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
  }
  // The style of every byte as its token kind's initial ("-" for Unknown).
  static std::string Styles(QsciScintilla& memo) {
    static const char initials[] = "-CIYSNFOR";
    std::string out;
    const long n = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (long i = 0; i < n; ++i) out += initials[StyleAt(memo, i)];
    return out;
  }
  // Shortcuts go to the focused widget of the active window.
  void Focus(QsciScintilla& memo) {
    window->activateWindow();
    memo.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QApplication::processEvents();
  }
  const TCompletionList& Shown() const { return window->EditorAssistant()->ShownList(); }
  static bool ListOpen(QsciScintilla& memo) { return memo.SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0; }
  static bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  }
  // The window with its visible pop-ups (the list, the call tip) drawn over it.
  void Photograph(const std::string& name) {
    QImage image = window->grab().toImage();
    QPainter painter(&image);
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top == window.get() || !top->isVisible()) continue;
      painter.drawPixmap(window->mapFromGlobal(top->mapToGlobal(QPoint(0, 0))), top->grab());
    }
    painter.end();
    QDir().mkpath("screenshots");
    image.save(QString::fromStdString("screenshots/" + name + ".png"));
  }
  static bool NotBlank(const std::string& file) {
    QImage image(QString::fromStdString(file));
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3) colours.insert(image.pixel(x, y));
    return !image.isNull() && colours.size() > 8;
  }
};

TEST_F(AssistTest, EveryTokenHasItsStyleAndABlockCommentIsRestyledFromTheEditedLine) {
  QsciScintilla& memo = Editor("LET x = 1.5e-3 -- c\nselect 'a' 12 \"b\n/* one\ntwo */ a.b->c\n/* open\nend");
  ASSERT_TRUE(qobject_cast<TZudazLexer*>(memo.lexer()));
  EXPECT_EQ(std::string(memo.lexer()->language()), "ZUDAZ");
  EXPECT_EQ(Styles(memo),
            "RRR-I-Y-FFFFFF-CCCC-"
            "OOOOOO-SSS-NN-SS-"
            "CCCCCCC"
            "CCCCCC-IYIYYI-"
            "CCCCCCCC"
            "CCC");
  // Inserting a close inside the open comment: the text after it is code again.
  auto* lexer = static_cast<TZudazLexer*>(memo.lexer());
  const long line5 = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 4);
  memo.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(line5 + 7), "*/ ");
  memo.SendScintilla(QsciScintillaBase::SCI_COLOURISE, memo.SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), -1);
  EXPECT_EQ(lexer->LastStyledFrom(), line5) << "the lines above are kept";
  EXPECT_EQ(Text(memo).substr(static_cast<size_t>(line5)), "/* open*/ \nend");
  EXPECT_EQ(Styles(memo).substr(static_cast<size_t>(line5)), "CCCCCCCCC--III");
  // And deleting the first close makes the next line comment again.
  const long close = static_cast<long>(Text(memo).find("two */") + 4);
  memo.SendScintilla(QsciScintillaBase::SCI_DELETERANGE, static_cast<unsigned long>(close), 2);
  const std::string styles = Styles(memo);
  EXPECT_EQ(styles.substr(static_cast<size_t>(close - 4), 11), "CCCCCCCCCCC");

  // The named colours and weights.
  struct Row {
    TZudazTokenKind kind;
    QColor colour;
    bool bold;
  } rows[] = {{TZudazTokenKind::String, QColor(0, 0, 255), false},  {TZudazTokenKind::Float, QColor(0, 0, 128), true},
              {TZudazTokenKind::Integer, QColor(0, 0, 128), true}, {TZudazTokenKind::Comment, QColor(255, 0, 0), true},
              {TZudazTokenKind::Symbol, QColor(128, 0, 0), true},  {TZudazTokenKind::Reserved, QColor(0, 128, 0), true}};
  for (const Row& row : rows) {
    const int style = static_cast<int>(row.kind);
    EXPECT_EQ(lexer->color(style), row.colour) << style;
    EXPECT_EQ(lexer->font(style).bold(), row.bold) << style;
    EXPECT_EQ(lexer->font(style).family(), "Courier New") << style;
  }
}

TEST_F(AssistTest, TypedKeywordsAreCapitalisedWhenTheWordEnds) {
  struct Row {
    const char* typed;
    const char* text;
  } rows[] = {{"let ", "Let "}, {"Let ", "Let "}, {"letter ", "letter "}, {"integer;", "Integer;"},
              {"x.let(", "x.Let("}, {"let", "let"},
              // A string literal is data and a comment prose: both keep what was typed.
              {"code = 'true' ", "code = 'true' "}, {"-- if the set is empty ", "-- if the set is empty "},
              {"/* let it be */ ", "/* let it be */ "}};
  for (const Row& row : rows) {
    QsciScintilla& memo = Editor("");
    QTest::keyClicks(&memo, row.typed);
    EXPECT_EQ(Text(memo), row.text) << row.typed;
    if (ListOpen(memo)) memo.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
  }
}

TEST_F(AssistTest, ADotOpensTheListOfTheMembersAndAPickInsertsTheName) {
  QsciScintilla& memo = Editor("imports Clinic\ncontext Shift\nlead");
  std::cout << "written before" << std::flush;
  QApplication::processEvents();
  ASSERT_EQ(window->OutputFile()->PendingText(), "written before");
  TMemoTabSheet* tab = window->ActiveTab();
  Zudaz_rev2a_norwYaccClass* context = tab->CompileContext();
  ASSERT_TRUE(tab->Parser->ParseString("1"));
  tab->Program = context->CreateVM();
  const IZudazVM* program = tab->Program.get();

  QTest::keyClicks(&memo, ".");
  EXPECT_TRUE(ListOpen(memo));
  EXPECT_EQ(window->OutputFile()->PendingText(), "");
  EXPECT_TRUE(Has(Shown().DisplayTexts, "ward: String"));
  EXPECT_TRUE(Has(Shown().DisplayTexts, "age: Integer"));
  EXPECT_FALSE(Has(Shown().DisplayTexts, "hours: Integer"));
  Photograph("completion_list");
  EXPECT_TRUE(NotBlank("screenshots/completion_list.png"));
  // The parse replaced the context's state, never the program.
  EXPECT_EQ(tab->Program.get(), program);
  EXPECT_TRUE(context->ParseTreeRoot);

  // "w" narrows the list to "ward: String"; Return picks it and "ward" goes in.
  QTest::keyClicks(&memo, "w");
  QTest::keyClick(&memo, Qt::Key_Return);
  EXPECT_EQ(Text(memo), "imports Clinic\ncontext Shift\nlead.ward");
  EXPECT_FALSE(ListOpen(memo));
}

TEST_F(AssistTest, AnArrowListsCollectionOperationsAndASyntaxErrorListsLessWithoutAMessage) {
  TBoxScript boxes;
  QsciScintilla& memo = Editor("imports Clinic\ncontext Nurse\nshifts-");
  QTest::keyClicks(&memo, ">");
  const std::vector<std::string> list = Shown().DisplayTexts;
  EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const std::string& s) { return s.rfind("select(", 0) == 0; }));
  EXPECT_FALSE(Has(list, "grade: String"));
  EXPECT_FALSE(Has(list, "hours: Integer"));
  memo.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);

  Editor("imports Clinic\ncontext Nurse\nself");
  window->ShowCompletion();
  const size_t full = Shown().Count();
  memo.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
  Editor("imports Clinic\ncontext Nurse\n) ( ] self");
  window->SetStatusText("before");
  window->ShowCompletion();
  EXPECT_LT(Shown().Count(), full);
  EXPECT_TRUE(boxes.asked.empty());
  EXPECT_EQ(window->StatusText(), "before");
  // Ctrl+Space asks for the list too.
  memo.SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
  Editor("imports Clinic\ncontext Shift\nlead.");
  Focus(memo);
  QTest::keyClick(&memo, Qt::Key_Space, Qt::ControlModifier);
  EXPECT_TRUE(ListOpen(memo));
  EXPECT_TRUE(Has(Shown().DisplayTexts, "ward: String"));
}

TEST_F(AssistTest, AHintNamesTheTypeAndItsAncestorsAndNothingOverBlanks) {
  QsciScintilla& memo = Editor("imports Clinic\ncontext Shift\n  lead.ward");
  std::string failure;
  ASSERT_TRUE(window->Compiler().ParseZudaz(Text(memo), failure, false)) << failure;
  const long line2 = memo.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 2);
  // Anywhere on the token, from the token's start.
  for (long offset : {2, 4, 5}) {
    const std::string hint = window->TokenHintAt(line2 + offset);
    EXPECT_EQ(hint.substr(0, hint.find('\n')), "lead: class Charge extends Nurse") << hint;
    EXPECT_NE(hint.find("\ninherits class Nurse extends Carer\n"), std::string::npos) << hint;
    EXPECT_NE(hint.find("\ninherits class Carer"), std::string::npos) << hint;
  }
  EXPECT_EQ(window->TokenHintAt(line2), "");
  EXPECT_EQ(window->TokenHintAt(-1), "");

  // The mouse rests on the token, then moves on.
  emit memo.SCN_DWELLSTART(static_cast<int>(line2 + 3), 0, 0);
  EXPECT_EQ(window->EditorAssistant()->ShownHint().substr(0, 5), "lead:");
  EXPECT_NE(memo.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE), 0);
  Photograph("token_hint");
  EXPECT_TRUE(NotBlank("screenshots/token_hint.png"));
  emit memo.SCN_DWELLEND(static_cast<int>(line2 + 3), 0, 0);
  EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE), 0);
  // Over blanks, no tip.
  emit memo.SCN_DWELLSTART(static_cast<int>(line2), 0, 0);
  EXPECT_EQ(memo.SendScintilla(QsciScintillaBase::SCI_CALLTIPACTIVE), 0);

  // Without a tab, none.
  window->CloseActiveTab();
  while (window->TabCount() > 0) window->CloseActiveTab();
  EXPECT_EQ(window->TokenHintAt(line2 + 3), "");
}

TEST_F(AssistTest, CtrlEnterOpensThePackageFoundOnTheSearchPath) {
  std::filesystem::create_directories(files.File("first"));
  std::filesystem::create_directories(files.File("second"));
  files.Write("second/Lab.zudaz_model", "package Lab class Result value : Real endpackage\n");
  ClearZudazPackageCache();
  Open();
  window->SearchPath = "\"" + files.File("first") + "\";\"" + files.File("second") + "\"";
  window->NewEditorTab("", false);
  QsciScintilla& memo = *window->ActiveMemo();
  SetEditorBytes(memo, "imports Lab\n1");
  const int tabs = window->TabCount();
  // On another word, nothing.
  Focus(memo);
  memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 3);
  QTest::keyClick(&memo, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(window->TabCount(), tabs);
  EXPECT_EQ(Text(memo), "imports Lab\n1");
  // Just after the name.
  memo.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 11);
  QTest::keyClick(&memo, Qt::Key_Return, Qt::ControlModifier);
  // The unmodified untitled tab gives way to the package.
  EXPECT_EQ(window->ActiveTab()->FileName, files.File("second/Lab.zudaz_model"));
}

}  // namespace
