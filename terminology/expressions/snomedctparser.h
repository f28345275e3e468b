#pragma once
// The SNOMED CT expression parser: a lexer and an LALR parser over the
// built-in tables "SNOMEDCTLEX" and "SNOMEDCTYACC" (resources/grammars/
// snomedct.lex and snomedct.y), whose reduce actions build the expression
// objects of snomedexpression.h.
//
//   Ref<IebSnomedUtterance> e = ParseSnomedExpression("195967001|Asthma|", "");
//
// A character that starts no token raises the engine's invalid-token error
// (with line and offset); a token the grammar does not allow goes through
// the parser base's parse-error log and handler, then the engine raises its
// synchronisation error. Every parse has its own parser, over the process's
// one pair of tables (read only, loaded on first use).
#include <cassert>
#include <cstdint>
#include <string>

#include "framework/grammar/parserbase.h"
#include "terminology/expressions/snomedexpression.h"

enum TSnomedToken : int32_t {
  stEof = -1,
  stError = -2,
  stBlank = 51,  // dropped by the lexer
  stBar = 52,
  stLBrace = 53,
  stRBrace = 54,
  stLParen = 55,
  stRParen = 56,
  stPlus = 57,
  stConceptId = 58,
  stComma = 59,
  stEquals = 60,
  stColon = 61,
  stTerm = 62,
};

// One parse-stack entry: an expression, coded value, attribute, group or
// list, and how deeply bracketed expressions nest inside it.
class TSnomedStackElement : public TYaccStackElement {
 public:
  // Value as the interface the actions stored it as: each symbol holds one kind.
  template <class I>
  I* ValueAs() const {
    assert(Value && Supports<I>(Value).get() == static_cast<I*>(Value.get()));
    return static_cast<I*>(Value.get());
  }

  Ref<IInterface> Value;
  int32_t Depth = 0;
};

class SnomedCTLexClass : public TLexer {
 public:
  using TLexer::TLexer;
  // The token's own text for punctuation and the bar, "conceptid", "term",
  // "eof", "%error"; "Token Not Found" for any other code.
  std::string TokenName(int32_t token) const override;
};

// The stack elements of the production being reduced, made as TSnomedStackElement.
class ZYaccSM : public TYaccParser {
 public:
  using TYaccParser::TYaccParser;

 protected:
  TYaccStackElement* NewStackElement() override { return new TSnomedStackElement; }
  TSnomedStackElement* Symbol0() { return static_cast<TSnomedStackElement*>(ElementFromProduction(0)); }
  TSnomedStackElement* Symbol1() { return static_cast<TSnomedStackElement*>(ElementFromProduction(1)); }
  TSnomedStackElement* Symbol2() { return static_cast<TSnomedStackElement*>(ElementFromProduction(2)); }
};

class SnomedCTYaccClass : public ZYaccSM {
 public:
  using ZYaccSM::ZYaccSM;
  // The last expression reduced: after a parse, the outermost one.
  Ref<IebSnomedUtterance> Utterance;

  void Reset() override {
    ZYaccSM::Reset();
    Utterance = nullptr;
  }

 protected:
  Ref<TYaccStackElement> Reduce(int32_t production, int32_t length) override;
};

struct ISnomedCTParser : IParserBase {
  static constexpr TGUID IID = MakeGUID("{520A3696-8B75-4DCF-AB4B-1BE6AD332892}");
  using Parent = IParserBase;
  virtual SnomedCTYaccClass* GetYacc() = 0;
};

class TSnomedCTParser : public Implements<TParserBase, ISnomedCTParser> {
 public:
  using Implements::Implements;

  // The text of the last parse.
  std::string SourceText;

  TLexer* GetLexer() override { return TParserBase::GetLexer(); }
  TLexemeEvent GetOnLexeme() override { return TParserBase::GetOnLexeme(); }
  TLexemeEvent GetOnParseError() override { return TParserBase::GetOnParseError(); }
  TExpectedEvent GetOnExpected() override { return TParserBase::GetOnExpected(); }
  TYaccParser* GetParser() override { return TParserBase::GetParser(); }
  bool Parse(const std::string& text) override {
    SourceText = text;
    return TParserBase::Parse(text);
  }
  // The highlighting class of a token: 1 punctuation, 4 bar and term, 5 concept id, else 0.
  uint8_t TokenKind(int32_t code) override;
  void SetOnLexeme(TLexemeEvent handler) override { TParserBase::SetOnLexeme(std::move(handler)); }
  void SetOnParseError(TLexemeEvent handler) override { TParserBase::SetOnParseError(std::move(handler)); }
  void SetOnExpected(TExpectedEvent handler) override { TParserBase::SetOnExpected(std::move(handler)); }
  SnomedCTYaccClass* GetYacc() override { return static_cast<SnomedCTYaccClass*>(GetParser()); }
};

// A new parser over the shared tables.
Ref<ISnomedCTParser> CreateSnomedCTParser();
// The expression text parsed by a new parser, with displayName set as its
// coded value's display text; the parser's errors propagate.
Ref<IebSnomedUtterance> ParseSnomedExpression(const std::string& text, const std::string& displayName);
