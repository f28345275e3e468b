/*
 * Turns token ids into the names that reports such as the expected-token list show. The ids from
 * zId to zProperty are consecutive, so a name is found by its offset in one constant table, while
 * the two negative ids are answered apart. ZudazLexClass::TokenName passes its calls on to this
 * lookup. Nothing here changes at run time, so threads can share it.
 */
#include "zudaz_engine/compiler/tokens.h"

namespace ZudazParser {

namespace {

// Indexed by token id - kFirstToken.
constexpr int32_t kFirstToken = zId;
// The order must follow the TZudazToken enum exactly. For zLet, 124 - 55 = 69 picks "let".
constexpr const char* kNames[] = {
    "ID",  // 55
    "INTCONSTANT",  // 56
    "REALCONSTANT",  // 57
    "STRCONSTANT",  // 58
    "+",  // 59
    "UMINUS",  // 60
    "-",  // 61
    "*",  // 62
    "/",  // 63
    "=",  // 64
    ".",  // 65
    "..",  // 66
    "(",  // 67
    ")",  // 68
    "[",  // 69
    "]",  // 70
    "{",  // 71
    "}",  // 72
    ",",  // 73
    ";",  // 74
    ":",  // 75
    "::",  // 76
    "<>",  // 77
    "<",  // 78
    ">",  // 79
    "<=",  // 80
    ">=",  // 81
    "->",  // 82
    "|",  // 83
    "and",  // 84
    "or",  // 85
    "xor",  // 86
    "not",  // 87
    "div",  // 88
    "mod",  // 89
    "select",  // 90
    "reject",  // 91
    "collect",  // 92
    "forAll",  // 93
    "exists",  // 94
    "size",  // 95
    "isEmpty",  // 96
    "notEmpty",  // 97
    "sum",  // 98
    "reverse",  // 99
    "min",  // 100
    "max",  // 101
    "flatten",  // 102
    "first",  // 103
    "last",  // 104
    "average",  // 105
    "stdev",  // 106
    "variance",  // 107
    "count",  // 108
    "includes",  // 109
    "including",  // 110
    "excluding",  // 111
    "includesAll",  // 112
    "sortBy",  // 113
    "isTypeOf",  // 114
    "asType",  // 115
    "hasInterface",  // 116
    "firstN",  // 117
    "lastN",  // 118
    "elemAt",  // 119
    "intersection",  // 120
    "union",  // 121
    "iterate",  // 122
    "join",  // 123
    "let",  // 124
    "if",  // 125
    "then",  // 126
    "else",  // 127
    "endif",  // 128
    "conclude",  // 129
    "continue",  // 130
    "context",  // 131
    "from",  // 132
    "Set",  // 133
    "Bag",  // 134
    "Sequence",  // 135
    "Tuple",  // 136
    "Enum",  // 137
    "Integer",  // 138
    "String",  // 139
    "Real",  // 140
    "Boolean",  // 141
    "true",  // 142
    "false",  // 143
    "unknown",  // 144
    "module",  // 145
    "type",  // 146
    "class",  // 147
    "method",  // 148
    "extends",  // 149
    "void",  // 150
    "property",  // 151
};
constexpr int32_t kTokenCount = static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0]));
// With 97 names, 55 + 97 - 1 = 151, which is zProperty. A missing or surplus name stops the build,
// but two swapped names still pass.
static_assert(kFirstToken + kTokenCount - 1 == zProperty, "one name per token id");

}  // namespace

std::string ZudazTokenName(int32_t token) {
  if (token == zEof) return "eof";
  if (token == zError) return "%error";
  // The upper bound is exclusive: 151 reads the last entry, index 96, while 54 and 152 fall
  // through to the fallback text.
  if (token >= kFirstToken && token < kFirstToken + kTokenCount) return kNames[token - kFirstToken];
  return "Token Not Found";
}

}  // namespace ZudazParser
