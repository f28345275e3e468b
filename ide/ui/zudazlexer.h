#pragma once
// The ZUDAZ highlighter ("ZUDAZ", for "zudaz" and "ocl" files): one style
// per token type of the shared scanner, plus reserved words. Styling starts
// at the line of the first changed position; each line's state records
// whether it ends inside an open "/*" comment, so the lines above are never
// styled again.
#include <Qsci/qscilexercustom.h>

#include "ide/zudazsyntax.h"

class TZudazLexer : public QsciLexerCustom {
  Q_OBJECT

 public:
  explicit TZudazLexer(QObject* parent = nullptr);

  const char* language() const override { return "ZUDAZ"; }
  const char* lexer() const override { return nullptr; }
  QString description(int style) const override;
  QColor defaultColor(int style) const override;
  QFont defaultFont(int style) const override;
  QColor defaultPaper(int style) const override;
  const char* wordCharacters() const override;
  void styleText(int start, int end) override;

  // The extensions the highlighter is chosen for.
  static QStringList Extensions() { return {"zudaz", "ocl"}; }
  // The first position the last styling pass wrote.
  int LastStyledFrom() const { return lastStyledFrom_; }

 private:
  int lastStyledFrom_ = -1;
};

// A line state: the line ends inside an open "/*" comment.
inline constexpr int kZudazOpenComment = 1;

// Whether the line (from 0) starts inside an open "/*" comment, as the
// editor's styling left it; the lines above are styled first.
bool ZudazLineStartsInComment(QsciScintilla& editor, int line);
