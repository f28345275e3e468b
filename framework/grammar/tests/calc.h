#pragma once
// Lexer and parser classes of the test grammar (calc.lex, calc.y). The
// parser computes the same values as the actions of calc.y and records the
// reductions and syntax errors it sees.
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/grammar/genericparser.h"

namespace calc {
enum Token : int32_t {
  NUM = 70,
  PLUS = 102,
  MINUS = 97,
  TIMES = 103,
  DIVIDE = 84,
  POW = 105,
  LT = 94,
  LPAR = 60,
  RPAR = 61,
  SEMI = 67,
};
}

class TCalcLexer : public TLexer {
 public:
  using TLexer::TLexer;
  std::string TokenName(int32_t token) const override {
    switch (token) {
      case calc::NUM:
        return "NUM";
      case calc::PLUS:
        return "+";
      case calc::MINUS:
        return "-";
      case calc::TIMES:
        return "*";
      case calc::DIVIDE:
        return "/";
      case calc::POW:
        return "^";
      case calc::LT:
        return "<";
      case calc::LPAR:
        return "(";
      case calc::RPAR:
        return ")";
      case calc::SEMI:
        return ";";
      case -1:
        return "eof";
      case -2:
        return "%error";
      default:
        return TLexer::TokenName(token);
    }
  }
};

class TCalcElement : public TYaccStackElement {
 public:
  unsigned long value = 0;
};

class TCalcParser : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;

  struct SyntaxError {
    std::string text;
    int32_t line, offset;
    size_t reductionsBefore;
    std::vector<int32_t> expected;
    int32_t state;
  };
  bool record = true;
  std::vector<int32_t> reductions;
  std::vector<SyntaxError> errors;
  unsigned long result = 0;

  void Reset() override {
    TYaccParser::Reset();
    reductions.clear();
    errors.clear();
    result = 0;
  }

  // The value of a NUM token's digits as strtoul gives it (ULONG_MAX past the range).
  static unsigned long Number(std::string_view digits) {
    unsigned long v = 0;
    for (char c : digits) {
      const unsigned long d = static_cast<unsigned long>(c - '0');
      if (v > (ULONG_MAX - d) / 10) return ULONG_MAX;
      v = v * 10 + d;
    }
    return v;
  }

  static unsigned long Power(unsigned long base, unsigned long exponent) {
    unsigned long r = 1;
    for (exponent %= 8; exponent > 0; --exponent) r *= base;
    return r;
  }

 protected:
  TYaccStackElement* NewStackElement() override { return new TCalcElement; }

  // Like bison's $$ = $1, the value is kept in one of the right-hand-side
  // elements, which is handed up, so a reduction makes no new element.
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override {
    if (record) reductions.push_back(production);
    auto at = [this](int32_t i) { return static_cast<TCalcElement*>(ElementFromProduction(i)); };
    TCalcElement* e = at(0);
    unsigned long& out = e->value;
    switch (production) {
      case 1:
        result = out;
        break;
      case 2:
        out = out * 31 + at(1)->value;
        break;
      case 5:
        out = 0;
        break;
      case 6:
        out += at(2)->value;
        break;
      case 7:
        out -= at(2)->value;
        break;
      case 8:
        out *= at(2)->value;
        break;
      case 9:
        out = at(2)->value ? out / at(2)->value : 0;
        break;
      case 10:
        out = Power(out, at(2)->value);
        break;
      case 11:
        out = out < at(2)->value;
        break;
      case 12:
        return (at(1)->value = -at(1)->value, at(1));
      case 13:
        return at(1);
      case 14:
        out = Number(e->TokenText());
        break;
      default:
        break;  // 3, 4: the value passes up unchanged
    }
    return e;
  }

  void Error(const TLexeme& lexeme) override {
    errors.push_back({lexeme.Text(), lexeme.Line(), lexeme.Offset(), reductions.size(), ExpectedTokens(), State()});
  }
};
