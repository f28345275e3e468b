#include "platform/lexyacc/lexyacc.h"

#include <cstring>

EYaccException::EYaccException(const std::string& reason, int line, int column, const std::string& token)
    : Exception(reason + " Line:" + std::to_string(line) + " Col: " + std::to_string(column) + " Token: " + token),
      reason_(reason),
      line_(line),
      column_(column),
      token_(token) {}

TOOLexer::TOOLexer(std::string_view text) : text_(text.substr(0, std::min(text.size(), text.find('\0')))) {}

void TOOLexer::Advance(const char* text, size_t length) {
  lastLine_ = tokenLine_;
  lastColumn_ = tokenColumn_;
  lastText_.swap(tokenText_);
  tokenLine_ = line_;
  tokenColumn_ = column_;
  tokenText_.assign(text, length);
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }
}

void TOOLexer::Skip() {
  tokenLine_ = lastLine_;
  tokenColumn_ = lastColumn_;
  tokenText_ = lastText_;
}

void TOOYacc::SyntaxError(const std::string& message) {
  if (failed_) return;
  failed_ = true;
  // bison says "memory exhausted" when the stack would pass its limit.
  reason_ = message == "memory exhausted" ? "yyparse stack overflow" : "syntax error";
}

void TOOYacc::Parse() {
  failed_ = false;
  reason_.clear();
  const int result = RunDriver();
  if (result == 0 && !failed_) return;
  if (!failed_) reason_ = result == 2 ? "yyparse stack overflow" : "syntax error";
  throw EYaccException(reason_, lexer_.TokenLine(), lexer_.TokenColumn(), lexer_.TokenText());
}
