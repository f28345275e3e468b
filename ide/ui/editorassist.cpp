// Editor assistance of the main window: the completion list from a fresh
// parse of the text up to the caret, token hints from the tab's parse tree,
// and opening the package named at the caret.
#include "ide/common_ui/connectguarded.h"
#include "ide/ui/editorassist.h"

#include <Qsci/qsciscintilla.h>

#include <QKeySequence>
#include <QShortcut>
#include <algorithm>

#include "framework/ui/memotextfile.h"
#include "framework/ui/guard.h"
#include "ide/settings.h"
#include "ide/ui/editor.h"
#include "ide/ui/lumora.h"
#include "ide/ui/memotabsheet.h"
#include "ide/ui/zudazlexer.h"
#include "ide/zudazsyntax.h"
#include "platform/sysutils.h"
#include "zudaz/compiler/zudazparser.h"

namespace {
// Object name by which SetEditor recognises an editor that already has its shortcut.
const char* const kCompletionShortcut = "CompletionShortcut";

long Send(QsciScintilla& editor, unsigned int message, unsigned long wParam = 0, long lParam = 0) {
  return editor.SendScintilla(message, wParam, lParam);
}

// The bytes of [start, end).
std::string Range(QsciScintilla& editor, long start, long end) {
  // An empty or reversed range yields an empty string without asking the editor. Otherwise the
  // bytes are copied, because the pointer belongs to the editor and does not survive a change of
  // the text.
  if (end <= start) return {};
  const auto* text = reinterpret_cast<const char*>(
      editor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, end - start));
  return std::string(text, static_cast<size_t>(end - start));
}

// The token of the editor at position (a byte offset) with its line.
struct TEditorToken {
  // token.start counts from the start of the line; adding lineStart gives the position in the
  // document.
  TZudazSyntaxToken token;
  long line = 0, lineStart = 0;
};

// Tokenises just the line that holds the position. Gives nothing for a negative position, for one
// past the line's text, or where the tokeniser finds no token.
std::optional<TEditorToken> TokenAt(QsciScintilla& editor, long position) {
  if (position < 0) return std::nullopt;
  const long line = Send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION, position);
  const long start = Send(editor, QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  const long end = Send(editor, QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
  if (position > end) return std::nullopt;
  const std::string bytes = Range(editor, start, end);
  // A line taken alone does not tell whether a comment from an earlier line is still open, so that
  // state is passed in.
  auto token = ZudazTokenAt(bytes, ZudazLineStartsInComment(editor, static_cast<int>(line)),
                            static_cast<size_t>(position - start));
  if (!token) return std::nullopt;
  return TEditorToken{*token, line, start};
}
}  // namespace

// Tries the candidates in order. With texts that hold none of them, the first call gives '\n', and
// a second call that avoids '\n' gives '\x1e'.
char UnusedListByte(const std::vector<std::string>& texts, char avoid) {
  for (const char candidate : {'\n', '\x1e', '\x1f', '\x1d', '\x1c', '\x01', '\x02', '\x03', '\x04'}) {
    if (candidate == avoid) continue;
    const bool used = std::any_of(texts.begin(), texts.end(),
                                  [&](const std::string& t) { return t.find(candidate) != std::string::npos; });
    if (!used) return candidate;
  }
  return 0;
}

// ---- TEditorAssistant --------------------------------------------------------

TEditorAssistant::TEditorAssistant(TLumora& window) : QObject(&window), window_(window) {}

QsciScintilla* TEditorAssistant::Editor() const { return editor_; }

void TEditorAssistant::SetEditor(QsciScintilla* editor) {
  if (editor == editor_) return;
  // Without this the previous editor would go on triggering completion and hints here after the
  // switch.
  for (const QMetaObject::Connection& c : connections_) disconnect(c);
  connections_.clear();
  editor_ = editor;
  if (!editor) return;
  connections_.push_back(
      ConnectGuarded(editor, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) { CharAdded(ch); }));
  connections_.push_back(ConnectGuarded(editor, &QsciScintillaBase::SCN_DWELLSTART, this,
                                        [this](int position, int, int) { ShowHint(position); }));
  connections_.push_back(ConnectGuarded(editor, &QsciScintillaBase::SCN_DWELLEND, this, [this] {
    if (editor_) editor_->SendScintilla(QsciScintillaBase::SCI_CALLTIPCANCEL);
  }));
  connections_.push_back(ConnectGuarded(editor, qOverload<const char*, int>(&QsciScintillaBase::SCN_USERLISTSELECTION),
                                        this, [this](const char* text, int id) {
                                          // Other user lists report through the same signal, so
                                          // the id picks out the completion list.
                                          if (id == kCompletionListId && text) Pick(text);
                                        }));
  // Asked for: one shortcut per editor, owned by it.
  if (!editor->findChild<QShortcut*>(kCompletionShortcut)) {
    auto* shortcut = new QShortcut(QKeySequence("Ctrl+Space"), editor);
    shortcut->setObjectName(kCompletionShortcut);
    shortcut->setContext(Qt::WidgetShortcut);
    // Not stored in connections_: it belongs to the shortcut and lasts as long as the editor. The
    // widget context makes it fire only while that editor has the focus.
    ConnectGuarded(shortcut, &QShortcut::activated, &window_, [w = &window_] { w->ShowCompletion(); });
  }
}

void TEditorAssistant::CharAdded(int ch) {
  if (!editor_) return;
  const long pos = Send(*editor_, QsciScintillaBase::SCI_GETCURRENTPOS);
  // The typed character already stands at pos - 1, so a word before it ends there. After "begin"
  // and a blank the caret is at 6 and the word is [0, 5). This runs before any completion, which
  // then parses the corrected text.
  if (!zudaz_syntax::IsWordChar(static_cast<unsigned char>(ch))) Capitalise(pos - 1);
  // For "->" the '>' is at pos - 1 and the '-' at pos - 2; the check on pos keeps the look-back
  // inside the text.
  const bool arrow = ch == '>' && pos >= 2 && Send(*editor_, QsciScintillaBase::SCI_GETCHARAT, pos - 2) == '-';
  if (ch == '.' || arrow) window_.ShowCompletion();
}

void TEditorAssistant::Capitalise(long end) {
  long start = end;
  while (start > 0 &&
         zudaz_syntax::IsWordChar(static_cast<unsigned char>(Send(*editor_, QsciScintillaBase::SCI_GETCHARAT, start - 1))))
    --start;
  // No word stands before the typed character, as after two blanks in a row.
  if (start == end) return;
  // A string literal is the program's data and a comment the author's words: both keep their spelling.
  if (const auto token = TokenAt(*editor_, start);
      token && (token->token.kind == TZudazTokenKind::String || token->token.kind == TZudazTokenKind::Comment))
    return;
  const auto replacement = ZudazReplacement(Range(*editor_, start, end));
  if (!replacement) return;
  // Same length: the caret stays after the typed character.
  Send(*editor_, QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), end);
  editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(replacement->size()),
                         replacement->data());
}

void TEditorAssistant::ShowList(const TCompletionList& list) {
  // Stored even when nothing is shown, since Pick looks the chosen text up in this very list.
  shown_ = list;
  if (!editor_ || list.Count() == 0) return;
  // Display texts hold blanks and "?": separators none of them holds.
  const char separator = UnusedListByte(list.DisplayTexts, 0);
  // Must differ from the first separator, or Scintilla could not tell the end of an entry from the
  // start of an image number.
  const char typeSeparator = UnusedListByte(list.DisplayTexts, separator);
  // A zero means that every candidate byte occurs in some text. Showing the list would then cut
  // entries apart, so it is left out.
  if (!separator || !typeSeparator) return;
  std::string items;
  for (const std::string& text : list.DisplayTexts) {
    if (!items.empty()) items += separator;
    items += text;
  }
  Send(*editor_, QsciScintillaBase::SCI_AUTOCSETSEPARATOR, static_cast<unsigned char>(separator));
  Send(*editor_, QsciScintillaBase::SCI_AUTOCSETTYPESEPARATOR, static_cast<unsigned char>(typeSeparator));
  // Keeps the entries in the order of the completion list instead of requiring them to be
  // alphabetical.
  Send(*editor_, QsciScintillaBase::SCI_AUTOCSETORDER, QsciScintillaBase::SC_ORDER_PRESORTED);
  // A user list only reports the choice and inserts nothing itself; that lets Pick insert a text
  // that differs from the one displayed.
  editor_->SendScintilla(QsciScintillaBase::SCI_USERLISTSHOW, kCompletionListId, items.c_str());
}

// Turns the display text back into its index and inserts the entry of InsertTexts at that index,
// so both vectors must run in parallel. Of equal display texts the first one counts, and an
// unknown text changes nothing.
void TEditorAssistant::Pick(const std::string& display) {
  if (!editor_) return;
  const auto& texts = shown_.DisplayTexts;
  const auto it = std::find(texts.begin(), texts.end(), display);
  if (it == texts.end()) return;
  const std::string& insert = shown_.InsertTexts[static_cast<size_t>(it - texts.begin())];
  const long pos = Send(*editor_, QsciScintillaBase::SCI_GETCURRENTPOS);
  // Walks back over the word begun before the caret. With "foo.Na" and the caret at 6, start
  // becomes 4, so inserting "Name" replaces [4, 6) and leaves the caret at 8.
  long start = pos;
  while (start > 0 &&
         zudaz_syntax::IsWordChar(static_cast<unsigned char>(Send(*editor_, QsciScintillaBase::SCI_GETCHARAT, start - 1))))
    --start;
  Send(*editor_, QsciScintillaBase::SCI_SETTARGETRANGE, static_cast<unsigned long>(start), pos);
  editor_->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, static_cast<unsigned long>(insert.size()),
                         insert.data());
  // Replacing the target does not place the caret behind the new text, so it is moved there
  // explicitly.
  Send(*editor_, QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(start + static_cast<long>(insert.size())));
}

void TEditorAssistant::ShowHint(long position) {
  // Overwritten even when there is no hint, so ShownHint does not keep the text of an earlier
  // token.
  hint_ = window_.TokenHintAt(position);
  if (!editor_ || hint_.empty()) return;
  editor_->SendScintilla(QsciScintillaBase::SCI_CALLTIPSHOW, static_cast<unsigned long>(position), hint_.c_str());
}

// ---- TLumora -----------------------------------------------------------------

TCompletionList TLumora::CompletionItems() {
  outputFile_->Clear();
  QsciScintilla* memo = ActiveMemo();
  TMemoTabSheet* tab = ActiveTab();
  if (!memo || !tab) return {};
  // A look-up of its own: the tab's compile, its program and output file stay as the last compile left them.
  const TCompletionSettings settings{SearchPath, DefaultModelOfSetting(DefaultModelName), tab->FileName};
  // Only the text before the caret is handed over; what follows it has no influence on the list.
  return tab->Lookup.ListFor(Range(*memo, 0, Send(*memo, QsciScintillaBase::SCI_GETCURRENTPOS)), settings);
}

void TLumora::ShowCompletion() {
  if (!ActiveMemo()) return;
  assistant_->ShowList(CompletionItems());
}

std::string TLumora::TokenHintAt(long position) {
  TMemoTabSheet* tab = ActiveTab();
  QsciScintilla* memo = ActiveMemo();
  if (!tab || !memo) return {};
  const auto token = TokenAt(*memo, position);
  if (!token) return {};
  // The tree is searched by line number and offset within the line, not by document position.
  return TokenHint(*tab->CompileContext(), static_cast<int32_t>(token->line),
                   static_cast<int32_t>(token->token.start));
}

void TLumora::OpenFileAtCursor() {
  QsciScintilla* memo = ActiveMemo();
  Zudaz_rev2a_norwYaccClass* context = ActiveCompileContext();
  if (!memo || !context) return;
  const long caret = Send(*memo, QsciScintillaBase::SCI_GETCURRENTPOS);
  // A caret just after the name is on it too.
  auto token = TokenAt(*memo, caret);
  // Looks one byte to the left when the caret is on no token or an unknown one. At position 0
  // there is nothing to the left, and the command ends.
  if (!token || token->token.kind == TZudazTokenKind::Unknown) token = caret > 0 ? TokenAt(*memo, caret - 1) : std::nullopt;
  if (!token) return;
  const long start = token->lineStart + static_cast<long>(token->token.start);
  const std::string word = Range(*memo, start, start + static_cast<long>(token->token.length));
  // Searches the path held by the tab's compile context, not the one in the current settings.
  const std::string file = FindFileOnSearchPath(word, ".zudaz_model", context->SearchPath);
  if (!file.empty() && FileExists(file)) OpenFile(file, true);
}
