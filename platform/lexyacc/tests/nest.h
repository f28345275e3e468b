#pragma once
// A small language for the runtime's tests: numbers, words, the keyword
// "if", strings in their own start condition and nested parentheses. The
// parser writes what it read as a trace.
#include <string>

#include "platform/lexyacc/lexyacc.h"

class TNestLexer : public TOOLexer {
 public:
  explicit TNestLexer(std::string_view text);
  ~TNestLexer() override;
  // The next token (0 at the end); its text stays in TokenText.
  int Next();
  std::string value;  // the text of the last number, word or string

 private:
  void* scanner_ = nullptr;
};

class TNestParser : public TOOYacc {
 public:
  explicit TNestParser(std::string_view text) : TOOYacc(lexer_), lexer_(text) {}
  TNestLexer& NestLexer() { return lexer_; }
  std::string trace;

 protected:
  int RunDriver() override;

 private:
  TNestLexer lexer_;
};
