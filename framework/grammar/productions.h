#pragma once
// The tokens and productions of a grammar as zudaz_lalrgen writes them next
// to its parser table (zudaz_add_grammar ... PRODUCTIONS <namespace>), so
// that a parser's actions name a production by its symbols and the compiler
// finds its number. A production or token the grammar does not have is no
// constant, and the build stops there.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grammar_productions {

struct TGrammarToken {
  std::string_view name;  // as bison names it: "\"string\"" for %token STRING 52 "string"
  int32_t code;           // the token code of the table
};

struct TGrammarProduction {
  int32_t number;         // the table's production number
  std::string_view lhs;
  std::string_view rhs;   // the right side's symbols, one space apart; empty for %empty
};

template <size_t N>
consteval int32_t ProductionOf(const TGrammarProduction (&productions)[N], std::string_view lhs,
                               std::string_view rhs) {
  for (const TGrammarProduction& p : productions)
    if (p.lhs == lhs && p.rhs == rhs) return p.number;
  throw "the grammar has no such production";
}

template <size_t N>
consteval int32_t TokenOf(const TGrammarToken (&tokens)[N], std::string_view name) {
  for (const TGrammarToken& t : tokens)
    if (t.name == name) return t.code;
  throw "the grammar has no such token";
}

// Whether every production but 0 ($accept) is one of known: a parser whose
// actions list what they handle tells a production added to its grammar.
template <size_t N, size_t K>
consteval bool AllProductionsKnown(const TGrammarProduction (&productions)[N], const int32_t (&known)[K]) {
  for (const TGrammarProduction& p : productions) {
    if (p.number == 0) continue;
    bool found = false;
    for (int32_t k : known) found = found || k == p.number;
    if (!found) return false;
  }
  return true;
}

}  // namespace grammar_productions
