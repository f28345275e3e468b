// Programs whose answers can be checked by hand: Sets of distinct Strings
// whose hash codes agree, Sets of equal values of every class, collections holding Integers beyond 32 bits,
// equality of collections, the type of an average.
#include <gtest/gtest.h>

#include "zudaz_engine/compiler/tests/compiler_test.h"

using namespace zudaz_compiler_test;

namespace {

struct TCase {
  const char* program;
  const char* value;
};

void ExpectValues(const TCase* cases, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const TOutcome out = Compile(cases[i].program);
    EXPECT_EQ(out.error, "") << cases[i].program;
    EXPECT_EQ(out.value, cases[i].value) << cases[i].program;
  }
}

// '102' and '110' are different texts with the same String hash code, as
// are '2823-3' and '1998-7' (two laboratory codes) and 'ab' and 'bd'. A Set
// keeps distinct values apart; a hash code is only a first filter.
TEST(SetMembership, DistinctStringsWithOneHashCodeStayDistinct) {
  const TCase cases[] = {
      {"let s = Set{'102', '110'} s->size()", "2"},
      {"let s = Set{'ab', 'bd'} s->size()", "2"},
      {"let s = Set{'2823-3', '1998-7'} s->size()", "2"},
      {"let s = Set{'102', '110'} s->includes('110')", "True"},
      {"let s = Set{'102'} s->including('110')->size()", "2"},
      {"let s = Set{'102'} s->union(Set{'110'})->size()", "2"},
      {"let s = Set{'102'} s->intersection(Set{'110'})->size()", "0"},
      {"let s = Bag{'102', '110'} s->intersection(Set{'110'})", "Set{110}"},
  };
  ExpectValues(cases, std::size(cases));
}

// Two values "=" calls equal are one element on every road through
// membership: Set literals, union, intersection, the equality of Sets and
// Bags, including and count. Times, durations, intervals, HD values and
// annotated Booleans are values; collections and tuples of them too.
TEST(SetMembership, EqualValuesOfEveryClassAreOneElement) {
  const struct {
    const char* a;
    const char* b;
  } pairs[] = {
      {"Factory.AbsoluteTime('20240101')", "Factory.AbsoluteTime('20240101')"},
      {"Factory.AbsoluteTime('202401011200+1000')", "Factory.AbsoluteTime('202401011200-0500')"},  // zones ignored
      {"Factory.Duration(2, 'hour')", "Factory.Duration(2, 'hour')"},
      {"Factory.Duration(2, 'hour')", "Factory.Duration(120, 'min')"},
      {"Factory.Duration(1, 'y')", "Factory.Duration(1, 'y')"},
      {"Factory.AbsoluteTimeInterval('20240101', '20240201')", "Factory.AbsoluteTimeInterval('20240101', '20240201')"},
      {"Factory.HD('LAB', '1.2.3', 'ISO')", "Factory.HD('LAB', '1.2.3', 'ISO')"},
      {"Factory.AnnotatedBoolean(true, 'seen')", "Factory.AnnotatedBoolean(true, 'seen')"},
      {"Sequence{Factory.AbsoluteTime('20240101')}", "Sequence{Factory.AbsoluteTime('20240101')}"},
      {"Tuple{x = Factory.Duration(2, 'hour')}", "Tuple{x = Factory.Duration(120, 'min')}"},
  };
  const TCase uses[] = {
      {"a = b", "True"},
      {"let s = Set{a, b} s->size()", "1"},
      {"let s = Set{a} s->union(Set{b})->size()", "1"},
      {"let s = Set{a} s->intersection(Set{b})->size()", "1"},
      {"let s = Set{a} let t = Set{b} s = t", "True"},
      {"let s = Bag{a, a} let t = Bag{b, b} s = t", "True"},
      {"let s = Set{a} s->including(b)->size()", "1"},
      {"let s = Bag{a, b} s->count(a)", "2"},
      {"let s = Set{a, b} s->includes(b)", "True"},
  };
  for (const auto& pair : pairs) {
    for (const TCase& use : uses) {
      const std::string program = std::string("let a = ") + pair.a + " let b = " + pair.b + " " + use.program;
      const TOutcome out = Compile(program);
      EXPECT_EQ(out.error, "") << program;
      EXPECT_EQ(out.value, use.value) << program;
    }
  }
}

// Integers are 64-bit in arithmetic; a collection holds any of them.
TEST(CollectionValues, HoldIntegersBeyond32Bits) {
  const TCase cases[] = {
      {"let s = Sequence{3000000000} s->size()", "1"},
      {"let x = 3000000000 let s = Sequence{x, 1} s->first()", "3000000000"},
      {"let s = Sequence{1, 2} s->collect(e | e * 3000000000)->last()", "6000000000"},
      {"let s = Set{4000000000, 4000000000} s->size()", "1"},
  };
  ExpectValues(cases, std::size(cases));
}

// Two collections are equal when they hold equal elements, not whenever
// they share a type.
TEST(CollectionValues, EqualityLooksAtTheElements) {
  const TCase cases[] = {
      {"let s = Sequence{3, 1, 2} s->select(e | e > 1) = s->select(e | e > 5)", "False"},
      {"let s = Sequence{3, 1, 2} s->select(e | e > 1) = s->select(e | e > 1)", "True"},
      {"let s = Sequence{3, 1, 2} s->select(e | e > 1) <> s->select(e | e > 5)", "True"},
      // Collections made by one literal in a body share its type.
      {"let s = Sequence{1, 2} let t = s->collect(e | Sequence{e}) t->first() = t->last()", "False"},
      {"let s = Sequence{1, 2, 3} let t = s->collect(e | Sequence{e}) t->count(t->first())", "1"},
      {"let s = Sequence{1, 2, 3} let t = s->collect(e | Sequence{e}) t->excluding(t->first())->size()", "2"},
  };
  ExpectValues(cases, std::size(cases));
}

// The average of Integers is a Real value; its static type says so, or a
// program the compiler accepted fails when it runs.
TEST(CollectionValues, AnAverageIsTypedAsTheValueItGives) {
  for (const char* program : {"let s = Sequence{1, 2} s->average()", "let s = Sequence{2, 4} s->stdev()",
                              "let s = Sequence{1, 2} s->variance()"}) {
    const TOutcome out = Compile(program);
    EXPECT_EQ(out.error, "") << program;
    EXPECT_EQ(out.type, "Real") << program << " gave " << out.value;
  }
  const TOutcome run = Compile("let s = Sequence{1, 2} s->average() div 1");
  EXPECT_EQ(run.value.find("EIntfCastError"), std::string::npos) << run.value;
}

}  // namespace
