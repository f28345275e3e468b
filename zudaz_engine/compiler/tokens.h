#pragma once
// The tokens of the framework ZUDAZ language "Zudaz_v3": their ids (the
// terminals of the built-in tables "ZUDAZLEX" and "ZUDAZYACC", built from
// resources/grammars/zudaz_v3.lex and .y) and the grammar's lexer class,
// whose token names the expected-token report shows.
#include <cstdint>
#include <string>

#include "framework/grammar/lexer.h"

namespace ZudazParser {

// The tokens the parser sees. Dropped lexemes (white space, comments: 51 to
// 54 and 154 to 156) never reach it and have no name; UMINUS is only the
// prefix minus's precedence and no rule of the lexer produces it.
enum TZudazToken : int32_t {
  zEof = -1,
  zError = -2,
  zId = 55,
  zIntConstant = 56,
  zRealConstant = 57,
  zStrConstant = 58,
  zPlus = 59,
  zUMinus = 60,
  zMinus = 61,
  zTimes = 62,
  zDivide = 63,
  zEqual = 64,
  zDot = 65,
  zDotDot = 66,
  zLParen = 67,
  zRParen = 68,
  zLBracket = 69,
  zRBracket = 70,
  zLBrace = 71,
  zRBrace = 72,
  zComma = 73,
  zSemicolon = 74,
  zColon = 75,
  zColonColon = 76,
  zNotEqual = 77,
  zLess = 78,
  zGreater = 79,
  zLessEqual = 80,
  zGreaterEqual = 81,
  zArrow = 82,
  zBar = 83,
  zAnd = 84,
  zOr = 85,
  zXor = 86,
  zNot = 87,
  zDiv = 88,
  zMod = 89,
  zSelect = 90,
  zReject = 91,
  zCollect = 92,
  zForAll = 93,
  zExists = 94,
  zSize = 95,
  zIsEmpty = 96,
  zNotEmpty = 97,
  zSum = 98,
  zReverse = 99,
  zMin = 100,
  zMax = 101,
  zFlatten = 102,
  zFirst = 103,
  zLast = 104,
  zAverage = 105,
  zStdev = 106,
  zVariance = 107,
  zCount = 108,
  zIncludes = 109,
  zIncluding = 110,
  zExcluding = 111,
  zIncludesAll = 112,
  zSortBy = 113,
  zIsTypeOf = 114,
  zAsType = 115,
  zHasInterface = 116,
  zFirstN = 117,
  zLastN = 118,
  zElemAt = 119,
  zIntersection = 120,
  zUnion = 121,
  zIterate = 122,
  zJoin = 123,
  zLet = 124,
  zIf = 125,
  zThen = 126,
  zElse = 127,
  zEndif = 128,
  zConclude = 129,
  zContinue = 130,
  zContext = 131,
  zFrom = 132,
  zSet = 133,
  zBag = 134,
  zSequence = 135,
  zTuple = 136,
  zEnum = 137,
  zInteger = 138,
  zString = 139,
  zReal = 140,
  zBoolean = 141,
  zTrue = 142,
  zFalse = 143,
  zUnknown = 144,
  zModule = 145,
  zType = 146,
  zClass = 147,
  zMethod = 148,
  zExtends = 149,
  zVoid = 150,
  zProperty = 151,
};

// The token's name as the grammar shows it: its text for operators and
// reserved words, "ID", "INTCONSTANT", "REALCONSTANT", "STRCONSTANT",
// "UMINUS", -1 "eof", -2 "%error", any other id "Token Not Found".
std::string ZudazTokenName(int32_t token);

// The lexer layers: the grammar's lexer class overrides only the token names.
class ZLexX : public TLexer {
 public:
  using TLexer::TLexer;
};

class TZudazLex : public ZLexX {
 public:
  using ZLexX::ZLexX;
};

class ZudazLexClass : public TZudazLex {
 public:
  using TZudazLex::TZudazLex;
  std::string TokenName(int32_t token) const override { return ZudazParser::ZudazTokenName(token); }
};

}  // namespace ZudazParser
