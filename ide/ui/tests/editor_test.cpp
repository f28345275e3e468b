// The editors: bytes kept, highlighters, clipboard only with the focus,
// find and replace, HTML export.
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>

#include "ide/ui/editor.h"
#include "ide/ui/finddialogs.h"
#include "ide/ui/tests/lumorafixture.h"

namespace {

using EditorTest = TLumoraTest;

// Makes the window active and gives the widget the focus, as a click would.
void Focus(QWidget* window, QWidget* widget) {
  window->activateWindow();
  // Sets Qt's own active window without waiting for the window system; a widget has the focus only
  // inside the active window.
  QApplication::setActiveWindow(window);
  widget->setFocus();
  // Delivers pending activation and focus events before the caller looks at hasFocus.
  QApplication::processEvents();
}

TEST_F(EditorTest, AnUnchangedFileSavesByteIdentical) {
  // CR LF, then LF CR, then no line end at all: normalising line ends would change the bytes. E9
  // FC is not valid UTF-8, so a round trip through UTF-8 would change them too. The second line
  // starts at byte 17 and A0 stands at byte 43, so its column is 26.
  std::string bytes = "context Patient\r\n  inv: self.age > 18 -- \xE9\xFC\xA0\n\rlast line without end";
  // The length is given because a plain C string would end at the leading zero byte; 5 counts that
  // byte and "tail".
  bytes += std::string("\0tail", 5);
  const std::string file = files.Write("bytes.zudaz", bytes);
  Open({file});
  QsciScintilla* memo = window->ActiveMemo();
  EXPECT_FALSE(memo->isModified());
  EXPECT_FALSE(memo->isUtf8());
  EXPECT_EQ(EditorBytes(*memo), bytes);
  EXPECT_EQ(window->ActiveCompileContext()->SourceFileName, file);
  const std::string copy = files.File("copy.zudaz");
  window->SaveActiveTab(copy);
  EXPECT_EQ(TTestFolder::Read(copy), bytes);
  // Columns are bytes: the character after the Latin-1 letters sits at its byte offset.
  EXPECT_EQ(memo->SendScintilla(QsciScintillaBase::SCI_GETCOLUMN, bytes.find("\xA0")),
            static_cast<long>(bytes.find("\xA0") - bytes.find("  inv")));
}

TEST_F(EditorTest, PascalHighlightingForDotPasExactly) {
  struct Row {
    const char* name;
    bool pascal;
  } rows[] = {{"unit.pas", true}, {"UNIT.PAS", false}, {"unit.Pas", false}, {"rules.zudaz", false}};
  Open();
  for (const Row& row : rows) {
    window->OpenFile(files.Write(row.name, "begin end."), true);
    // The cast yields null both for no lexer and for a lexer of another kind, so either one counts
    // as not Pascal.
    EXPECT_EQ(dynamic_cast<QsciLexerPascal*>(window->ActiveMemo()->lexer()) != nullptr, row.pascal) << row.name;
    // Checked for each name because the font must be the same with and without the Pascal lexer.
    EXPECT_EQ(window->ActiveMemo()->font().family().toStdString(), "Courier New") << row.name;
    EXPECT_DOUBLE_EQ(window->ActiveMemo()->font().pointSizeF(), kEditorFontPoints) << row.name;
  }
}

TEST_F(EditorTest, ClipboardCommandsOnlyWhileTheEditorHasTheFocus) {
  Open({files.Write("clip.zudaz", "alpha beta")});
  QsciScintilla* memo = window->ActiveMemo();
  QApplication::clipboard()->setText("outside");
  // Selects "alpha", so a cut or delete that ignored the focus would show in the text, and a copy
  // would show on the clipboard.
  memo->setSelection(0, 0, 0, 5);
  // The focus goes to a widget of the same window: the window stays active and just the editor
  // loses it.
  Focus(window.get(), window->findChild<QListWidget*>("CompilerMessages"));
  ASSERT_FALSE(memo->hasFocus());
  for (const char* name : {"actCut", "actCopy", "actPaste", "actDelete", "actUndo"}) Act(name)->trigger();
  EXPECT_EQ(EditorBytes(*memo), "alpha beta");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "outside");

  Focus(window.get(), memo);
  ASSERT_TRUE(memo->hasFocus());
  Act("actCut")->trigger();
  EXPECT_EQ(EditorBytes(*memo), " beta");
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "alpha");
  // The cut left the caret at the start; moved to the end, the paste gives " betaalpha" rather
  // than "alpha beta".
  memo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
  Act("actPaste")->trigger();
  EXPECT_EQ(EditorBytes(*memo), " betaalpha");
  Act("actUndo")->trigger();
  // Undo takes back the paste alone; the earlier cut stays done.
  EXPECT_EQ(EditorBytes(*memo), " beta");
  Act("actRedo")->trigger();
  EXPECT_EQ(EditorBytes(*memo), " betaalpha");
  memo->setSelection(0, 0, 0, 1);
  Act("actDelete")->trigger();
  EXPECT_EQ(EditorBytes(*memo), "betaalpha");
  EXPECT_TRUE(window->ChangedSinceCompile);
}

TEST_F(EditorTest, FindAndReplaceWorkOnTheActiveEditor) {
  Open({files.Write("one.zudaz", "aa Ab aa"), files.Write("two.zudaz", "x")});
  // Brings one.zudaz to the front before the dialog is opened, as the dialog works on the active
  // editor.
  window->OpenFile(files.File("one.zudaz"), true);
  Act("actReplace")->trigger();
  TFindDialog* replace = window->ReplaceDialog();
  EXPECT_EQ(replace->Editor(), window->ActiveMemo());
  replace->edFind()->setText("aa");
  // The replacement contains the search text. A count of 2 shows that the search goes on behind
  // the inserted text and does not match it again.
  replace->edReplace()->setText("aaa");
  EXPECT_EQ(replace->ReplaceAll(), 2);
  EXPECT_EQ(EditorBytes(*window->ActiveMemo()), "aaa Ab aaa");
  replace->hide();

  Act("actFind")->trigger();
  TFindDialog* find = window->FindDialog();
  find->edFind()->setText("ab");
  EXPECT_TRUE(find->FindNext());
  EXPECT_EQ(window->ActiveMemo()->selectedText().toStdString(), "Ab");
  // Without this box "ab" finds "Ab"; with it the text holds no match, so the search must fail
  // even if it wraps around.
  find->cbMatchCase()->setChecked(true);
  EXPECT_FALSE(find->FindNext());
  find->hide();
  // Switching tabs points the dialogs at the new editor.
  window->OpenFile(files.File("two.zudaz"), true);
  // The find dialog was hidden when the tab changed, and it must follow the active editor all the
  // same.
  EXPECT_EQ(find->Editor(), window->ActiveMemo());
}

TEST_F(EditorTest, ExportToHtmlPutsTheStyledTextOnTheClipboard) {
  Open({files.Write("unit.pas", "begin <x> & end.")});
  Act("actExporttoHTML")->trigger();
  // Reads the clipboard's plain text, so the markup itself must be there to paste into a text
  // field.
  const std::string html = QApplication::clipboard()->text().toStdString();
  EXPECT_NE(html.find("<pre"), std::string::npos);
  EXPECT_NE(html.find("&lt;x&gt;"), std::string::npos);
  // The keywords' colour is not the text's: each keyword is a span of its own.
  const size_t keyword = html.find("\">begin</span>");
  ASSERT_NE(keyword, std::string::npos);
  // Takes the nearest "color:" before the keyword; 13 characters are "color:" and a
  // seven-character value of the form #rrggbb.
  const std::string colour = html.substr(html.rfind("color:", keyword), 13);
  EXPECT_NE(html.find("\">end</span>"), std::string::npos);
  const size_t text = html.find("&lt;x&gt;");
  EXPECT_NE(html.substr(html.rfind("color:", text), 13), colour);
}

}  // namespace
