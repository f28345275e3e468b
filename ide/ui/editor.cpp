/*
 * Sets up a QScintilla editor and moves text in and out of it as raw bytes. Loading and saving go
 * through SetEditorBytes and EditorBytes, which pass explicit lengths so that no byte ends the
 * text early. The HTML export reads the same bytes and asks the editor for the style of each one,
 * so its colours come from the lexer that ConfigureEditor attached.
 */
#include "ide/ui/editor.h"

#include <Qsci/qscilexerpascal.h>
#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QPixmap>

#include "ide/ui/zudazlexer.h"
#include "platform/sysutils.h"

namespace {
// Scintilla colours are 0xBBGGRR.
std::string HtmlColour(long bgr) {
  // Exactly "#rrggbb" and the closing NUL. The low byte is red, so 0x0000FF gives "#ff0000".
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<unsigned>(bgr & 0xFF),
                static_cast<unsigned>((bgr >> 8) & 0xFF), static_cast<unsigned>((bgr >> 16) & 0xFF));
  return text;
}

void AppendEscaped(std::string& html, char c) {
  switch (c) {
    case '<': html += "&lt;"; break;
    case '>': html += "&gt;"; break;
    case '&': html += "&amp;"; break;
    case '"': html += "&quot;"; break;
    // Dropped so that a CR LF pair leaves a single line break inside the pre element.
    case '\r': break;
    default: html += c;
  }
}
}  // namespace

void ConfigureEditor(QsciScintilla& editor, const std::string& fileName, const QPixmap& positionMark) {
  editor.setUtf8(false);
  // 13 pixels at 96 dpi; the editor takes its sizes in points only.
  QFont font("Courier New");
  font.setPointSizeF(kEditorFontPoints);
  font.setStyleHint(QFont::Monospace);
  editor.setFont(font);
  if (ExtractFileExt(fileName) == ".pas") {
    // The editor is the lexer's parent and deletes it; setLexer alone does not take ownership.
    auto* lexer = new QsciLexerPascal(&editor);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    editor.setLexer(lexer);
  } else {
    editor.setLexer(new TZudazLexer(&editor));
  }
  editor.setMarginType(0, QsciScintilla::NumberMargin);
  editor.setMarginLineNumbers(0, true);
  editor.setMarginWidth(0, QStringLiteral("00000"));
  editor.setMarginType(1, QsciScintilla::SymbolMargin);
  editor.setMarginWidth(1, 16);
  // All bits set: this margin shows markers of every number, including the position mark.
  editor.setMarginMarkerMask(1, ~0);
  editor.markerDefine(positionMark, kPositionMarker);
  editor.setEdgeMode(QsciScintilla::EdgeLine);
  editor.setEdgeColumn(80);
  editor.SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, 1000);
  // Line ends stay as the file has them.
  editor.setEolVisibility(false);
  editor.SendScintilla(QsciScintillaBase::SCI_SETPASTECONVERTENDINGS, 0);
}

std::string EditorBytes(QsciScintilla& editor) {
  const long length = editor.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  if (length <= 0) return {};
  // The pointer leads into the editor's own buffer and holds only until the text changes, hence
  // the copy.
  const auto* data = reinterpret_cast<const char*>(editor.SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
  return std::string(data, static_cast<size_t>(length));
}

void SetEditorBytes(QsciScintilla& editor, const std::string& bytes) {
  editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
  if (!bytes.empty())
    editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
  // Comes after the insertion, so undo cannot bring back the previous text or empty the editor.
  // The save point then makes the new text count as unmodified.
  editor.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
  editor.SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
  editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0);
}

std::string EditorHtml(QsciScintilla& editor) {
  const std::string bytes = EditorBytes(editor);
  // Scintilla styles text lazily, often only as far as it was displayed. Styling from 0 to the end
  // (-1) gives the rest its colours before they are read.
  editor.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
  const long background = editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_DEFAULT);
  std::string html = "<html><body style=\"background:" + HtmlColour(background) +
                     "\"><pre style=\"font-family:'Courier New',monospace;font-size:13px\">";
  // Styles that look alike share one span.
  std::string open;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto style = static_cast<unsigned long>(editor.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, i));
    const long fore = editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style);
    const bool bold = editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETBOLD, style) != 0;
    const bool italic = editor.SendScintilla(QsciScintillaBase::SCI_STYLEGETITALIC, style) != 0;
    // Spans are compared by this text rather than by style number, so neighbouring styles with
    // equal colour and weight do not split.
    const std::string look =
        "color:" + HtmlColour(fore) + (bold ? ";font-weight:bold" : "") + (italic ? ";font-style:italic" : "");
    if (look != open) {
      if (!open.empty()) html += "</span>";
      html += "<span style=\"" + look + "\">";
      open = look;
    }
    AppendEscaped(html, bytes[i]);
  }
  // Empty text never opened a span, so there is none to close.
  if (!open.empty()) html += "</span>";
  html += "</pre></body></html>";
  return html;
}
