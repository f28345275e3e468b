#pragma once
// The Lex/Yacc-style generated-parser runtime: the bases of scanners that
// flex generates (TOOLexer: an in-memory copy of the text ending in NUL, the
// line, column and text of every token) and of LALR parsers that bison
// generates (TOOYacc: runs the driver and raises EYaccException with the
// position of the offending token). cmake/LexYacc.cmake generates a pair.
//
// In the flex file:   %option reentrant noyywrap nounput noinput prefix="calc_"
//                     %option extra-type="TOOLexer*"
//                     #define YY_USER_ACTION yyextra->Advance(yytext, yyleng);
// In the bison file:  %define api.pure full   %define api.prefix {calc_}
//                     %parse-param {TOOYacc& parser}
//                     yyerror(parser, message) calls parser.SyntaxError(message)
//
//   TCalcParser parser("1 + (2");
//   parser.Parse();  // EYaccException "syntax error Line:1 Col: 7 Token: "
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/sysutils.h"

// "syntax error" (or "yyparse stack overflow") + " Line:" + line + " Col: " +
// column + " Token: " + the text of the last token read.
class EYaccException : public Exception {
 public:
  EYaccException(const std::string& reason, int line, int column, const std::string& token);
  int Line() const { return line_; }
  int Column() const { return column_; }
  const std::string& Token() const { return token_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string reason_;
  int line_, column_;
  std::string token_;
};

// The most entries the parse stack takes; a deeper parse fails with
// "yyparse stack overflow". Grammars set YYMAXDEPTH and YYINITDEPTH to it, so
// the stack never moves and nothing is allocated while parsing.
inline constexpr int kYaccStackLimit = 1024;

class TOOLexer {
 public:
  // The text is copied up to its first NUL: a NUL ends the text.
  explicit TOOLexer(std::string_view text);
  virtual ~TOOLexer() = default;
  TOOLexer(const TOOLexer&) = delete;
  TOOLexer& operator=(const TOOLexer&) = delete;

  // The copy, NUL at Size().
  const char* Text() const { return text_.c_str(); }
  size_t Size() const { return text_.size(); }

  // Called before every rule's action with the matched text: the token
  // starts where the last one ended.
  void Advance(const char* text, size_t length);
  // Called by the actions of rules that skip their text (blanks, comments):
  // the last token stays the one the parser was given.
  void Skip();
  // Line (from 1) and column (from 1) where the last token started.
  int TokenLine() const { return tokenLine_; }
  int TokenColumn() const { return tokenColumn_; }
  const std::string& TokenText() const { return tokenText_; }

 private:
  std::string text_;
  int line_ = 1, column_ = 1;
  int tokenLine_ = 1, tokenColumn_ = 1;
  std::string tokenText_;
  int lastLine_ = 1, lastColumn_ = 1;  // the token before, for Skip
  std::string lastText_;
};

class TOOYacc {
 public:
  explicit TOOYacc(TOOLexer& lexer) : lexer_(lexer) {}
  virtual ~TOOYacc() = default;
  TOOYacc(const TOOYacc&) = delete;
  TOOYacc& operator=(const TOOYacc&) = delete;

  // Runs the driver; EYaccException when the text does not parse or nests
  // deeper than the stack takes.
  void Parse();
  TOOLexer& Lexer() { return lexer_; }
  // What the generated yyerror reports; the parse then stops and Parse raises.
  void SyntaxError(const std::string& message);

 protected:
  // The generated driver (yyparse); 0 when the text was accepted.
  virtual int RunDriver() = 0;

 private:
  TOOLexer& lexer_;
  bool failed_ = false;
  std::string reason_;
};
