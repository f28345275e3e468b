// The "Zudaz_v3" lexer: the generated table through the grammar's lexer
// class, on token streams, reserved words in any case, invalid input and
// the token names.
#include <gtest/gtest.h>

#include <cctype>

#include "zudaz_engine/compiler/tests/grammar/v3_test.h"

using namespace ZudazParser;
using v3_test::Raised;
using v3_test::Tables;

namespace {

// The tokens of text: a token whose name is its text as that text, any
// other as NAME<text>.
std::string Stream(const std::string& text) {
  ZudazLexClass lexer(*Tables().Lex);
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  std::string out;
  for (Ref<TLexeme> l = lexer.Next(); l->Token() != zEof; l = lexer.Next()) {
    const std::string name = lexer.TokenName(l->Token());
    out += (out.empty() ? "" : " ") + (name == l->Text() ? name : name + "<" + l->Text() + ">");
  }
  return out;
}

// The token of a text that is one token, 0 otherwise.
int32_t OnlyToken(const std::string& text) {
  ZudazLexClass lexer(*Tables().Lex);
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  Ref<TLexeme> l = lexer.Next();
  return lexer.Next()->Token() == zEof && l->Text() == text ? l->Token() : 0;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TEST(ZudazV3Lexer, TokenStreams) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      // Numbers: a real needs digits on both sides of its point, its exponent no sign.
      {"1..5", "INTCONSTANT<1> .. INTCONSTANT<5>"},
      {"12 1.5 2.5e3 2.5E10", "INTCONSTANT<12> REALCONSTANT<1.5> REALCONSTANT<2.5e3> REALCONSTANT<2.5E10>"},
      {"2.5e-3", "REALCONSTANT<2.5> ID<e> - INTCONSTANT<3>"},
      {"2.5e+3 1.x 1e5", "REALCONSTANT<2.5> ID<e> + INTCONSTANT<3> INTCONSTANT<1> . ID<x> INTCONSTANT<1> ID<e5>"},
      // Identifiers; a reserved word followed by identifier characters is an identifier.
      {"letter let x _a1 a_b9 forAllX", "ID<letter> let ID<x> ID<_a1> ID<a_b9> ID<forAllX>"},
      {"a.b::c", "ID<a> . ID<b> :: ID<c>"},
      // Operators: "!=" is "<>", "->" is one token.
      {"a != b", "ID<a> <><!=> ID<b>"},
      {"a <> b", "ID<a> <> ID<b>"},
      {"a->b a-> b a- >b", "ID<a> -> ID<b> ID<a> -> ID<b> ID<a> - > ID<b>"},
      {"<= >= < > = ..: : :: ;", "<= >= < > = .. : : :: ;"},
      {"[]{}(),|", "[ ] { } ( ) , |"},
      // Line comments take their line feed; without one they are operators.
      {"x --c\ny", "ID<x> ID<y>"},
      {"x //c\ny", "ID<x> ID<y>"},
      {"x --c", "ID<x> - - ID<c>"},
      {"x //c", "ID<x> / / ID<c>"},
      {"a -- b -- c\n- d", "ID<a> - ID<d>"},
      // Block comments span lines; the end of the text inside one ends the text.
      {"a /* b\n * c ** / */ d", "ID<a> ID<d>"},
      {"a /* b ** c", "ID<a>"},
      {"a /**/ b /***/ c", "ID<a> ID<b> ID<c>"},
      // Strings keep their quotes and take anything up to the same quote.
      {"'it''s'", "STRCONSTANT<'it'> STRCONSTANT<'s'>"},
      {"\"a'b\" 'c\"d'", "STRCONSTANT<\"a'b\"> STRCONSTANT<'c\"d'>"},
      {"'a\nb' '' 'a&nl;b'", "STRCONSTANT<'a\nb'> STRCONSTANT<''> STRCONSTANT<'a&nl;b'>"},
      {"'--x' '/*'", "STRCONSTANT<'--x'> STRCONSTANT<'/*'>"},
      // White space: backspace, tab, line feed, form feed, carriage return, blank.
      {"a\b\t\n\f\r b", "ID<a> ID<b>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Stream(c.text), c.tokens) << c.text;
}

TEST(ZudazV3Lexer, ReservedWordsMatchInAnyCase) {
  for (int32_t id = zAnd; id <= zProperty; ++id) {
    const std::string name = ZudazTokenName(id);
    for (const std::string& spelling : {name, Upper(name), Lower(name)}) EXPECT_EQ(OnlyToken(spelling), id) << spelling;
    EXPECT_EQ(OnlyToken(name + "X"), zId) << name;
    EXPECT_EQ(OnlyToken(name + "_"), zId) << name;
    EXPECT_EQ(OnlyToken(name + "1"), zId) << name;
  }
  EXPECT_EQ(OnlyToken("Forall"), zForAll);
  EXPECT_EQ(OnlyToken("FORALL"), zForAll);
  EXPECT_EQ(OnlyToken("sElEcT"), zSelect);
}

TEST(ZudazV3Lexer, OperatorsGiveTheirIds) {
  for (int32_t id = zPlus; id <= zBar; ++id) {
    if (id == zUMinus) continue;
    EXPECT_EQ(OnlyToken(ZudazTokenName(id)), id) << ZudazTokenName(id);
  }
  EXPECT_EQ(OnlyToken("!="), zNotEqual);
}

TEST(ZudazV3Lexer, InvalidCharactersAreReportedWithTheirPosition) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"$", "ZLex0105e: Invalid token, Line 1, Offset 0, $"},
      {"a $b", "ZLex0105e: Invalid token, Line 1, Offset 2, $"},
      {"a\n  # b", "ZLex0105e: Invalid token, Line 2, Offset 3, #"},
      {"x & y", "ZLex0105e: Invalid token, Line 1, Offset 2, &"},
      {"a ! b", "ZLex0105e: Invalid token, Line 1, Offset 2, !"},
      {"? ", "ZLex0105e: Invalid token, Line 1, Offset 0, ?"},
      {"a\vb", "ZLex0105e: Invalid token, Line 1, Offset 1, \v"},
      {"\xC3\xA9", "ZLex0105e: Invalid token, Line 1, Offset 0, \xC3"},
      {"'open", "ZLex0105e: Invalid token, Line 1, Offset 0, 'open"},
  };
  for (const Case& c : cases) EXPECT_EQ(Raised([&] { Stream(c.text); }), c.message) << c.text;
  // A character allowed inside a string or comment is no error there.
  EXPECT_EQ(Stream("'$#&?^~!' /* $ */"), "STRCONSTANT<'$#&?^~!'>");
}

TEST(ZudazV3Lexer, TokenNames) {
  struct Case {
    int32_t token;
    const char* name;
  } cases[] = {
      {-1, "eof"},          {-2, "%error"},     {55, "ID"},          {56, "INTCONSTANT"}, {57, "REALCONSTANT"},
      {58, "STRCONSTANT"},  {60, "UMINUS"},     {77, "<>"},          {82, "->"},          {93, "forAll"},
      {133, "Set"},         {151, "property"},  {54, "Token Not Found"}, {152, "Token Not Found"},
      {0, "Token Not Found"}, {-3, "Token Not Found"}, {154, "Token Not Found"},
  };
  ZudazLexClass lexer(*Tables().Lex);
  for (const Case& c : cases) EXPECT_EQ(lexer.TokenName(c.token), c.name) << c.token;
}
