// The ZUDAZ 1.1 lexer: the generated table through the grammar's lexer
// class, on token streams, keyword spellings, invalid input and names.
#include <gtest/gtest.h>

#include <cctype>
#include <set>

#include "zudaz/compiler/tests/zudaz_test.h"

using zudaz_test::Raised;
using zudaz_test::Tables;

namespace {

// The tokens of text: a token whose name is its text as that text, any
// other as NAME<text>.
std::string Stream(const std::string& text) {
  Zudaz_rev2a_norwLexClass lexer(*Tables().Lex);
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  std::string out;
  for (Ref<TLexeme> l = lexer.Next(); l->Token() != ztEof; l = lexer.Next()) {
    const std::string name = lexer.TokenName(l->Token());
    out += (out.empty() ? "" : " ") + (name == l->Text() ? name : name + "<" + l->Text() + ">");
  }
  return out;
}

int32_t OnlyToken(const std::string& text) {
  Zudaz_rev2a_norwLexClass lexer(*Tables().Lex);
  TLexStringConsumer input(text);
  lexer.SetConsumer(&input);
  Ref<TLexeme> l = lexer.Next();
  return lexer.Next()->Token() == ztEof && l->Text() == text ? l->Token() : 0;
}

}  // namespace

TEST(ZudazLexer, TokenStreams) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      // Numbers: a point makes a real, an exponent only follows the point.
      {"1..5", "REAL_LITERAL<1.> REAL_LITERAL<.5>"},
      {"1 .. 5", "INTEGER_LITERAL<1> .. INTEGER_LITERAL<5>"},
      {"12 1. 1.5 .5 1.5e-3 .5E+10 1.e5 2.0E7", "INTEGER_LITERAL<12> REAL_LITERAL<1.> REAL_LITERAL<1.5> "
                                                "REAL_LITERAL<.5> REAL_LITERAL<1.5e-3> REAL_LITERAL<.5E+10> "
                                                "REAL_LITERAL<1.e5> REAL_LITERAL<2.0E7>"},
      {"1e5", "INTEGER_LITERAL<1> ID<e5>"},
      {"1.5e 1.5e+", "REAL_LITERAL<1.5> ID<e> REAL_LITERAL<1.5> ID<e> PLUS<+>"},
      // An exponent of its own beats the identifier e and a subtraction.
      {"x - e-1", "ID<x> MINUS<-> EXPONENT<e-1>"},
      {"E+5 e-x ae-1", "EXPONENT<E+5> ID<e> MINUS<-> ID<x> ID<ae> MINUS<-> INTEGER_LITERAL<1>"},
      // Identifiers: a single "_" between letters or digits.
      {"a_b A1_2b x9 set self", "ID<a_b> ID<A1_2b> ID<x9> ID<set> ID<self>"},
      {"a.b::C", "ID<a> . ID<b> :: ID<C>"},
      {"::: : :", ":: : : :"},
      // Operators and their second spellings.
      {"*| * | *", "XOR<*|> TIMES<*> | TIMES<*>"},
      {"! != & <> <= < >= > = -> - + /", "NOT<!> NEQ<!=> AND<&> NEQ<<>> LEQ<<=> LT<<> GEQ<>=> GT<>> EQUAL<=> "
                                         "ARROW<->> MINUS<-> PLUS<+> DIVIDE</>"},
      {"[# [ # ] { } ( ) , ; |", "PRAGMA<[#> [ # ] { } ( ) , ; |"},
      // Strings close with their own quote on their own line.
      {"\"a'b\" 'c\"d' \"\" '' \"x\\ny\"", "STRING_LITERAL<\"a'b\"> STRING_LITERAL<'c\"d'> STRING_LITERAL<\"\"> "
                                            "STRING_LITERAL<''> STRING_LITERAL<\"x\\ny\">"},
      // White space and comments reach no one; block comments do not nest.
      {" \t\f\r\n a -- rest of line *| \n b", "ID<a> ID<b>"},
      {"a-->b", "ID<a>"},
      {"/* a /* b */ c */", "ID<c> TIMES<*> DIVIDE</>"},
      {"/* ** * / \n -- */x/**/y", "ID<x> ID<y>"},
      {"a /* never closed\n b", "ID<a>"},
  };
  for (const Case& c : cases) EXPECT_EQ(Stream(c.text), c.tokens) << c.text;
}

TEST(ZudazLexer, KeywordsOnlyInTheirOwnCapitalisations) {
  struct Keyword {
    int32_t token;
    std::set<std::string> spellings;
  } keywords[] = {
      {ztBag, {"Bag"}},
      {ztEnum, {"Enum"}},
      {ztSequence, {"Sequence"}},
      {ztSet, {"Set"}},
      {ztSelf, {"Self"}},
      {ztTuple, {"Tuple"}},
      {ztAnd, {"and"}},
      {ztDef, {"def", "Def"}},
      {ztFactory, {"factory"}},
      {ztFalse, {"false", "False"}},
      {ztIntDiv, {"div"}},
      {ztIterate, {"iterate"}},
      {ztJoin, {"join"}},
      {ztMax, {"max"}},
      {ztMin, {"min"}},
      {ztMod, {"mod"}},
      {ztNot, {"not"}},
      {ztOr, {"or"}},
      {ztTrue, {"true", "True"}},
      {ztUnknown, {"unknown", "Unknown"}},
      {ztXor, {"xor"}},
      {ztContext, {"context", "Context"}},
      {ztElse, {"else"}},
      {ztEndPackage, {"endpackage", "endPackage", "EndPackage"}},
      {ztClass, {"class", "Class"}},
      {ztExtends, {"extends"}},
      {ztEndIf, {"endif"}},
      {ztImports, {"imports", "Imports"}},
      {ztIf, {"if", "If"}},
      {ztLet, {"let", "Let"}},
      {ztPackage, {"package", "Package"}},
      {ztThen, {"then"}},
      {ztIn, {"in"}},
      {ztNull, {"null"}},
  };
  auto lower = [](std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  for (const Keyword& k : keywords) {
    const std::string base = lower(*k.spellings.begin());
    // Every capitalisation of the first letter and of the word: the listed
    // ones are the keyword, the others identifiers, as are longer words.
    std::set<std::string> variants = k.spellings;
    std::string upper = base, first = base;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
    variants.insert({base, upper, first});
    for (const std::string& s : k.spellings) {
      std::string inner = s;
      inner.back() = static_cast<char>(std::toupper(static_cast<unsigned char>(inner.back())));
      variants.insert(inner);
    }
    for (const std::string& v : variants) {
      const int32_t expected = k.spellings.count(v) ? k.token : ztId;
      EXPECT_EQ(OnlyToken(v), expected) << v;
      EXPECT_EQ(OnlyToken(v + "x"), ztId) << v;
      EXPECT_EQ(OnlyToken(v + "_1"), ztId) << v;
    }
  }
  // There is no implies keyword.
  EXPECT_EQ(OnlyToken("implies"), ztId);
}

TEST(ZudazLexer, InvalidTokensStopAtTheirFirstByte) {
  struct Case {
    std::string text;
    std::string reported;  // what the error hook got, "text@line,offset"
  } cases[] = {
      {"a_", "_@1,1"},
      {"a__b", "_@1,1"},
      {"x\vy", "\v@1,1"},
      {"ok\n  $", "$@2,3"},
      {"%", "%@1,0"},
      {"?", "?@1,0"},
      {"@", "@@1,0"},
      {"\\", "\\@1,0"},
      {"^", "^@1,0"},
      {"`", "`@1,0"},
      {"~", "~@1,0"},
      {"_a", "_@1,0"},
      {std::string("a\0", 2), std::string("\0@1,1", 5)},
      {"\x7f", "\x7f@1,0"},
      {"\xe9t\xe9", "\xe9@1,0"},
      // An unterminated string, or one broken by a line end, is invalid at its quote.
      {"x = \"abc", "\"abc@1,4"},
      {"'ab\ncd'", "'ab@1,0"},
      {"\"ab\rc\"", "\"ab@1,0"},
      {"'ab\"", "'ab\"@1,0"},
  };
  for (const Case& c : cases) {
    zudaz_test::TReportingLexer lexer(*Tables().Lex);
    TLexStringConsumer input(c.text);
    lexer.SetConsumer(&input);
    const std::string message = Raised([&] {
      while (lexer.Next()->Token() != ztEof) {
      }
    });
    ASSERT_EQ(lexer.reported.size(), 1u) << c.text;
    EXPECT_EQ(lexer.reported[0], c.reported) << c.text;
    const size_t at = c.reported.rfind('@'), comma = c.reported.rfind(',');
    EXPECT_EQ(message, "ZLex0105e: Invalid token, Line " + c.reported.substr(at + 1, comma - at - 1) + ", Offset " +
                           c.reported.substr(comma + 1) + ", " + c.reported.substr(0, at))
        << c.text;
  }
}

TEST(ZudazLexer, TableProducesEveryTokenButDecimalLiteral) {
  const TLexTable& table = *Tables().Lex;
  ASSERT_EQ(table.ListCount(), 2);
  std::set<int32_t> main, comment;
  for (int32_t list = 0; list < 2; ++list)
    for (int32_t s = 0; s < table.StateCount(list); ++s)
      if (table.Flags(list, s) & grammar_format::kStateAccepting) (list ? comment : main).insert(table.Token(list, s));
  std::set<int32_t> expected;
  for (int32_t t = 51; t <= ztNull; ++t)
    if (t != ztDecimalLiteral) expected.insert(t);
  EXPECT_EQ(main, expected);
  EXPECT_EQ(comment, (std::set<int32_t>{120, 121, 122}));
}

TEST(ZudazLexer, PositionsAcrossComments) {
  Zudaz_rev2a_norwLexClass lexer(*Tables().Lex);
  TLexStringConsumer input("ab /* x\n */ y\n\t-- c\nz");
  lexer.SetConsumer(&input);
  std::vector<std::string> seen;
  for (Ref<TLexeme> l = lexer.Next(); l->Token() != ztEof; l = lexer.Next())
    seen.push_back(l->Text() + "@" + std::to_string(l->Line()) + "," + std::to_string(l->Offset()));
  EXPECT_EQ(seen, (std::vector<std::string>{"ab@1,0", "y@2,5", "z@4,1"}));
  // After an unclosed comment the input ends in the comment list.
  TLexStringConsumer open("x /* y");
  lexer.SetConsumer(&open);
  EXPECT_EQ(lexer.Next()->Token(), ztId);
  Ref<TLexeme> end = lexer.Next();
  EXPECT_EQ(end->Token(), ztEof);
  EXPECT_EQ(end->Text(), "eof");
  EXPECT_EQ(lexer.ExpressionList(), 1);
}

TEST(ZudazLexer, TokenNames) {
  Zudaz_rev2a_norwLexClass lexer(*Tables().Lex);
  struct Case {
    int32_t token;
    const char* name;
  } cases[] = {
      {ztEof, "eof"},          {ztError, "%error"},          {ztColon, ":"},
      {ztBar, "|"},            {ztSemicolon, ";"},           {ztDecimalLiteral, "DECIMAL_LITERAL"},
      {ztExponent, "EXPONENT"}, {ztId, "ID"},                {ztPragma, "PRAGMA"},
      {ztXor, "XOR"},          {ztEndPackage, "ENDPACKAGE"}, {ztNull, "NULL"},
      // Discarded lexemes and ids outside the table have no name.
      {51, "Token Not Found"}, {53, "Token Not Found"},      {120, "Token Not Found"},
      {122, "Token Not Found"}, {-3, "Token Not Found"},     {0, "Token Not Found"},
  };
  for (const Case& c : cases) EXPECT_EQ(lexer.TokenName(c.token), c.name) << c.token;
  // Every id the parser can see has its own name.
  std::set<std::string> names;
  for (int32_t t = ztColon; t <= ztNull; ++t) names.insert(lexer.TokenName(t));
  EXPECT_EQ(names.size(), static_cast<size_t>(ztNull - ztColon + 1));
  EXPECT_EQ(names.count("Token Not Found"), 0u);
}
