/*
 * Checks how durations convert, combine, compare and print, with table results reduced to text so
 * that values and raised messages can be compared the same way. The fixture declares the engine's
 * types before each test, and the lookups through type variables further down depend on that.
 * After the table of plain operations come the conversions to days and microseconds, the writing
 * of an amount that started as a shared integer, and the same operations reached through type
 * information, JSON and XML.
 */
#include <gtest/gtest.h>

#include <functional>

#include "zudaz_engine/datatypes/durations.h"
#include "zudaz_engine/datatypes/intervals.h"
#include "framework/xml/xmldoc.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using namespace ZudazDatatypes;
using Durations = EngineTest;

// The amount is 32 bits wide, so a larger one has to go in through SetAmount. Unit names match in
// any case ("HOUR" gives "hour"), but an unknown name raises here.
Ref<IOCLDuration> D(int32_t amount, const char* units) { return TOCLDuration::CreateWithAmount(amount, units); }
Ref<IOCLInteger> N(int64_t v) { return As<IOCLInteger>(Int(v)); }

// The text of the result, or the message of what it raised.
std::string Outcome(const std::function<Ref<IOCLAny>()>& f) {
  try {
    Ref<IOCLAny> v = f();
    if (!v) return "-";
    return v->IsUndefined() ? "U" : v->AsString();
  } catch (const Exception& e) {
    return e.Message();
  }
}

// The result takes the left operand's units: 30 min + 1 hour is 90 min, while 1 hour + 30 min
// stays 1 hour because the half hour is lost in conversion. Months and years convert neither to
// days nor to each other. For such a pair plus and LessThan raise, but Equals answers False, as
// for 12 m and 1 y. AmountDifference ignores units altogether, so 1 d against 3 y gives 1 - 3 =
// -2.
TEST_F(Durations, Table) {
  struct Case {
    const char* expression;
    // Deferred so that Outcome's try block also surrounds the making of the operands. D(5,
    // "hours") raises before any operation runs, and evaluated eagerly it would end the test while
    // the table is still being built.
    std::function<Ref<IOCLAny>()> run;
    const char* outcome;
  } cases[] = {
      {"90 min as hour", [] { return Ref<IOCLAny>(D(90, "min")->ConvertTo(duHour)); }, "1 hour"},
      {"1 hour as min", [] { return Ref<IOCLAny>(D(1, "hour")->ConvertTo(duMinute)); }, "60 min"},
      {"1 w cast d", [] { return Ref<IOCLAny>(D(1, "w")->cast(As<IOCLString>(Str("D")))); }, "7 d"},
      {"1 m as d", [] { return Ref<IOCLAny>(D(1, "m")->ConvertTo(duDay)); }, "cannot cast duration to different units"},
      {"1 d as y", [] { return Ref<IOCLAny>(D(1, "d")->ConvertTo(duYear)); }, "cannot cast duration to different units"},
      {"1 hour + 30 min", [] { return Ref<IOCLAny>(D(1, "hour")->plus(D(30, "min"))); }, "1 hour"},
      {"30 min + 1 hour", [] { return Ref<IOCLAny>(D(30, "min")->plus(D(1, "hour"))); }, "90 min"},
      {"2 d - 1 d", [] { return Ref<IOCLAny>(D(2, "d")->minus(D(1, "d"))); }, "1 d"},
      {"1 y + 1 m", [] { return Ref<IOCLAny>(D(1, "y")->plus(D(1, "m"))); }, "duration units are incompatible"},
      {"3 y + 2", [] { return Ref<IOCLAny>(D(3, "y")->plus(N(2))); }, "5 y"},
      {"10 d * 2", [] { return Ref<IOCLAny>(D(10, "d")->multiply(N(2))); }, "20 d"},
      {"10 d / 3", [] { return Ref<IOCLAny>(D(10, "d")->divide(N(3))); }, "3 d"},
      {"10 d / 0", [] { return Ref<IOCLAny>(D(10, "d")->divide(N(0))); }, "Division by zero"},
      {"- 5 sec", [] { return Ref<IOCLAny>(D(5, "sec")->Negate()); }, "-5 sec"},
      {"U + 1", [] { return Ref<IOCLAny>(Zudaz::TOCLAny::CreateUndefined<TOCLDuration>()->plus(N(1))); }, "U"},
      {"1 d + U", [] { return Ref<IOCLAny>(D(1, "d")->plus(Zudaz::TOCLAny::CreateUndefined<TOCLDuration>())); }, "U"},
      {"60 min = 1 hour", [] { return Ref<IOCLAny>(D(60, "min")->Equals(D(1, "hour"))); }, "True"},
      {"12 m = 1 y", [] { return Ref<IOCLAny>(D(12, "m")->Equals(D(1, "y"))); }, "False"},
      {"1 d = 1", [] { return Ref<IOCLAny>(D(1, "d")->Equals(Int(1))); }, "False"},
      {"1 y < 12 m", [] { return Ref<IOCLAny>(D(1, "y")->LessThan(D(12, "m"))); }, "duration units are not comparable"},
      {"2 y < 3 y", [] { return Ref<IOCLAny>(D(2, "y")->LessThan(D(3, "y"))); }, "True"},
      {"1 w > 6 d", [] { return Ref<IOCLAny>(D(1, "w")->GreaterThan(D(6, "d"))); }, "True"},
      {"1 d <> 24 hour", [] { return Ref<IOCLAny>(D(1, "d")->NotEquals(D(24, "hour"))); }, "False"},
      {"5 hours", [] { return Ref<IOCLAny>(D(5, "hours")); }, "invalid duration units"},
      {"5 HOUR", [] { return Ref<IOCLAny>(D(5, "HOUR")); }, "5 hour"},
      {"new", [] { return Ref<IOCLAny>(new TOCLDuration); }, "0 tick"},
      {"1 d - 3 d amounts", [] { return Ref<IOCLAny>(D(1, "d")->AmountDifference(D(3, "y"))); }, "-2"},
      {"1 d scale d", [] { return Ref<IOCLAny>(D(1, "d")->scale(As<IOCLString>(Str("d")))); },
       "TOCLDuration.scale(aunit: IOCLString): IOCLDurationInterval is not supported"},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome(c.run), c.outcome) << c.expression;
  // Converting to the units a duration already has returns the same object, not an equal copy,
  // hence the comparison of pointers.
  Ref<IOCLDuration> two = D(2, "hour");
  EXPECT_EQ(two->ConvertTo(duHour).get(), two.get());
}

TEST_F(Durations, DaysAndMicroseconds) {
  // 36 / 24 is exactly 1.5 in binary, so a plain equality check is enough.
  EXPECT_EQ(D(36, "hour")->AsDays(), 1.5);
  EXPECT_EQ(D(2, "w")->AsDays(), 14);
  EXPECT_EQ(D(3, "msec")->AsMicroseconds(), 3000);
  // Months and ticks have no fixed length in days or microseconds, so these conversions raise
  // instead of approximating.
  EXPECT_THROW(D(1, "m")->AsDays(), EZudazException);
  EXPECT_THROW(D(1, "tick")->AsMicroseconds(), EZudazException);
  // The setters below keep the unit and replace the amount: 1.5 days becomes 1.5 * 24 = 36 in
  // hours.
  Ref<IOCLDuration> h = D(0, "hour");
  h->SetAsDays(1.5);
  EXPECT_EQ(h->AsString(), "36 hour");
  h->SetAsDays(0.0625);  // 1.5 hours: halves go to the even neighbour
  EXPECT_EQ(h->AsString(), "2 hour");
  // Rounding differs between the two setters: half to even, as used for days, would turn -1.5 into
  // -2 here.
  h->SetAsMicroseconds(-5400000000);  // -1.5 hours, truncated
  EXPECT_EQ(h->AsString(), "-1 hour");
  // The product wraps in 64 bits rather than overflowing.
  Ref<IOCLDuration> w(new TOCLDuration);
  // Built step by step because 2^62 does not fit the 32-bit amount of CreateWithAmount.
  w->SetUnitKind(duWeek);
  w->SetAmount(N(int64_t{1} << 62));
  // A week has 604800000000 microseconds. The expected value is computed in unsigned arithmetic,
  // where wrapping is well defined; the factor is divisible by 4, so the product is a multiple of
  // 2^64 and wraps to 0.
  EXPECT_EQ(w->AsMicroseconds(), static_cast<int64_t>((uint64_t{1} << 62) * 604800000000ull));
}

TEST_F(Durations, SetAsDaysLeavesASharedIntegerAlone) {
  // The global zero is one object handed to many users. The setters must give the duration a new
  // amount instead of writing into this one, or zero would change for everyone holding it.
  Ref<IOCLInteger> zero = Zudaz::GetZudazGlobals()->GetZero();
  Ref<IOCLDuration> d(new TOCLDuration);
  d->SetUnitKind(duDay);
  d->SetAmount(zero);
  d->SetAsDays(3);
  // Replaces the 3 days set just before: 86400000000 microseconds are one day.
  d->SetAsMicroseconds(86400000000);
  EXPECT_EQ(zero->AsInt64(), 0);
  EXPECT_EQ(d->AsString(), "1 d");
}

TEST_F(Durations, MembersAndForms) {
  Ref<IZudazType> type = ZudazTypeVariables().Duration;
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetClassName(), "TOCLDuration");
  // The counts pin the published members, so adding or removing one means changing the number
  // here.
  EXPECT_EQ(type->MethodCount(), 16);
  EXPECT_EQ(type->PropertyCount(), 2);
  // A Real argument is rounded half to even first.
  Ref<IZudazMethod> times;
  // ASSERT rather than EXPECT, because times is dereferenced below and would be empty if the
  // lookup failed.
  ASSERT_TRUE(type->FindUnaryMethod("multiply", ZudazTypeVariables().Real, times));
  Ref<IZudazList> args(new TZudazList);
  args->Add(Real(2.5L));
  EXPECT_EQ(D(10, "d")->InvokeMethod(times->GetBody(), args)->AsString(), "20 d");
  Ref<IZudazMethod> negate;
  // A null parameter type selects the form of minus without an argument, which negates; it is then
  // invoked with an empty list.
  ASSERT_TRUE(type->FindUnaryMethod("minus", nullptr, negate));
  EXPECT_EQ(D(4, "d")->InvokeMethod(negate->GetBody(), Ref<IZudazList>(new TZudazList))->AsString(), "-4 d");
  // The properties drive the JSON and XML forms.
  EXPECT_EQ(D(5, "min")->AsJSON(), "{\"amount\":5, \"units\":\"min\"}");
  TXMLDoc doc("v");
  D(5, "min")->WriteToXML(doc.GetRoot());
  // A new duration is 0 tick, so both the amount and the units checked below must have come from
  // the document.
  Ref<IOCLAny> back(new TOCLDuration);
  back->ReadFromXML(doc.GetRoot());
  EXPECT_EQ(back->AsString(), "5 min");
  EXPECT_EQ(Ref<IOCLAny>(D(1, "d"))->GetTypeName(), "Duration");
  EXPECT_TRUE(Zudaz::TOCLAny::CreateUndefined<TOCLDuration>()->GetUnits()->IsUndefined());
}

}  // namespace
}  // namespace zudaz_engine_test
