// The text of units as a units-language expression that reads back, the
// exact decimal scales behind it, and comparisons that refuse NaN.
#include <limits>

#include "zudaz/units/tests/units_test.h"

using namespace units_test;

namespace {

Ref<IZudazMeasureUnits> Product(const char* a, const char* b) { return Units(a)->Multiply(Units(b).get()); }
Ref<IZudazMeasureUnits> Quotient(const char* a, const char* b) { return Units(a)->Divide(Units(b).get()); }

// Units that products and quotients make have no name: their text must read
// back as the very units object that interning them gives.
TEST(UnitsText, ComputedUnitsReadBackFromTheirText) {
  struct Case {
    const char* what;
    Ref<IZudazMeasureUnits> units;
    const char* text;
  };
  const Case cases[] = {
      {"mg/kg", Quotient("mg", "kg"), "10^-6"},
      {"kg/m^2", Quotient("kg", "m^2"), "kg.m^-2"},
      {"mm.s", Product("mm", "s"), "10^-3.m.s"},
      {"mg/h", Quotient("mg", "h"), nullptr},  // a mantissa of 21 digits: 1/36
      {"mmol/L:Na . L", Product("mmol/L:Na", "L"), "2298976928/10^14.kg:Na"},
      {"cells/m", Quotient("Bethesda Unit", "m"), "\"Bethesda Unit\".m^-1"},
      {"inch^3", Units("inch")->Power(3), "16387064/10^12.m^3"},
      {"sqrt(m^2/h^2)", Units("m^2")->Divide(Units("h")->Power(2).get())->Sqrt(), nullptr},
      {"sqrt(km.m)", Product("km", "m")->Sqrt(), nullptr},
  };
  for (const Case& c : cases) {
    Ref<IZudazMeasureUnits> interned = InternZudazUnits(c.units.get());
    const std::string text = interned->GetDisplayName();
    SCOPED_TRACE(std::string(c.what) + " written as \"" + text + "\"");
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
    EXPECT_EQ(ReadZudazUnits(text).get(), interned.get());
  }
}

TEST(UnitsText, NamesAndTextsThatAreNoExpression) {
  // A registered name is itself, a new name a base unit of its own.
  EXPECT_EQ(ReadZudazUnits("mg/dL").get(), Units("mg/dL").get());
  const std::string tablets = Unique("$tablets");
  Ref<IZudazMeasureUnits> made = ReadZudazUnits(tablets);
  ASSERT_EQ(made->Count(), 1u);
  EXPECT_EQ(made->GetBaseUnit(0)->GetName(), tablets);
  // An expression of known names: units equal to those already registered,
  // else new ones under the text as written ("mg/g", which no other test
  // reads: the name stays registered for the rest of the process).
  Ref<IZudazMeasureUnits> perGram = ReadZudazUnits("mg/g");
  EXPECT_TRUE(perGram->Equals(Quotient("mg", "g").get()));
  EXPECT_EQ(ReadZudazUnits(" kg").get(), Units("kg").get());
  const std::string bed = Unique("$bed");
  GetZudazUnits(bed);
  Ref<IZudazMeasureUnits> perBed = ReadZudazUnits("mg/" + bed);
  EXPECT_EQ(perBed->GetDisplayName(), "mg/" + bed);
  EXPECT_TRUE(perBed->Equals(Quotient("mg", bed.c_str()).get()));
  EXPECT_EQ(InternZudazUnits(Quotient("mg", bed.c_str()).get()).get(), perBed.get());
  EXPECT_EQ(Units("kg")->GetName(), "kg");
  // A text never defines units: a second line or a definition is a name.
  const std::string defining = Unique("kg\n$defined: m");
  EXPECT_EQ(ReadZudazUnits(defining)->GetBaseUnit(0)->GetName(), defining);
  EXPECT_FALSE(FindZudazUnits(Unique("$defined")));
  const std::string substance = Unique("$S = 12");
  EXPECT_EQ(ReadZudazUnits(substance)->GetBaseUnit(0)->GetName(), substance);
}

// Decimal prefixes convert by exact powers of ten.
TEST(UnitsText, DecimalScalesConvertExactly) {
  struct Case {
    const char* from;
    long double amount;
    const char* to;
    long double expected;
  } cases[] = {
      {"g", 1000, "kg", 1},      {"mg/dL", 100, "g/L", 1}, {"mL", 1000, "L", 1},  {"ug", 1000, "mg", 1},
      {"mg", 1, "kg", 1e-6L},    {"kg", 1.5L, "g", 1500},  {"dL", 10, "L", 1},    {"ng/mL", 1000, "ug/L", 1000},
      {"mmol/L", 1000, "mol/L", 1}, {"km", 1, "mm", 1e6L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " into " + c.to);
    Ref<IZudazMeasure> from = NewZudazMeasure(c.from, c.amount), to = NewZudazMeasure(c.to, c.expected);
    EXPECT_EQ(from->Convert(Units(c.to).get())->GetValue(), c.expected);
    EXPECT_EQ(from->Compare(to.get()), 0);
    EXPECT_EQ(to->Compare(from.get()), 0);
    EXPECT_EQ(to->Subtract(from.get())->GetValue(), 0);
  }
  TUnitsScale inch = Units("inch")->GetDecimalScale();
  EXPECT_EQ(inch.Mantissa, 254);
  EXPECT_EQ(inch.Exponent, -4);
}

TEST(UnitsText, ANaNMeasureComparesInNeitherOrder) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  Ref<IZudazMeasure> undefined = NewZudazMeasure("kg", nan), five = NewZudazMeasure("kg", 5);
  EXPECT_EQ(Raised([&] { undefined->Compare(five.get()); }), "invalid use of NaN number");
  EXPECT_EQ(Raised([&] { five->Compare(undefined.get()); }), "invalid use of NaN number");
  EXPECT_EQ(Raised([&] { undefined->Compare(NewZudazMeasure("g", 5).get()); }), "invalid use of NaN number");
}

}  // namespace
