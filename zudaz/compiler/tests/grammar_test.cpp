// The ZUDAZ 1.1 grammar: the generated parser table driven through
// TGenericParser by a parser without actions, on programs and package texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "zudaz/compiler/tests/zudaz_test.h"

using zudaz_test::NewParser;
using zudaz_test::Raised;
using zudaz_test::Recorder;
using zudaz_test::Tables;

namespace {

// True when wanted occurs in seen in this order (not necessarily adjacent).
bool InOrder(const std::vector<int32_t>& seen, const std::vector<int32_t>& wanted) {
  auto at = seen.begin();
  for (int32_t w : wanted) {
    at = std::find(at, seen.end(), w);
    if (at == seen.end()) return false;
    ++at;
  }
  return true;
}

}  // namespace

TEST(ZudazGrammar, AcceptsProgramsAndPackageTexts) {
  const char* accepted[] = {
      "1",
      "x",
      "let x : Integer = 1 in x",
      "Let x : Integer = 1 let y : Real = 2.5 x + y",
      "let x : Integer = 1 not x",
      "let x : Integer = 1 in -2",
      "let x : Integer = 1 in (a + b)",
      "let x : Set(Integer) = Set{1 .. 5, 7} x->size()",
      "let t : Tuple(a : Integer, b : String) = Tuple{a = 1, b : String = 'x'} t.a",
      "let e : Enum(red, 'dark blue') = #red e",
      "let q : a.b::C = null q",
      "let q : P::Q::R = null in q",
      "let s : Sequence = Sequence{} s",
      "imports Base, Extra let x : Integer = 1",
      "imports Base in 1",
      "if c then 1 else 2 endif",
      "if Then then set else self.THEN endif",
      "If c then let y : Integer = 1 y * 2 else let z : Integer = 2 in -z endif",
      "Sequence{1, 2}->size()",
      "{1, 2}->includes(1)",
      "Bag{}->isEmpty()",
      "x->select(e | e > 1)",
      "x->select(e : Integer | e > 1)",
      "x->iterate(e; acc : Integer = 0 | acc + e)",
      "x->iterate(e : Integer; acc : Integer = 0 | acc + e)",
      "x->min() max x->max(1, 2)",
      "x->join(a; b, c; a.id = b.id; d)",
      "x->join(; ; true; )",
      "Self.age > 18 and factory.make(1)[2].name <> 'x'",
      "a.b(c)(d)[e, f].g",
      "true or False xor unknown *| Unknown & null",
      "!a != b",
      "1 div 2 mod 3 / 4 * 5 min 6",
      "- + - a",
      "context Patient",
      "context Patient def: age : Integer = 5 def: f(a : Integer, b : String) : Boolean = a > 1",
      "Context p : Set(Patient) def: 'label'() : String = let s : String = 'x' s",
      "context 'p' : Sequence(Set(h.Patient)) def: n : Integer = 1 in n",
      "package P class A endpackage",
      "package P.Q imports Base class A extends B x : Integer = 1 f(a : Integer, b : String) : String "
      "\"g\" : Sequence(A) = Sequence{} h() : Set(A) class C = D class E Enum(a, 'b') "
      "class \"Q\" class Tuple class Set(A) = L(A) package R context A def: y : Integer = 1 endPackage "
      "EndPackage",
      "package P class A n : String = [# Native] m : String = [# Web 'a', 'b'] endpackage x",
      "package P class A endpackage package Q class B endpackage in 1",
  };
  Ref<TGenericParser> p = NewParser();
  for (const char* text : accepted) {
    EXPECT_TRUE(p->ParseString(text)) << text;
    EXPECT_EQ(Recorder(*p).errors, std::vector<std::string>{}) << text;
  }
}

TEST(ZudazGrammar, RejectsAtTheOffendingToken) {
  struct Case {
    const char* text;
    const char* error;  // "text@line,offset" of the one syntax error
  } cases[] = {
      {"", "eof@0,0"},
      {"1 2", "2@1,2"},
      {"let x = 5", "=@1,6"},
      {"let x : Integer = 1 (a + b)", "(@1,20"},
      {"let x : Integer = 1 in (a) (b)", "(@1,27"},
      {"x - e-1", "e-1@1,4"},
      {"E+5", "E+5@1,0"},
      {"a * | b", "|@1,4"},
      {"if c then 1 endif", "endif@1,12"},
      {"if c then 1 else 2", "eof@0,0"},
      {"if c then 1 else 2 endif endif", "endif@1,25"},
      {"package P endpackage", "endpackage@1,10"},
      {"package P\n  ENDPACKAGE", "ENDPACKAGE@2,3"},
      {"package P class A", "eof@0,0"},
      {"let x : Integer = 1 in", "eof@0,0"},
      {"let x : Integer = 1 2 3", "3@1,22"},
      {"x->select(e : Integer)", ")@1,21"},
      {"x->iterate(e | e)", "|@1,13"},
      {"1 .. 5", "..@1,2"},
      {"Set{1..5}", ".5@1,6"},
      {"context P def x : Integer = 1", "x@1,14"},
      {"set{1}", "{@1,3"},
      {"a = = b", "=@1,4"},
      {"x implies y", "implies@1,2"},
  };
  Ref<TGenericParser> p = NewParser();
  for (const Case& c : cases) {
    EXPECT_FALSE(p->ParseString(c.text)) << c.text;
    EXPECT_EQ(Recorder(*p).errors, std::vector<std::string>{c.error}) << c.text;
  }
}

TEST(ZudazGrammar, PrecedenceAndAssociativity) {
  struct Case {
    const char* text;
    const char* shape;
    std::vector<int32_t> productions;  // reduced in this order
  } cases[] = {
      {"a < b = c", "((a < b) = c)", {89, 87}},
      {"a = b <> c >= d", "(((a = b) <> c) >= d)", {87, 88, 92}},
      {"not a = b", "((not a) = b)", {105, 87}},
      {"!a & b", "((! a) & b)", {105, 85}},
      {"-a * b", "((- a) * b)", {106, 97}},
      {"- - a", "(- (- a))", {106, 106}},
      {"a - b - c", "((a - b) - c)", {94, 94}},
      {"a + b * c", "(a + (b * c))", {97, 95}},
      {"a max b min c div d", "(((a max b) min c) div d)", {99, 100, 101}},
      {"a or b and c", "(a or (b and c))", {85, 82}},
      {"a xor b or c", "((a xor b) or c)", {83, 82}},
      {"a *| b & c = d + e", "(a *| (b & (c = (d + e))))", {95, 87, 85, 83}},
      {"a.b->c(x)", "a . b -> c ( x )", {144, 141, 153, 147}},
      // After let definitions the same levels, in the final-expression forms.
      {"let x : Integer = 1 a - b - c", "(let x : Integer = 1) ((a - b) - c)", {22, 126, 126, 9}},
      {"let x : Integer = 1 not a = b < c", "(let x : Integer = 1) (((not a) = b) < c)", {137, 119, 121}},
      {"let x : Integer = 1 a or b and c", "(let x : Integer = 1) (a or (b and c))", {85, 114}},
      // A value followed by "-2" is one subtraction; no final expression.
      {"let x : Integer = 1 -2", "(let x : Integer = (1 - 2))", {94, 22, 8, 5, 9}},
      {"let x : Integer = 1 in -2", "(let x : Integer = 1) (in (- 2))", {22, 106, 6, 9}},
      {"let q : a.b::C = c q", "(let q : a . b :: C = c) q", {79, 78, 75, 79, 76, 74, 20}},
  };
  Ref<TGenericParser> p = NewParser();
  for (const Case& c : cases) {
    ASSERT_TRUE(p->ParseString(c.text)) << c.text;
    EXPECT_EQ(Recorder(*p).shape, c.shape) << c.text;
    EXPECT_TRUE(InOrder(Recorder(*p).reductions, c.productions)) << c.text;
    EXPECT_EQ(Recorder(*p).reductions.back(), 1) << c.text;
  }
}

TEST(ZudazGrammar, FirstSyntaxErrorEndsTheParse) {
  Ref<TGenericParser> p = NewParser();
  // Everything after the first error is skipped: no second report, no
  // exception, and the error production closes the parse.
  EXPECT_FALSE(p->ParseString("1 2 ) ( let = endif\n 3 4"));
  EXPECT_EQ(Recorder(*p).errors, std::vector<std::string>{"2@1,2"});
  EXPECT_EQ(Recorder(*p).reductions.back(), 2);
  // An invalid token after the syntax error still stops the lexer.
  EXPECT_EQ(Raised([&] { p->ParseString("1 2 $"); }), "ZLex0105e: Invalid token, Line 1, Offset 4, $");
  // The parser is reset for the next parse.
  EXPECT_TRUE(p->ParseString("3"));
  EXPECT_EQ(Recorder(*p).errors, std::vector<std::string>{});
}

TEST(ZudazGrammar, TableShape) {
  const TYaccTable& t = *Tables().Yacc;
  EXPECT_EQ(t.ProductionCount(), 238);
  EXPECT_EQ(t.StateCount(), 400);
  EXPECT_EQ(t.ConflictListCount(), 0);
  EXPECT_EQ(t.Lhs(0), 0);
  EXPECT_EQ(t.RhsLength(0), 2);
  // Lengths of a few productions fix the numbering: 26 (if), 176 (the
  // operation definition), 229 (join) and the empty 8 and 235.
  EXPECT_EQ(t.RhsLength(26), 7);
  EXPECT_EQ(t.RhsLength(176), 10);
  EXPECT_EQ(t.RhsLength(229), 10);
  EXPECT_EQ(t.RhsLength(8), 0);
  EXPECT_EQ(t.RhsLength(235), 0);
  EXPECT_EQ(t.Lhs(1), t.Lhs(2));
  EXPECT_EQ(t.Lhs(234), t.Lhs(235));
  // One error entry, in state 0; its target reduces production 2 on end of
  // input and on nothing else.
  for (int32_t s = 0; s < t.StateCount(); ++s) EXPECT_EQ(t.ErrorState(s) >= 0, s == 0) << s;
  const int32_t target = t.ErrorState(0);
  ASSERT_GE(target, 0);
  EXPECT_EQ(t.Action(target, ztEof), grammar_format::kActionReduce | 2u);
  for (int32_t token = ztColon; token <= ztNull; ++token) EXPECT_EQ(t.Action(target, token), 0u) << token;
}

TEST(ZudazGrammar, TokensNoProductionTakes) {
  // DECIMAL_LITERAL and EXPONENT are terminals of the table that no state
  // shifts; the other ids are each taken somewhere.
  const TYaccTable& t = *Tables().Yacc;
  for (int32_t token = ztColon; token <= ztNull; ++token) {
    bool shifted = false;
    for (int32_t s = 0; s < t.StateCount() && !shifted; ++s)
      shifted = (t.Action(s, token) & grammar_format::kActionShift) != 0;
    EXPECT_EQ(shifted, token != ztDecimalLiteral && token != ztExponent) << token;
  }
}
