/*
 * Checks ratio values from three sides: comparisons, the parts with the value and text derived
 * from them, and the type a ratio reports. The helpers build whole, undefined and half-filled
 * ratios, and the comparison table turns the Boolean answers into short texts, so that undefined
 * ("U") stays distinct from "False". The last test reaches the same parts by property name,
 * through a type it builds itself, and then reads one back through the typed getter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "zudaz_engine/datatypes/ratios.h"
#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using namespace ZudazDatatypes;
using Ratios = EngineTest;

// The separator stands last here so that it can have a default, while CreateFromParts takes it
// first.
Ref<IOCLRatio> R(long double n, long double d, const char* separator = ":") {
  return TOCLRatio::CreateFromParts(separator, n, d);
}
Ref<IOCLRatio> UndefinedRatio() { return Zudaz::TOCLAny::CreateUndefined<TOCLRatio>(); }
// A ratio with a numerator and no denominator.
Ref<IOCLRatio> Partial() {
  // Only the numerator is set, so the quotient has no value and comparisons with this ratio give
  // "U".
  Ref<IOCLRatio> r(new TOCLRatio);
  r->SetNumerator(As<IOCLReal>(Real(1)));
  return r;
}

// Equals and NotEquals are not opposites here: Equals looks for a Real and NotEquals for a ratio,
// and an operand of the other kind gives "False" from both. So 1:2 against 1:2 is "False" for
// Equals and for NotEquals alike.
TEST_F(Ratios, ComparisonTable) {
  using Run = std::function<Ref<IOCLBoolean>()>;
  // The rows hold lambdas, not results, so a comparison runs only when the loop reaches its row
  // and a failure is reported with that row's text.
  const struct {
    const char* what;
    Run run;
    const char* expected;
  } cases[] = {
      {"equals its value as a Real", [] { return R(1, 2)->Equals(Real(0.5L)); }, "True"},
      {"not another Real", [] { return R(1, 2)->Equals(Real(0.25L)); }, "False"},
      {"Equals takes no ratio", [] { return R(1, 2)->Equals(R(1, 2)); }, "False"},
      {"NotEquals takes a ratio", [] { return R(1, 2)->NotEquals(R(1, 2)); }, "False"},
      {"NotEquals of different values", [] { return R(1, 2)->NotEquals(R(2, 3)); }, "True"},
      {"NotEquals takes no Real", [] { return R(1, 2)->NotEquals(Real(3)); }, "False"},
      {"less than", [] { return R(1, 2)->LessThan(R(2, 3)); }, "True"},
      {"not greater", [] { return R(1, 2)->GreaterThan(R(2, 3)); }, "False"},
      {"at or above an equal value", [] { return R(2, 4)->GreaterOrEqual(R(1, 2)); }, "True"},
      {"at or below", [] { return R(3, 4)->LessOrEqual(R(1, 2)); }, "False"},
      {"undefined ratio", [] { return UndefinedRatio()->LessThan(R(1, 2)); }, "U"},
      {"undefined argument", [] { return R(1, 2)->Equals(Zudaz::TOCLAny::CreateUndefined<TOCLReal>()); }, "U"},
      // A ratio without a value (a part absent, a zero denominator) is an
      // undefined operand, on either side.
      {"no value equals no Real", [] { return Partial()->Equals(Real(0.5L)); }, "U"},
      {"no value is not unequal", [] { return R(1, 0)->NotEquals(R(1, 2)); }, "U"},
      {"nothing is unequal to no value", [] { return R(1, 2)->NotEquals(Partial()); }, "U"},
      {"no value is not less", [] { return Partial()->LessThan(R(1, 2)); }, "U"},
      {"nothing is above no value", [] { return R(1, 2)->GreaterThan(R(1, 0)); }, "U"},
      {"an interval of ratios", [] {
         // 1:2 is 0.5 and the interval ends at 1:4, which is 0.25, so the ratio lies above the
         // whole interval.
         return R(1, 2)->GreaterThan(TOCLInterval::CreateWithLimits<TOCLRatioInterval>(R(1, 8), R(1, 4), true));
       }, "True"},
  };
  for (const auto& c : cases) EXPECT_EQ(BoolText(c.run()), c.expected) << c.what;
  // A plain number is not ordered against a ratio.
  EXPECT_THROW(R(1, 2)->GreaterThan(Real(0.1L)), Exception);
}

TEST_F(Ratios, PartsValueAndText) {
  // The cast lets both sides be compared as double; 0.5 has an exact binary form, so no tolerance
  // is needed.
  EXPECT_EQ(static_cast<double>(R(1, 2)->RatioValue()), 0.5);
  EXPECT_EQ(R(1, 2)->get_value()->AsString(), Sep("0.5"));
  EXPECT_EQ(R(1, 2, "")->GetSeparator()->AsString(), ":");
  EXPECT_EQ(R(3, 4, "/")->AsString(), "3/4");
  EXPECT_EQ(UndefinedRatio()->AsString(), "<unDefined>");
  Ref<IOCLRatio> partial(new TOCLRatio);
  partial->SetNumerator(As<IOCLReal>(Real(1)));
  // NaN is unequal even to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(partial->RatioValue()));
  EXPECT_TRUE(partial->get_value()->IsUndefined());
  // A getter for an absent part answers an undefined object and not a null reference, so callers
  // can go on to call methods on it.
  EXPECT_TRUE(partial->GetDenominator()->IsUndefined());
  EXPECT_TRUE(partial->GetSeparator()->IsUndefined());
  EXPECT_TRUE(R(1, 0)->get_value()->IsUndefined());
  {
    // Where an undefined Real reads as 0, a quotient without a value is
    // still no value rather than 0.
    TVersionScope lenient(1);
    EXPECT_TRUE(std::isnan(R(1, 0)->RatioValue()));
    // The ratio starts out as 0.5 and loses its numerator afterwards, so the quotient has to
    // follow the current parts and not a value kept from creation.
    Ref<IOCLRatio> undefinedPart = R(1, 2);
    undefinedPart->SetNumerator(Zudaz::TOCLAny::CreateUndefined<TOCLReal>());
    EXPECT_TRUE(std::isnan(undefinedPart->RatioValue()));
  }
  EXPECT_TRUE(UndefinedRatio()->numerator()->IsUndefined());
  // The parts are held, not copied.
  Ref<IOCLReal> n = As<IOCLReal>(Real(7));
  partial->SetNumerator(n);
  // Comparing the pointers shows it is the same object; an equal copy would fail here.
  EXPECT_EQ(partial->GetNumerator().get(), n.get());
}

TEST_F(Ratios, DeclaredTypeAndNoRatioIntervalType) {
  Ref<IZudazType> type = ZudazTypeVariables().Ratio;
  // The assertion ends the test on a null type, which the next lines would dereference.
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetClassName(), "TOCLRatio");
  EXPECT_EQ(type->MethodCount(), 1);
  EXPECT_EQ(type->PropertyCount(), 3);
  // The value must report the very type object kept in the type variables, not merely one of the
  // same name.
  EXPECT_EQ(Ref<IOCLAny>(R(1, 2))->GetZudazType().get(), type.get());
  // The registry does not know this name, although the interval value below reports it as its type
  // name.
  EXPECT_THROW(ZudazRegistration::GetZudazRegistry()->Find("RatioInterval"), Exception);
  EXPECT_EQ(Ref<IOCLAny>(TOCLInterval::CreateWithLimits<TOCLRatioInterval>(R(1, 8), R(1, 4), true))->GetTypeName(),
            "RatioInterval");
}

TEST_F(Ratios, PublishedPartsReadAndWriteThroughTheAccessors) {
  // The type built below keeps the address of this object, so it is static and stays valid after
  // the test returns.
  static const ZudazTypes::TZudazValueClass kClass{"TOCLRatio", &Zudaz::TOCLAny::New<TOCLRatio>};
  Ref<IZudazType> type(new TZudazType("PublishedRatio", nullptr, ZudazTypeVariables().Any, zkClass, &kClass));
  Zudaz::TOCLAny::DeclarePublishedProperties(ZudazRegistration::GetZudazRegistry(), type, "TOCLRatio",
                                             TOCLRatio::PublishedProperties());
  const struct {
    const char* name;
    const char* type;
  } expected[] = {{"Denominator", "Real"}, {"Numerator", "Real"}, {"Separator", "String"}};
  // The lookups below dereference what FindProperty returns, so a wrong count ends the test first.
  ASSERT_EQ(type->PropertyCount(), 3);
  for (const auto& e : expected) EXPECT_EQ(type->FindProperty(e.name)->GetType()->GetName(), e.type) << e.name;

  Ref<IZudazValue> v = type->CreateInstance();
  // Absent parts read as the getters' undefined substitutes.
  EXPECT_TRUE(v->ReadProperty(type->FindProperty("Numerator"))->IsUndefined());
  v->WriteProperty(type->FindProperty("Numerator"), Real(3));
  v->WriteProperty(type->FindProperty("Denominator"), Real(4));
  v->WriteProperty(type->FindProperty("Separator"), Str("/"));
  EXPECT_EQ(v->AsString(), "3/4");
  EXPECT_EQ(v->ReadProperty(type->FindProperty("Denominator"))->AsString(), "4");
  // A part of the wrong kind is refused and the part kept.
  EXPECT_THROW(v->WriteProperty(type->FindProperty("Denominator"), Str("x")), EZudazException);
  // The value is read through the typed getter this time, which shows that the refused write left
  // the ratio itself unchanged.
  EXPECT_EQ(As<IOCLRatio>(v)->GetDenominator()->AsString(), "4");
}

}  // namespace
}  // namespace zudaz_engine_test
