/*
 * Colours the editor by running the shared line scanner over whole lines and writing one style per
 * token, with the token kind's value as the style number. The same numbers select the name, colour
 * and font of each style. A pass carries one open-comment flag from line to line and saves it as
 * each line's state, so a later pass can begin at any line by reading the state of the line
 * before. The query for whether a line starts in a comment reads that state, or scans the text
 * itself when another lexer is set.
 */
#include "ide/ui/zudazlexer.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QPalette>

#include "ide/ui/editor.h"

namespace {
// The named colours of the styles.
const QColor kBlue(0x00, 0x00, 0xFF);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kTeal(0x00, 0x80, 0x80);

// A plain cast with no range check: callers ask IsStyle first, since the editor may pass style
// numbers that are no token kind.
TZudazTokenKind Kind(int style) { return static_cast<TZudazTokenKind>(style); }
bool IsStyle(int style) { return style >= 0 && style < kZudazTokenKinds; }
}  // namespace

TZudazLexer::TZudazLexer(QObject* parent) : QsciLexerCustom(parent) {}

QString TZudazLexer::description(int style) const {
  return IsStyle(style) ? QString::fromLatin1(ZudazTokenKindName(Kind(style))) : QString();
}

QColor TZudazLexer::defaultColor(int style) const {
  if (!IsStyle(style)) return QsciLexer::defaultColor(style);
  switch (Kind(style)) {
    case TZudazTokenKind::String: return kBlue;
    case TZudazTokenKind::Integer:
    case TZudazTokenKind::Float: return kNavy;
    case TZudazTokenKind::Comment: return kRed;
    case TZudazTokenKind::Symbol: return kMaroon;
    case TZudazTokenKind::Reserved: return kGreen;
    case TZudazTokenKind::Operator: return kTeal;
    // The remaining kinds take the application's text colour, so they stay readable against the
    // paper colour, which comes from the same palette.
    default: return QApplication::palette().color(QPalette::WindowText);
  }
}

QFont TZudazLexer::defaultFont(int style) const {
  QFont font("Courier New");
  font.setPointSizeF(kEditorFontPoints);
  // If Courier New is not installed, the hint makes Qt look for another fixed-width font.
  font.setStyleHint(QFont::Monospace);
  if (IsStyle(style)) {
    switch (Kind(style)) {
      case TZudazTokenKind::Integer:
      case TZudazTokenKind::Float:
      case TZudazTokenKind::Comment:
      case TZudazTokenKind::Symbol:
      case TZudazTokenKind::Reserved:
      case TZudazTokenKind::Operator: font.setBold(true); break;
      default: break;
    }
  }
  return font;
}

QColor TZudazLexer::defaultPaper(int style) const {
  (void)style;
  return QApplication::palette().color(QPalette::Base);
}

const char* TZudazLexer::wordCharacters() const {
  return "_0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
}

// The start may lie in mid-line, but the scanner needs a whole line and its opening state, so the
// pass moves back to the line's first byte. It also finishes the line that holds end.
void TZudazLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  if (!ed || end <= start) return;
  long line = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
  long pos = ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  bool open = line > 0 && ed->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1) == kZudazOpenComment;
  const long length = ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  const long lines = ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT);
  const long last = std::min<long>(length, end);
  const auto* text =
      reinterpret_cast<const char*>(ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, pos, length - pos));
  // The text pointer belongs to this position and stays put while pos moves on: with base 40, a
  // line at 52 is read from text + 12.
  const long base = pos;
  lastStyledFrom_ = static_cast<int>(pos);
  startStyling(static_cast<int>(pos));
  while (pos < last && line < lines) {
    // The last line has no next line to ask for, so it ends at the document's length.
    const long next = line + 1 < lines ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line + 1) : length;
    const std::string_view bytes(text + (pos - base), static_cast<size_t>(next - pos));
    ScanZudazLine(bytes, open, [this](TZudazTokenKind kind, size_t, size_t count) {
      // Each call styles the bytes after those of the call before, so the scanner's counts must
      // add up to the line's length or later colours shift.
      setStyling(static_cast<int>(count), static_cast<int>(kind));
    });
    // The scanner has updated the flag by now, so this is the state at the line's end, which the
    // next line starts with.
    ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, open ? kZudazOpenComment : 0);
    pos = next;
    ++line;
  }
}

bool ZudazLineStartsInComment(QsciScintilla& editor, int line) {
  if (line <= 0) return false;
  const long end = editor.SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  if (qobject_cast<TZudazLexer*>(editor.lexer())) {
    editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, end);
    return editor.SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, line - 1) == kZudazOpenComment;
  }
  // Another highlighter's line states are its own: scan the lines above.
  const auto* text = reinterpret_cast<const char*>(editor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, 0, end));
  // The scanner gets all the lines above as one piece and leaves in the flag whether a comment is
  // still open at their end.
  bool open = false;
  ScanZudazLine(std::string_view(text, static_cast<size_t>(end)), open, [](TZudazTokenKind, size_t, size_t) {});
  return open;
}
