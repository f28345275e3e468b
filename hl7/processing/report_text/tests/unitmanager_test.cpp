// The unit-name normaliser: listed pairs either way round, case and blanks,
// preferred spellings (the first of two equal names wins) and unit names.
#include <gtest/gtest.h>

#include "hl7/processing/report_text/unitmanager.h"

TEST(UnitManagerTest, SameUnitsTakesListedPairsEitherWay) {
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"10*9/L", "X10*9/L", true},        // a listed pair
      {"x10*9/l", "10*9/l", true},        // the other way round, any case
      {" mmol/L ", "MMOL/l", true},       // the same text once trimmed
      {"thousand/ul", "x10*9/L", true},
      {"femto l", "fl", true},
      {"thousand/ul", "x10", false},      // both prefer 10^9/L, but no pair lists them together
      {"10^9/L", "10*9/L", false},
      {" 10*9/L", "X10*9/L", false},      // pairs are looked up untrimmed
      {"mg", "g", false},
  };
  Ref<IUnitManager> units = GetUnitManager();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(units->SameUnits(c.a, c.b), c.same);
    EXPECT_EQ(units->SameUnits(c.b, c.a), c.same);
  }
}

TEST(UnitManagerTest, PreferredSpellingsAndNames) {
  Ref<IUnitManager> units = GetUnitManager();
  EXPECT_EQ(units.get(), GetUnitManager().get());
  const struct {
    const char* unit;
    const char* preferred;
  } spellings[] = {
      {"x10*9/l", "10^9/L"}, {"X10", "10^9/L"},  // the first X10 entry wins
      {"x10^12/L", "10^12/L"}, {"femtoL", "fL"}, {"mmol/L", "mmol/L"},  // unchanged without an entry
      {" X10", " X10"},
  };
  for (const auto& c : spellings) EXPECT_EQ(units->PreferredUnit(c.unit), c.preferred) << c.unit;

  const struct {
    const char* unit;
    const char* numerator;
    const char* denominator;
  } splits[] = {
      {"kg/d", "Kilograms", "Days"},
      {"ml/min", "MilliLitres", "MIN"},
      {"l/m", "Litres", "Months"},  // the first M entry
      {" gm / hr ", "Grams", "Hours"},
      {"mmol", "MMOL", ""},
      {"ug/l/day", "UG", "L/DAY"},
      {"", "", ""},
  };
  for (const auto& c : splits) {
    std::string numerator, denominator;
    units->SplitUnitNames(c.unit, numerator, denominator);
    EXPECT_EQ(numerator, c.numerator) << c.unit;
    EXPECT_EQ(denominator, c.denominator) << c.unit;
  }
}
