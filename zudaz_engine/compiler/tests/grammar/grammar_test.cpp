// The "Zudaz_v3" grammar: the generated parser table driven by a parser
// without actions. Every production is reduced by some sentence; operators
// group by their precedence; statements end where the grammar says.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "zudaz_engine/compiler/tests/grammar/v3_test.h"

using v3_test::ParseText;
using v3_test::TParsed;

namespace {

// Productions are numbered 1 to 185 without a gap. A change in the number of productions has to be
// made here too, and new ones need a sentence below that reduces them.
constexpr int32_t kProductions = 185;
// One message serves every syntax error and holds no position, so the tests read the place of an
// error from the recorder's errors list instead.
constexpr const char* kSyncError = "ZYacc0105e: SyncErr failed, no valid token";

// One occurrence is enough: a sentence such as "a + b * c" reduces some productions several times,
// and their order does not matter here.
bool Has(const TParsed& p, int32_t production) {
  return std::find(p.reductions.begin(), p.reductions.end(), production) != p.reductions.end();
}

}  // namespace

// Each sentence parses; together they reduce every production. The numbers
// are those the reduce actions key on.
TEST(ZudazV3Grammar, EverySentenceParsesAndEveryProductionIsReduced) {
  struct Case {
    const char* text;
    std::vector<int32_t> productions;  // reduced, among others
  } cases[] = {
      {"", {1, 2, 6, 8, 10, 148}},
      {"let a = 1 let b = 2 a + b", {13, 76, 11, 7, 9, 50, 58, 60, 62, 63, 127, 140}},
      {"context p : Integer from x", {14, 15, 12, 75, 17, 21}},
      {"let a : Set(String) = x let b : Bag(Real) = x let c : Sequence(Boolean) = x", {18, 22, 23, 24, 27, 28, 29}},
      {"let t : Tuple(a : Integer, b : p.q.r) = x", {30, 31, 32, 33, 19, 16, 38, 39, 40}},
      {"let e : Enum(red, green) = x", {34, 35, 36, 37, 20}},
      {"a and b or c xor d = e <> f < g > h <= i >= j + k - l * m / n div o mod p",
       {41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55}},
      {"- a + not b", {56, 57}},
      {"if c then 1 else 2 endif", {59, 3, 4, 5}},
      {"(a, b)", {61, 123, 124}},
      {"a.b.size() + a.m(1)(x, y)[1] + a.n()", {64, 65, 66, 69, 121, 122}},
      {"a.isTypeOf(T) and a.asType(Integer) and a.hasInterface(p.q)", {70, 71, 72, 25, 26}},
      {"c->iterate(e : Integer, acc = 0 | acc + e)", {73, 74, 77, 78, 68, 89}},
      {"c->select(x) + c->reject(e | e) + c->collect(e : T | e) + c->forAll(x)", {79, 80, 87, 88, 91, 92, 93, 94, 67}},
      {"c->exists(x) + c->flatten(x) + c->foo(x)", {90, 95, 96}},
      {"c->includesAll(a, b) + c->sortBy(a)", {97, 98, 81}},
      {"c->firstN(1) + c->lastN(1) + c->elemAt(1)", {99, 100, 101, 82}},
      {"c->size() + c->isEmpty() + c->notEmpty() + c->sum() + c->reverse() + c->min() + c->max()",
       {102, 103, 104, 105, 106, 107, 108, 83}},
      {"c->first() + c->last() + c->average() + c->stdev() + c->variance()", {109, 110, 111, 112, 113}},
      {"c->count(1) + c->includes(1) + c->including(1) + c->excluding(1)", {114, 115, 116, 117, 84}},
      {"c->intersection(d) + c->union(d)", {118, 119, 85}},
      {"c->join(a; b, c; a = b; d)", {120, 86}},
      {"Set{1, 2..3} + Bag{} + Tuple{a = 1, b : String = 'x'}",
       {125, 126, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 138, 139, 142}},
      {"2.5 + true + false + unknown", {141, 143, 144, 145}},
      {"module M { type T = Integer class A { } module N { } } method m() : void 1",
       {146, 147, 149, 150, 151, 152, 153, 154, 155, 165, 168, 182, 175, 177}},
      {"class B extends A::C { method 'm'(a : Integer, b : Set(X::Y)) : Integer { let x = 1 x } "
       "property p : String = m property q : Real } class Integer { } class Set { }",
       {156, 157, 158, 161, 162, 163, 164, 166, 167, 169, 170, 171, 172, 173, 174, 176, 178, 179, 180, 181, 183,
        184, 185, 159, 160}},
  };
  // Collects what the parser really reduced over all sentences, not what the cases list, so a
  // production missing from the lists still counts once some sentence reaches it.
  std::set<int32_t> reduced;
  for (const Case& c : cases) {
    // ParseText builds a new lexer and recorder for each text, so no reductions carry over from
    // the sentence before.
    const TParsed p = ParseText(c.text);
    EXPECT_EQ(p.raised, "") << c.text;
    EXPECT_TRUE(p.errors.empty()) << c.text;
    // The listed numbers are a lower bound; further reductions are accepted. The message gives the
    // sentence and the number, which tells a renumbered table from a sentence that no longer
    // parses.
    for (int32_t production : c.productions) EXPECT_TRUE(Has(p, production)) << c.text << ": " << production;
    reduced.insert(p.reductions.begin(), p.reductions.end());
  }
  for (int32_t production = 1; production <= kProductions; ++production)
    EXPECT_TRUE(reduced.count(production)) << "never reduced: " << production;
  // The set is ordered, so its last element is the highest number reduced. The loop above cannot
  // notice production 186; this line does.
  EXPECT_EQ(*reduced.rbegin(), kProductions);
}

// Brackets come from the recorder, which adds them for the two-operand and prefix productions.
// Unary minus binds looser than "*" but tighter than "+": "-a*b" gives (- (a * b)), "-a+b" gives
// ((- a) + b). "not" binds tighter than "*", and operators of equal rank group from the left, so
// "1 - 2 - 3" is ((1 - 2) - 3).
TEST(ZudazV3Grammar, OperatorsGroupByPrecedence) {
  struct Case {
    const char* text;
    const char* shape;
  } cases[] = {
      {"-a*b", "(- (a * b))"},
      {"-a+b", "((- a) + b)"},
      {"a=b<c", "(a = (b < c))"},
      {"not a and b", "((not a) and b)"},
      {"not a * b", "((not a) * b)"},
      {"a or b and c", "(a or (b and c))"},
      {"a xor b or c", "((a xor b) or c)"},
      {"a = b <> c", "((a = b) <> c)"},
      {"a + b * c - d", "((a + (b * c)) - d)"},
      {"1 - 2 - 3", "((1 - 2) - 3)"},
      {"a div b mod c / d", "(((a div b) mod c) / d)"},
      {"a < b + c", "(a < (b + c))"},
      {"- - a", "(- (- a))"},
      {"-a.b(c)", "(- a . b<call>(c))"},
      {"if a then b else c endif + 1", "(if a then b else c endif + 1)"},
  };
  for (const Case& c : cases) {
    const TParsed p = ParseText(c.text);
    EXPECT_EQ(p.raised, "") << c.text;
    // The recorder sets the program's shape when it reduces production 1, so a parse that stops
    // early leaves it empty and fails here as well as above.
    EXPECT_EQ(p.shape, c.shape) << c.text;
  }
}

// A statement has no terminator: what may continue its value does.
TEST(ZudazV3Grammar, StatementsEndWhereTheirValueCannotGoOn) {
  // The shape shows where a statement ended. A name can be called, so "b (c)" is one value,
  // b<call>(c); a literal cannot, so in "1 (c)" the parenthesis starts the next statement. A minus
  // sign continues the value whatever the blanks around it: "1 -2" is the subtraction (1 - 2).
  struct Case {
    const char* text;
    const char* shape;
  } cases[] = {
      {"let a = b (c)", "let a = b<call>(c)"},
      {"let a = 1 (c)", "let a = 1 ( c )"},
      {"let a = b - c", "let a = (b - c)"},
      {"let a = b -c d", "let a = (b - c) d"},
      {"let a = 1 -2", "let a = (1 - 2)"},
      {"context a from b - c", "context a from (b - c)"},
      {"let a = x and y let b = a", "let a = (x and y) let b = a"},
      {"let a = 1 let b = 2 a + b", "let a = 1 let b = 2 (a + b)"},
      {"let a = b [1] . c -> size()", "let a = b [ 1 ] . c -> size ( )"},
  };
  for (const Case& c : cases) {
    const TParsed p = ParseText(c.text);
    EXPECT_EQ(p.raised, "") << c.text;
    EXPECT_EQ(p.shape, c.shape) << c.text;
  }
}

// No recovery: the first token without an action ends the parse.
TEST(ZudazV3Grammar, SyntaxErrorsStopAtTheOffendingToken) {
  // Lines count from 1 and offsets on the first line from 0, so in "1 2" the second number is
  // 2@1,2. A text that ends too early is reported at the end token, whose position is 0,0.
  struct Case {
    const char* text;
    const char* offending;  // "text@line,offset"
  } cases[] = {
      // Literals are primaries: no arrow after them.
      {"Set{}->size()", "->@1,5"},
      {"'it''s'", "'s'@1,4"},
      {"conclude 1", "conclude@1,0"},
      {"continue", "continue@1,0"},
      {"1 2", "2@1,2"},
      {"let 1 = 2", "1@1,4"},
      {"if a then b endif", "endif@1,12"},
      {"if a then b else c", "eof@0,0"},
      {"x->iterate(e | e)", "|@1,13"},
      {"class A { } 1 class B { }", "class@1,14"},
      {"a.b(1", "eof@0,0"},
      {"Set{1,}", "}@1,6"},
  };
  for (const Case& c : cases) {
    const TParsed p = ParseText(c.text);
    EXPECT_EQ(p.raised, kSyncError) << c.text;
    // Compares the whole list, so a second recorded error would fail too; that is how the test
    // shows that parsing does not resume after the first one.
    EXPECT_EQ(p.errors, std::vector<std::string>{c.offending}) << c.text;
  }
}
