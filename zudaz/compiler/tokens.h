#pragma once
// The ZUDAZ 1.1 tokens: their ids (the terminals of the built-in tables
// "ZUDAZ_REV2A_NORW_LEX" and "ZUDAZ_REV2A_NORW_YACC", built from
// resources/grammars/zudaz_rev2a_norw.*) and the grammar's lexer class,
// whose token names diagnostics and expected-token lists show.
//
//   Ref<IGenericParser> p = new TGenericParser("Zudaz_rev2a_norw",
//       LexerClassOf<Zudaz_rev2a_norwLexClass>(), YaccClassOf<TYaccParser>());
//   bool ok = p->ParseString("let x : Integer = 1 in x + 1");
#include <cstdint>
#include <functional>
#include <string>

#include "framework/grammar/lexer.h"

// The tokens the parser sees. Discarded lexemes (white space 51, comments
// 52, 53 and 120 to 122) never reach it and have no name.
enum TZudazToken : int32_t {
  ztEof = -1,
  ztError = -2,
  ztColon = 54,
  ztComma = 55,
  ztHash = 56,
  ztLBrace = 57,
  ztRBrace = 58,
  ztDotDot = 59,
  ztLParen = 60,
  ztRParen = 61,
  ztColonColon = 62,
  ztDot = 63,
  ztLBracket = 64,
  ztRBracket = 65,
  ztBar = 66,
  ztSemicolon = 67,
  ztDecimalLiteral = 68,  // no lexer rule produces it
  ztExponent = 69,        // no production takes it
  ztIntegerLiteral = 70,
  ztRealLiteral = 71,
  ztStringLiteral = 72,
  ztId = 73,
  ztPragma = 74,
  ztBag = 75,
  ztEnum = 76,
  ztSequence = 77,
  ztSet = 78,
  ztSelf = 79,
  ztTuple = 80,
  ztAnd = 81,
  ztArrow = 82,
  ztDef = 83,
  ztDivide = 84,
  ztFactory = 85,
  ztFalse = 86,
  ztEqual = 87,
  ztGeq = 88,
  ztGt = 89,
  ztIntDiv = 90,
  ztIterate = 91,
  ztJoin = 92,
  ztLeq = 93,
  ztLt = 94,
  ztMax = 95,
  ztMin = 96,
  ztMinus = 97,
  ztMod = 98,
  ztNeq = 99,
  ztNot = 100,
  ztOr = 101,
  ztPlus = 102,
  ztTimes = 103,
  ztTrue = 104,
  ztUnknown = 105,
  ztXor = 106,
  ztContext = 107,
  ztElse = 108,
  ztEndPackage = 109,
  ztClass = 110,
  ztExtends = 111,
  ztEndIf = 112,
  ztImports = 113,
  ztIf = 114,
  ztLet = 115,
  ztPackage = 116,
  ztThen = 117,
  ztIn = 118,
  ztNull = 119,
};

class Zudaz_rev2a_norwLexClass : public TLexer {
 public:
  using TLexer::TLexer;
  // The token's name: ":" for ztColon, "ID" for ztId, "eof" for end of
  // input, "%error" for the error token; "Token Not Found" for any other id.
  std::string TokenName(int32_t token) const override;

  // Called with the offending text of an invalid token before the lexer
  // raises; the compile context reports it as a diagnostic.
  std::function<void(const TLexeme&)> OnError;

 protected:
  void Error(const TLexeme& lexeme) override {
    if (OnError) OnError(lexeme);
  }
};
