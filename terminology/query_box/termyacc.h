#pragma once
// The generated scanner and LALR parser of the query-box language (the
// rules in termyacc.l, the productions in termyacc.y). The parser's reduce
// actions drive the statement stack it is given, which fills a query; the
// parser itself keeps no statement state.
#include <deque>
#include <string>
#include <string_view>

#include "platform/lexyacc/lexyacc.h"

struct ITerminologyStack;

class TTermLexer : public TOOLexer {
 public:
  explicit TTermLexer(std::string_view text);
  ~TTermLexer() override;
  // The next token (0 at the end); value := the index of the last kept text.
  int Next(int* value);
  // The text of an IDENT (as written) or a QUOTED (between its delimiters).
  void Keep(const char* text, size_t length);
  const std::string& Kept(int index) const { return texts_.at(static_cast<size_t>(index)); }

 private:
  void* scanner_ = nullptr;
  std::deque<std::string> texts_;
};

class TTermParser : public TOOYacc {
 public:
  TTermParser(std::string_view text, ITerminologyStack& stack) : TOOYacc(lexer_), lexer_(text), stack_(stack) {}
  TTermLexer& TermLexer() { return lexer_; }
  ITerminologyStack& Stack() { return stack_; }
  // The wrapped form's action: logs "Finished".
  void Finished();

 protected:
  int RunDriver() override;

 private:
  TTermLexer lexer_;
  ITerminologyStack& stack_;
};
