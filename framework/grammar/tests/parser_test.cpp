#include <gtest/gtest.h>

#include "framework/grammar/tests/calc.h"

namespace {

Ref<TGenericParser> Calc() {
  return new TGenericParser("Calc", LexerClassOf<TCalcLexer>(), YaccClassOf<TCalcParser>());
}
TCalcParser& CalcOf(TGenericParser& p) { return *static_cast<TCalcParser*>(p.GetParser()); }

}  // namespace

TEST(GenericParser, ReductionsArriveInOrderWithProductionNumbers) {
  auto p = Calc();
  ASSERT_TRUE(p->ParseString("1 + 2 * 3;"));
  EXPECT_EQ(CalcOf(*p).reductions, (std::vector<int32_t>{14, 14, 14, 8, 6, 4, 3, 1}));
  EXPECT_EQ(CalcOf(*p).result, 7u);
}
