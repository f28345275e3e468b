#pragma once
// Helpers of the compiler tests: the built-in ZUDAZ 1.1 tables, a lexer
// run over a text, and a parser without actions that records what it sees.
#include <string>
#include <vector>

#include "framework/grammar/genericparser.h"
#include "framework/grammar/sharedtables.h"
#include "zudaz/compiler/tokens.h"

namespace zudaz_test {

inline const TGrammarTables& Tables() {
  static constinit TSharedGrammarTables tables("ZUDAZ_REV2A_NORW_LEX", "ZUDAZ_REV2A_NORW_YACC");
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

// The lexer that also keeps what its error hook was given.
class TReportingLexer : public Zudaz_rev2a_norwLexClass {
 public:
  using Zudaz_rev2a_norwLexClass::Zudaz_rev2a_norwLexClass;
  std::vector<std::string> reported;  // "text@line,offset"

 protected:
  void Error(const TLexeme& l) override {
    reported.push_back(l.Text() + "@" + std::to_string(l.Line()) + "," + std::to_string(l.Offset()));
  }
};

// A parser without semantic actions: each reduction's element keeps the
// production number and a bracketed rendering of what it covers, so a test
// reads the shape that precedence and associativity gave the input.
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

  // A token is its text; a binary form "(left op right)", a prefix form
  // "(op operand)"; anything else its parts joined by blanks.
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
    if (length == 3 && !token[0] && token[1] && !token[2]) {
      s = "(" + parts[0] + " " + parts[1] + " " + parts[2] + ")";
    } else if (length == 2 && token[0] && !token[1]) {
      s = "(" + parts[0] + " " + parts[1] + ")";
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

inline Ref<TGenericParser> NewParser() {
  return new TGenericParser("Zudaz_rev2a_norw", LexerClassOf<Zudaz_rev2a_norwLexClass>(),
                            YaccClassOf<TRecordingParser>());
}

inline TRecordingParser& Recorder(TGenericParser& p) { return *static_cast<TRecordingParser*>(p.GetParser()); }

}  // namespace zudaz_test
