/*
 * Checks the timing value TOCLGTS, which reads text such as "20080101=20080131" into a bag of
 * periods and answers questions about them. The fixture puts the local zone and the site's zone at
 * +1000, because texts without a zone take the site's and the expected strings show it. The table
 * test brings each answer, undefined value or raised message down to one string through Outcome.
 * The other tests cover the bag, the period text and the same members reached through the type
 * registry.
 */
#include <gtest/gtest.h>

#include <functional>

#include "hl7/datetime/hl7datetime.h"
#include "platform/tests/timezone_guard.h"
#include "zudaz_engine/datatypes/gts.h"
#include "zudaz_engine/types/registry.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using namespace ZudazDatatypes;

// A local zone without summer time (+1000) and the site's zone "+1000",
// unless a test sets another.
class TimingSpecifications : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetSiteTimeZoneSource([] { return std::string("+1000"); });
  }
  // Clears the zone source, so that one set inside a test does not carry over to later tests.
  void TearDown() override { SetSiteTimeZoneSource(nullptr); }

  // POSIX zone texts count westwards, so AEST-10 lies ten hours ahead of UTC, the same offset as
  // the site's "+1000".
  TTimeZoneGuard zone_{"AEST-10"};
};

// A time set from text, so that it carries the local zone as the periods do.
Ref<IOCLAbsoluteTime> T(const std::string& text) {
  Ref<IOCLAbsoluteTime> t(new TOCLAbsoluteTime);
  t->SetText(text);
  return t;
}

Ref<IOCLGTS> G(const std::string& text) {
  Ref<IOCLGTS> g(new TOCLGTS);
  g->SetAsString(text);
  return g;
}

Ref<IOCLAbsoluteTimeInterval> Span(const std::string& lower, const std::string& upper) {
  return TOCLInterval::CreateWithLimits<TOCLAbsoluteTimeInterval>(T(lower), T(upper), false);
}

// A Boolean's text, "U" when undefined, a time's stored text, or the
// message of what was raised.
std::string Outcome(const std::function<Ref<IOCLAny>()>& f) {
  try {
    Ref<IOCLAny> v = f();
    // Undefined is tested before the cast, since an undefined time would otherwise go on to its
    // stored text. Times give GetText because AsString is the display form, such as 31.3.2008,
    // which shows no zone.
    if (v->IsUndefined()) return "U";
    if (Ref<IOCLAbsoluteTime> t = Supports<IOCLAbsoluteTime>(v)) return t->GetText();
    return v->AsString();
  } catch (const Exception& e) {
    return e.Message();
  }
}

// A comma parts the periods and = parts lower from upper. February lies in the gap, which the
// cases between the periods use.
constexpr char kTwo[] = "20080101=20080131,20080301=20080331";

// Each lambda builds its own timing and runs inside Outcome, so no case sees another's changes and
// a raised exception becomes text to compare.
TEST_F(TimingSpecifications, Table) {
  struct Case {
    const char* what;
    std::function<Ref<IOCLAny>()> run;
    // An empty timing has low 99990101 and high 19000101, so its low is later than its high and
    // neither carries a zone. A lone date gives an open period of no length, which leaves out even
    // that date.
    const char* expected;
  } cases[] = {
      {"inside the first period", [] { return G(kTwo)->contains(T("20080115")); }, "True"},
      {"at the first period's open end", [] { return G(kTwo)->contains(T("20080131")); }, "False"},
      {"between the periods", [] { return G(kTwo)->contains(T("20080215")); }, "False"},
      {"inside the second period", [] { return G(kTwo)->intersects(T("20080302")); }, "True"},
      {"earliest start", [] { return G(kTwo)->low(); }, "20080101+1000"},
      {"latest end", [] { return G(kTwo)->high(); }, "20080331+1000"},
      {"a lone date is a period from and to it", [] { return G("20080115")->contains(T("20080115")); }, "False"},
      {"a lone date's start", [] { return G("20080115")->low(); }, "20080115+1000"},
      {"empty: contains nothing", [] { return G("")->contains(T("20080115")); }, "False"},
      {"empty: low", [] { return G("")->low(); }, "99990101"},
      {"empty: high", [] { return G("")->high(); }, "19000101"},
      {"no lower text starts in 1800", [] { return G("=20080131")->low(); }, "18000101+1000"},
      {"no upper text ends in 9999", [] { return G("20080101=")->high(); }, "99990101+1000"},
      {"a zone of its own is kept", [] { return G("20080101+0200=20080131")->low(); }, "20080101+0200"},
      {"a piece without = among others", [] { return G("20080105,20080301=20080331")->low(); }, "20080105+1000"},
      {"overlaps by its start", [] { return G(kTwo)->overlaps(Span("20080120", "20080210")); }, "True"},
      {"overlaps by its end", [] { return G(kTwo)->overlaps(Span("20080210", "20080305")); }, "True"},
      {"overlaps by spanning", [] { return G(kTwo)->overlaps(Span("20071201", "20080401")); }, "True"},
      {"between the periods overlaps none", [] { return G(kTwo)->overlaps(Span("20080201", "20080215")); }, "False"},
      {"an undefined timing", [] { return Zudaz::TOCLAny::CreateUndefined<TOCLGTS>()->contains(T("20080115")); },
       "U"},
      {"undefined time", [] { return G(kTwo)->contains(Zudaz::TOCLAny::CreateUndefined<TOCLAbsoluteTime>()); }, "U"},
      {"undefined interval", [] {
         return G(kTwo)->overlaps(Zudaz::TOCLAny::CreateUndefined<TOCLAbsoluteTimeInterval>());
       }, "U"},
      {"an undefined timing's low", [] { return Zudaz::TOCLAny::CreateUndefined<TOCLGTS>()->low(); }, "U"},
      {"a period without a lower limit",
       [] {
         // Text cannot leave a limit out, as "=20080131" starts in 1800, so the period goes
         // straight into the bag. Without a lower limit, contains raises an exception instead of
         // returning undefined.
         Ref<IOCLGTS> g = G("");
         Ref<IOCLAbsoluteTimeInterval> open(new TOCLAbsoluteTimeInterval);
         open->set_upper_limit(T("20080131"));
         g->GetIntervals()->Add(open);
         return g->contains(T("20080115"));
       },
       "unknown boolean result"},
  };
  for (const Case& c : cases) EXPECT_EQ(Outcome(c.run), c.expected) << c.what;
}

TEST_F(TimingSpecifications, TextPeriodAndIntervals) {
  Ref<IOCLGTS> g = G(kTwo);
  EXPECT_EQ(g->AsString(), "1.1.2008=31.1.2008,1.3.2008=31.3.2008");
  EXPECT_EQ(G("")->AsString(), "");
  // The site's zone goes to the texts without one.
  SetSiteTimeZoneSource([] { return std::string("-0500"); });
  // The timing is built after the source changed, so the check holds whether the zone is taken
  // when the text is set or when the limit is asked for.
  EXPECT_EQ(Outcome([] { return G(kTwo)->high(); }), "20080331-0500");
  SetSiteTimeZoneSource([] { return std::string("+1000"); });

  // The bag handed out is the timing's own.
  Ref<IOCLBag> periods = g->GetIntervals();
  EXPECT_EQ(periods->Count(), 2);
  g->AddInterval("20090101", "20090201");
  EXPECT_EQ(periods->Count(), 3);
  // A new text replaces the periods but not the period text.
  Ref<IOCLString> period = As<IOCLString>(Str("BID"));
  g->SetPeriod(period);
  g->SetAsString("20100101=20100201");
  // Three periods go and one comes in: the count is 1, not 4.
  EXPECT_EQ(g->GetIntervals()->Count(), 1);
  EXPECT_EQ(g->GetPeriod().get(), period.get());
  EXPECT_TRUE(Ref<IOCLGTS>(new TOCLGTS)->GetPeriod()->IsUndefined());
  Ref<IOCLGTS> undefined = Zudaz::TOCLAny::CreateUndefined<TOCLGTS>();
  // Setting a period on an undefined timing raises nothing and leaves the period undefined.
  undefined->SetPeriod(period);
  EXPECT_TRUE(undefined->GetPeriod()->IsUndefined());
}

TEST_F(TimingSpecifications, DeclaredTypeAndMembers) {
  Ref<IZudazType> type = ZudazRegistration::GetZudazRegistry()->Find("GTS");
  ASSERT_TRUE(type);
  EXPECT_EQ(type.get(), ZudazTypeVariables().GTS.get());
  EXPECT_EQ(type->GetClassName(), "TOCLGTS");
  EXPECT_EQ(type->PropertyCount(), 3);
  EXPECT_EQ(type->MethodCount(), 3);
  EXPECT_EQ(type->FindProperty("low")->GetType()->GetName(), "AbsoluteTime");
  Ref<IOCLAny> g = G(kTwo);
  EXPECT_EQ(g->GetZudazType().get(), type.get());
  EXPECT_EQ(g->GetTypeName(), "GTS");

  Ref<IZudazMethod> contains;
  // The lookup goes by name and argument type and hands the method back through its third
  // argument.
  ASSERT_TRUE(type->FindUnaryMethod("contains", ZudazTypeVariables().AbsoluteTime, contains));
  Ref<IZudazList> args(new TZudazList);
  args->Add(T("20080115"));
  EXPECT_EQ(g->InvokeMethod(contains->GetBody(), args)->AsString(), "True");
  Ref<IZudazList> wrong(new TZudazList);
  wrong->Add(Int(5));
  // An Integer in place of a time raises the cast error; it is not answered with False.
  EXPECT_THROW(g->InvokeMethod(contains->GetBody(), wrong), EIntfCastError);
  // The period is read and written as a property.
  g->WriteProperty(type->FindProperty("period"), Str("Q8H"));
  EXPECT_EQ(g->ReadProperty(type->FindProperty("period"))->AsString(), "Q8H");
  EXPECT_EQ(g->ReadProperty(type->FindProperty("high"))->AsString(), "31.3.2008");
}

}  // namespace
}  // namespace zudaz_engine_test
