/*
 * Maps token ids to their display names: the two negative ids are answered directly, the
 * contiguous named range through a table indexed by offset, and other ids by the base lexer.
 */
#include "zudaz/compiler/tokens.h"

#include <iterator>

namespace {

// Offset of the table: an id's index is the id minus this value.
constexpr int32_t kFirstNamed = ztColon;

// Names of the ids kFirstNamed up to ztNull, in id order.
constexpr const char* kNames[] = {
    ":",          ",",     "#",         "{",        "}",        "..",
    "(",          ")",     "::",        ".",        "[",        "]",
    "|",          ";",     "DECIMAL_LITERAL", "EXPONENT", "INTEGER_LITERAL", "REAL_LITERAL",
    "STRING_LITERAL", "ID", "PRAGMA",   "BAG",      "ENUM",     "SEQUENCE",
    "SET",        "SELF",  "TUPLE",     "AND",      "ARROW",    "DEF",
    "DIVIDE",     "FACTORY", "FALSE",   "EQUAL",    "GEQ",      "GT",
    "INTDIV",     "ITERATE", "JOIN",    "LEQ",      "LT",       "MAX",
    "MIN",        "MINUS", "MOD",       "NEQ",      "NOT",      "OR",
    "PLUS",       "TIMES", "TRUE",      "UNKNOWN",  "XOR",      "CONTEXT",
    "ELSE",       "ENDPACKAGE", "CLASS", "EXTENDS", "ENDIF",    "IMPORTS",
    "IF",         "LET",   "PACKAGE",   "THEN",     "IN",       "NULL",
};
// Catches a wrong number of names, not a wrong order: two swapped entries would still compile.
static_assert(std::size(kNames) == ztNull - kFirstNamed + 1, "one name per id");

}  // namespace

std::string Zudaz_rev2a_norwLexClass::TokenName(int32_t token) const {
  if (token == ztEof) return "eof";
  if (token == ztError) return "%error";
  // The range test guards the array access. ztId is 73, so its index is 73 - 54 = 19, "ID".
  if (token >= kFirstNamed && token <= ztNull) return kNames[static_cast<size_t>(token - kFirstNamed)];
  return TLexer::TokenName(token);
}
