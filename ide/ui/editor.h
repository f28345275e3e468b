#pragma once
// The ZUDAZ editor: QScintilla in 8-bit mode, so the editor's bytes are
// the file's bytes and the parser's columns; nothing is converted on load
// or save.
#include <QString>
#include <string>

class QsciScintilla;
class QPixmap;

// Courier New 13 pixels high on a 96 dpi screen.
inline constexpr double kEditorFontPoints = 9.75;

// The marker number of the position mark (the gutter's image 10).
inline constexpr int kPositionMarker = 10;

// Sets up an editor as every tab's: Courier New 13 px, line numbers, a
// symbol gutter with the position mark, the right margin, 1000 ms hint
// delay, and the Pascal highlighter when the name ends in ".pas" exactly
// (case-sensitive), else the ZUDAZ highlighter.
void ConfigureEditor(QsciScintilla& editor, const std::string& fileName, const QPixmap& positionMark);

// The editor's bytes as they stand (NUL bytes included).
std::string EditorBytes(QsciScintilla& editor);
// Replaces the text with bytes, empties the undo history and marks the
// editor unmodified.
void SetEditorBytes(QsciScintilla& editor, const std::string& bytes);

// The editor's text as HTML with the colours and weights of its styles.
std::string EditorHtml(QsciScintilla& editor);
