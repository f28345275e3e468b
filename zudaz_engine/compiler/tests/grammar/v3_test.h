#pragma once
// Helpers of the grammar tests: the built-in "Zudaz_v3" tables, a lexer run
// over a text, and a parser without actions that records what it reduces.
#include <set>
#include <string>
#include <vector>

#include "framework/grammar/sharedtables.h"
#include "framework/grammar/yacc.h"
#include "zudaz_engine/compiler/tokens.h"

namespace v3_test {

inline const TGrammarTables& Tables() {
  // Names ignore case: the parser object asks for these spellings.
  static constinit TSharedGrammarTables tables("ZudazLEX", "ZudazYACC");
  return tables.Get();
}

// The message of the exception call raises, or "" when it raises none.
template <class F>
std::string Raised(F&& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

// Each reduction's element keeps a bracketed rendering of what it covers,
// so a test reads the shape that precedence gave the input.
class TShapeElement : public TYaccStackElement {
 public:
  std::string shape;
};

class TRecordingParser : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;
  std::vector<int32_t> reductions;
  std::vector<std::string> errors;  // "text@line,offset" of every syntax error
  std::string shape;                // of the whole program, after a parse

  void Reset() override {
    TYaccParser::Reset();
    reductions.clear();
    errors.clear();
    shape.clear();
  }

 protected:
  TYaccStackElement* NewStackElement() override { return new TShapeElement; }

  // A two-operand form is "(left op right)", a prefix form "(op operand)",
  // a call "name<call>(arguments)"; anything else its parts joined by blanks.
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override {
    reductions.push_back(production);
    std::vector<std::string> parts;
    std::vector<bool> token;
    for (int32_t i = 0; i < length; ++i) {
      auto* e = static_cast<TShapeElement*>(ElementFromProduction(i));
      token.push_back(e->Lexeme() != nullptr);
      parts.push_back(e->Lexeme() ? e->Lexeme()->Text() : e->shape);
    }
    Ref<TYaccStackElement> result = NewStackElement();
    std::string& s = static_cast<TShapeElement*>(result.get())->shape;
    if (production >= 41 && production <= 55) {
      s = "(" + parts[0] + " " + parts[1] + " " + parts[2] + ")";
    } else if (production == 56 || production == 57) {
      s = "(" + parts[0] + " " + parts[1] + ")";
    } else if (production == 66) {
      s = parts[0] + "<call>(" + parts[2] + ")";
    } else {
      for (const std::string& p : parts)
        if (!p.empty()) s += (s.empty() ? "" : " ") + p;
    }
    if (production == 1) shape = s;
    return result;
  }

  void Error(const TLexeme& l) override {
    errors.push_back(l.Text() + "@" + std::to_string(l.Line()) + "," + std::to_string(l.Offset()));
  }
};

// One parse of text: the recorder's state afterwards, and the message of
// what it raised ("" when it parsed).
struct TParsed {
  std::vector<int32_t> reductions;
  std::vector<std::string> errors;
  std::string shape;
  std::string raised;
};

inline TParsed ParseText(const std::string& text) {
  ZudazParser::ZudazLexClass lexer(*Tables().Lex);
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  TRecordingParser parser(&lexer, *Tables().Yacc);
  TParsed out;
  out.raised = Raised([&] { parser.Parse(); });
  out.reductions = parser.reductions;
  out.errors = parser.errors;
  out.shape = parser.shape;
  return out;
}

}  // namespace v3_test
