/*
 * Checks absolute times, which carry their value as text, against a fixed clock and time zone so
 * that completed texts and the "now" forms have predictable results. The fixture sets up both
 * before each test and removes the clock afterwards. Results pass through helpers that turn times,
 * other values, undefined values and raised messages into comparable text. The tests go from
 * making and displaying texts through arithmetic, extraction, comparison and age to calls by name,
 * type information and intervals. Several of them pin down where an operation works on the stored
 * text and where it works on the moment the text denotes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/datatypes/intervals.h"
#include "platform/tests/timezone_guard.h"
#include "zudaz_engine/datatypes/tests/engine_values.h"

namespace zudaz_engine_test {
namespace {

using namespace ZudazDatatypes;

// A fixed zone without summer time (+1000) and a fixed "now":
// 5 March 2024 14:30:15.250.
class AbsoluteTimes : public EngineTest {
 protected:
  // The override hides the base version, so the base must be called explicitly or the engine's
  // types would not be declared for these tests.
  void SetUp() override {
    EngineTest::SetUp();
    // The clock has millisecond precision, which shows up as the four fraction digits ".2500" in
    // texts made from it.
    SetAbsoluteTimeClock([] { return EncodeDate(2024, 3, 5) + EncodeTime(14, 30, 15, 250); });
  }
  // The clock is set through a free function and outlives the fixture, so it is taken away here to
  // keep the fixed date out of other tests.
  void TearDown() override { SetAbsoluteTimeClock(nullptr); }

  // POSIX zone strings count westward, so "-10" means ten hours ahead of UTC and appears as
  // "+1000" in the texts. As a member it is in place before SetUp runs and until after TearDown.
  TTimeZoneGuard zone_{"AEST-10"};
};

// Keeps a non-empty text exactly as given, with or without a zone, unlike SetText, which appends
// the local zone when there is none. Tests can therefore start from a text without a zone.
Ref<IOCLAbsoluteTime> T(const std::string& text) { return TOCLAbsoluteTime::CreateFromText(text); }
Ref<IOCLAbsoluteTime> UndefinedTime() { return Zudaz::TOCLAny::CreateUndefined<TOCLAbsoluteTime>(); }
Ref<IOCLDuration> D(int32_t amount, const char* units) { return TOCLDuration::CreateWithAmount(amount, units); }

// The stored text of a time, the text of another value, "U" for an
// undefined value, or the message of what was raised.
std::string Outcome(const std::function<Ref<IOCLAny>()>& f) {
  try {
    Ref<IOCLAny> v = f();
    if (!v) return "-";
    // Must come before the check for a time, because an undefined absolute time also supports that
    // interface and would otherwise be reported by its stored text.
    if (v->IsUndefined()) return "U";
    // GetText shows the stored form with its zone and precision; AsString would give the display
    // form, such as "5.3.2024 14:30", which drops both.
    if (Ref<IOCLAbsoluteTime> t = Supports<IOCLAbsoluteTime>(v)) return t->GetText();
    return v->AsString();
  } catch (const Exception& e) {
    return e.Message();
  }
}

TEST_F(AbsoluteTimes, TextsKeptOrCompleted) {
  // SetText completes a text without a zone to "20240229+1000" but leaves a zone that is already
  // there, such as "-0500", alone.
  Ref<IOCLAbsoluteTime> set(new TOCLAbsoluteTime);
  set->SetText("20240229");
  Ref<IOCLAbsoluteTime> zoned(new TOCLAbsoluteTime);
  zoned->SetText("20240229-0500");
  Ref<IOCLAbsoluteTime> empty(new TOCLAbsoluteTime);
  // An empty text becomes the current time to the minute, while a time that never had a text set
  // stays empty and displays as "".
  empty->SetAsString("");
  const struct {
    const char* what;
    std::string text, expected;
  } cases[] = {
      {"made from text", T("20240229")->GetText(), "20240229"},
      {"made from zoned text", T("20240229+0500")->GetText(), "20240229+0500"},
      {"made from empty text", T("")->GetText(), "202403051430+1000"},
      {"set", set->GetText(), "20240229+1000"},
      {"set with zone", zoned->GetText(), "20240229-0500"},
      {"set empty", empty->GetText(), "202403051430+1000"},
      {"from date-time", TOCLAbsoluteTime::CreateFromDateTime(EncodeDate(2024, 1, 2) + 0.5)->GetText(),
       "20240102120000.0000+1000"},
      {"now", T("1990")->now()->GetText(), "20240305143015.2500+1000"},
      {"display", T("202403051430+1000")->AsString(), "5.3.2024 14:30"},
      {"display of a date", T("20240305")->AsString(), "5.3.2024"},
      {"display unreadable", T("20241345")->AsString(), "Invalid date"},
      {"display empty", Ref<IOCLAbsoluteTime>(new TOCLAbsoluteTime)->AsString(), ""},
      {"display string", T("202403051430")->display_string()->AsString(), "5.3.2024 14:30"},
  };
  // The display form follows the precision of the text, so a bare date shows no time of day. Text
  // that cannot be read, such as month 13, displays as "Invalid date" and does not raise.
  for (const auto& c : cases) EXPECT_EQ(c.text, c.expected) << c.what;
  EXPECT_TRUE(UndefinedTime()->display_string()->IsUndefined());
}

// Months and years are added on the calendar: the text keeps its precision and the day is cut to
// the month's length, so 31 January 2024 plus 1 m is 20240229. Weeks, days and shorter units move
// the moment and yield a full text down to the fraction, as in 20240201000000.0000. Either way the
// result carries the local zone, even when the start was written with +0500.
TEST_F(AbsoluteTimes, AddAndSubtract) {
  const struct {
    const char* text;
    bool add;
    // A function, not a value, so that each duration is made inside Outcome when the case runs. It
    // is called again for the failure message.
    std::function<Ref<IOCLDuration>()> d;
    const char* expected;
  } cases[] = {
      {"20240131", true, [] { return D(1, "m"); }, "20240229+1000"},
      {"20240131", true, [] { return D(1, "y"); }, "20250131+1000"},
      {"20240229", true, [] { return D(1, "y"); }, "20250228+1000"},
      {"20240131+0500", true, [] { return D(1, "m"); }, "20240229+1000"},
      {"202401311230", false, [] { return D(2, "m"); }, "202311301230+1000"},
      {"20240131", true, [] { return D(1, "d"); }, "20240201000000.0000+1000"},
      {"202401312330", true, [] { return D(90, "min"); }, "20240201010000.0000+1000"},
      {"20240301", false, [] { return D(1, "d"); }, "20240229000000.0000+1000"},
      {"20240301", false, [] { return D(1, "w"); }, "20240223000000.0000+1000"},
      {"20240131", true, [] { return D(1, "tick"); }, "duration units are not scalable"},
      {"20240131", true, [] { return Zudaz::TOCLAny::CreateUndefined<TOCLDuration>(); }, "U"},
  };
  for (const auto& c : cases) {
    Ref<IOCLAbsoluteTime> t = T(c.text);
    const std::string got = Outcome([&] { return Ref<IOCLAny>(c.add ? t->add(c.d()) : t->subtract(c.d())); });
    EXPECT_EQ(got, c.expected) << c.text << (c.add ? " + " : " - ") << c.d()->AsString();
  }
  EXPECT_EQ(Outcome([] { return Ref<IOCLAny>(UndefinedTime()->add(D(1, "d"))); }), "U");
  // after and before answer as add and subtract; the _now forms start at the clock.
  EXPECT_EQ(T("20240131")->after(D(1, "m"))->GetText(), "20240229+1000");
  EXPECT_EQ(T("20240131")->before(D(1, "y"))->GetText(), "20230131+1000");
  // The receiver's own text plays no part: 1990 is ignored and one hour is added to 14:30:15.250.
  EXPECT_EQ(T("1990")->after_now(D(1, "hour"))->GetText(), "20240305153015.2500+1000");
  EXPECT_EQ(T("1990")->before_now(D(1, "d"))->GetText(), "20240304143015.2500+1000");
  // Takes a fraction of a day: 10 March at midnight less 1.5 days is 8 March at noon.
  EXPECT_EQ(T("20240310")->SubtractDays(As<IOCLReal>(Real(1.5L)))->GetText(), "20240308120000.0000+1000");
}

// The size of the span picks the unit, and the sign does not matter. Six days, either way round,
// come in msec (6 * 86400000 = 518400000), seven days in sec (7 * 86400 = 604800). Ten calendar
// years from 2024 hold three leap days, 3653 days in all, and come in d, while 3652 days are still
// given as 315532800 sec. Callers must read the unit along with the amount.
TEST_F(AbsoluteTimes, DifferenceUnitsFollowTheSpan) {
  const struct {
    const char* later;
    const char* earlier;
    const char* expected;
  } cases[] = {
      {"20240107", "20240101", "518400000 msec"},
      {"20240101", "20240107", "-518400000 msec"},
      {"20240108", "20240101", "604800 sec"},
      {"202401011200", "20240101", "43200000 msec"},
      {"20340101", "20231231", "3654 d"},
      {"20340101", "20240101", "3653 d"},
      {"20340101", "20240102", "315532800 sec"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(T(c.later)->difference(T(c.earlier))->AsString(), c.expected) << c.later << " - " << c.earlier;
  EXPECT_TRUE(T("20240101")->difference(UndefinedTime())->IsUndefined());
}

TEST_F(AbsoluteTimes, Extractions) {
  // The digits after the point are a decimal fraction of a second, so ".25" means 250 milliseconds
  // and not 25.
  const Ref<IOCLAbsoluteTime> t = T("20240305143015.25+1000");
  const struct {
    const char* what;
    // Evaluated while the table is built, outside Outcome. An extraction that raises cannot be a
    // row here and is checked separately below.
    Ref<IOCLAny> value;
    const char* expected;
  } cases[] = {
      {"year", t->extract_year(), "2024"},
      {"month", t->extract_month(), "3"},
      {"day", t->extract_day(), "5"},
      {"hour", t->extract_hour(), "14"},
      {"minute", t->extract_minute(), "30"},
      {"second", t->extract_second(), "15"},
      {"millisecond", t->extract_millisecond(), "250"},
      {"month of a year and month", T("202412")->extract_month(), "12"},
      {"day of week", T("20240101")->extract_day_of_week(), "Monday"},
      {"day of week, Sunday", T("20240107")->extract_day_of_week(), "Sunday"},
      {"zone", T("202401011200+1000")->extract_time_zone(), "+1000"},
      {"negative zone", T("2024-0330")->extract_time_zone(), "-0330"},
      {"no zone", T("20240101")->extract_time_zone(), ""},
      {"a zone alone is not one", T("+1000")->extract_time_zone(), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Outcome([&] { return c.value; }), c.expected) << c.what;
  EXPECT_TRUE(UndefinedTime()->extract_year()->IsUndefined());
  // An undefined time has an undefined zone, whereas a defined time without a zone gives an empty
  // string.
  EXPECT_TRUE(UndefinedTime()->extract_time_zone()->IsUndefined());
  // The whole text has to be readable: the four leading digits alone do not yield a year.
  EXPECT_THROW(T("2024x")->extract_year(), Exception);
}

// is_before, is_after, occurs_at and LessThan go by the characters of the text, whereas Equals
// goes by the moment without regard to the zone. So 20240101 and 202401010000+1000 are equal and
// yet the first is also less than the second, being its prefix. Likewise 1200+1000 equals
// 1200-0500, although these are different instants.
TEST_F(AbsoluteTimes, TextOrderAgainstMoments) {
  using Op = Ref<IOCLBoolean> (*)(const Ref<IOCLAbsoluteTime>&, const Ref<IOCLAbsoluteTime>&);
  // Lambdas without captures convert to plain function pointers, which lets the table hold one
  // operation per row in a single type.
  const Op isBefore = [](const Ref<IOCLAbsoluteTime>& a, const Ref<IOCLAbsoluteTime>& b) { return a->is_before(b); };
  const Op isAfter = [](const Ref<IOCLAbsoluteTime>& a, const Ref<IOCLAbsoluteTime>& b) { return a->is_after(b); };
  const Op occursAt = [](const Ref<IOCLAbsoluteTime>& a, const Ref<IOCLAbsoluteTime>& b) { return a->occurs_at(b); };
  const Op sameDay = [](const Ref<IOCLAbsoluteTime>& a, const Ref<IOCLAbsoluteTime>& b) {
    return a->on_same_day_as(b);
  };
  const Op equals = [](const Ref<IOCLAbsoluteTime>& a, const Ref<IOCLAbsoluteTime>& b) { return a->Equals(b); };
  const Op lessThan = [](const Ref<IOCLAbsoluteTime>& a, const Ref<IOCLAbsoluteTime>& b) { return a->LessThan(b); };
  const struct {
    const char* what;
    Op op;
    Ref<IOCLAbsoluteTime> a, b;
    const char* expected;
  } cases[] = {
      {"shorter prefix first", isBefore, T("20240101"), T("2024010112"), "True"},
      {"is_after", isAfter, T("20240101"), T("2024010112"), "False"},
      {"occurs_at needs equal texts", occursAt, T("20240101"), T("20240101+1000"), "False"},
      {"occurs_at", occursAt, T("20240101"), T("20240101"), "True"},
      {"same day", sameDay, T("20240101"), T("20240101+1000"), "True"},
      {"other day", sameDay, T("20240101"), T("20240102"), "False"},
      {"equal moments", equals, T("20240101"), T("202401010000+1000"), "True"},
      {"zones ignored by Equals", equals, T("202401011200+1000"), T("202401011200-0500"), "True"},
      {"different moments", equals, T("20240101"), T("20240102"), "False"},
      {"lt by text", lessThan, T("20240101"), T("202401010000+1000"), "True"},
      {"undefined", isBefore, UndefinedTime(), T("20240101"), "U"},
      {"undefined right", sameDay, T("20240101"), UndefinedTime(), "U"},
      {"undefined Equals", equals, T("20240101"), UndefinedTime(), "U"},
  };
  for (const auto& c : cases) EXPECT_EQ(BoolText(c.op(c.a, c.b)), c.expected) << c.what;
  // Equals accepts any value and answers False for something that is not a time, even if its text
  // is identical; CompareTo requires a time and raises.
  EXPECT_EQ(BoolText(T("20240101")->Equals(Str("20240101"))), "False");
  EXPECT_THROW(T("20240101")->CompareTo(Str("20240101")), EIntfCastError);
}

// The year counts only once the birthday is reached: born 19500515, the age is 49 on 20000514 and
// 50 a day later. A date before birth is not rejected but gives a negative age, -1 for one year
// earlier.
TEST_F(AbsoluteTimes, AgeAtCountsWholeYears) {
  const struct {
    const char* born;
    const char* at;
    int64_t age;
  } cases[] = {
      {"19500515", "20000514", 49}, {"19500515", "20000515", 50}, {"19500515", "20000601", 50},
      {"19500515", "19510514", 0},  {"19500515", "19500515", 0},  {"19500515", "19490515", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(T(c.born)->AgeAt(T(c.at))->AsInt64(), c.age) << c.born << " at " << c.at;
  EXPECT_TRUE(T("19500515")->AgeAt(UndefinedTime())->IsUndefined());
}

TEST_F(AbsoluteTimes, CallsByName) {
  // The list is filled and the method called inside Outcome, so an unknown name or an argument of
  // the wrong type shows up as its message.
  const auto call = [](const std::string& name, std::vector<Ref<IOCLAny>> args) {
    return Outcome([&] {
      Ref<IZudazList> list(new TZudazList);
      for (const auto& a : args) list->Add(a);
      // Names are matched without regard to case, as "DIFFERENCE" shows, and the message for an
      // unknown one quotes it in capitals. Arguments are not converted: the string "1 d" is
      // refused where add wants a duration.
      return T("20240131")->CallMethod(name, list);
    });
  };
  const struct {
    const char* name;
    std::vector<Ref<IOCLAny>> args;
    const char* expected;
  } cases[] = {
      {"add", {D(1, "m")}, "20240229+1000"},
      {"Subtract", {D(1, "y")}, "20230131+1000"},
      {"DIFFERENCE", {T("20240130")}, "86400000 msec"},
      {"extract_day_of_week", {}, "Wednesday"},
      {"lt", {T("20240201")}, "True"},
      {"on_same_day_as", {T("20240131+1000")}, "True"},
      {"cast", {Str("d")}, ""},
      {"now", {}, "20240305143015.2500+1000"},
      {"later", {}, "Unknown Method \"LATER\" or Invalid parameter list"},
      {"is_contained_in", {T("20240101")}, "TOCLAbsoluteTime.is_contained_in(t: IOCLAbsoluteTimeInterval is not supported"},
      {"precedes", {T("20240101")}, "TOCLAbsoluteTime.precedes(t: IOCLAbsoluteTimeInterval is not supported"},
      {"scale", {Str("d")}, "TOCLAbsoluteTime.scale(aunit: IOCLString): IOCLAbsoluteTimeInterval is not supported"},
      {"add", {Str("1 d")}, "Interface not supported"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.name, c.args), c.expected) << c.name;
  EXPECT_NE(call("add", {}), "20240229+1000");  // no argument: the list's index error
}

TEST_F(AbsoluteTimes, MembersAndForms) {
  Ref<IZudazType> type = ZudazTypeVariables().AbsoluteTime;
  ASSERT_TRUE(type);
  EXPECT_EQ(type->GetClassName(), "TOCLAbsoluteTime");
  EXPECT_EQ(type->MethodCount(), 17);
  EXPECT_EQ(type->PropertyCount(), 1);
  Ref<IZudazMethod> add;
  // The lookup needs the parameter's type as well as the name, and the body it finds is what
  // InvokeMethod runs.
  ASSERT_TRUE(type->FindUnaryMethod("add", ZudazTypeVariables().Duration, add));
  Ref<IZudazList> args(new TZudazList);
  args->Add(D(1, "m"));
  EXPECT_EQ(Outcome([&] { return T("20240131")->InvokeMethod(add->GetBody(), args); }), "20240229+1000");
  // JSON carries the display text, not the stored one, so the zone and any seconds are not part of
  // it.
  EXPECT_EQ(T("202403051430")->AsJSON(), "\"5.3.2024 14:30\"");
  Ref<IOCLAny> made(new TOCLAbsoluteTime);
  // Initializing from a string completes the text with the local zone, as SetText does.
  made->InitializeFrom(Str("20240101"));
  EXPECT_EQ(As<IOCLAbsoluteTime>(made)->GetText(), "20240101+1000");
  // An integer is no source for a time; it is passed over without raising, and the text set before
  // remains.
  made->InitializeFrom(Int(5));
  EXPECT_EQ(As<IOCLAbsoluteTime>(made)->GetText(), "20240101+1000");
  EXPECT_EQ(made->GetTypeName(), "AbsoluteTime");
}

TEST_F(AbsoluteTimes, IntervalsOfTimes) {
  Ref<IOCLAbsoluteTimeInterval> day =
      TOCLInterval::CreateWithLimits<TOCLAbsoluteTimeInterval>(T("202403051200"), T("202403061200"), false);
  EXPECT_EQ(day->AsString(), "5.3.2024 12:00=6.3.2024 12:00");
  EXPECT_EQ(Zudaz::TOCLAny::CreateUndefined<TOCLAbsoluteTimeInterval>()->AsString(), "<unDefined>");
  // The length comes in the units that difference would choose: one day is below the switch to
  // seconds, so it is 24 * 3600000 = 86400000 msec.
  EXPECT_EQ(day->duration()->AsString(), "86400000 msec");
  EXPECT_TRUE(Zudaz::TOCLAny::CreateUndefined<TOCLAbsoluteTimeInterval>()->duration()->IsUndefined());
  // An interval that is defined but has no limits also has no duration, just like an undefined
  // one.
  EXPECT_TRUE(Ref<IOCLAbsoluteTimeInterval>(new TOCLAbsoluteTimeInterval)->duration()->IsUndefined());
  // Times have no subtraction of their own.
  EXPECT_TRUE(day->interval_length()->IsUndefined());
  // Open ends: the limits themselves are outside; containment orders by text.
  const struct {
    const char* time;
    const char* expected;
  } cases[] = {{"202403051200", "False"}, {"202403051201", "True"}, {"202403061200", "False"}, {"20240307", "False"}};
  // Twelve-digit limits compared as text: "202403051201" sorts after the lower limit and before
  // the upper one, while "20240307" is shorter but sorts after "202403061200" at its eighth
  // character.
  for (const auto& c : cases) EXPECT_EQ(BoolText(day->contains(T(c.time))), c.expected) << c.time;
  // A defined interval still has no JSON form of its own and is written as null, so its limits
  // cannot be read back from there.
  EXPECT_EQ(Ref<IOCLAny>(day)->AsJSON(), "null");
}

}  // namespace
}  // namespace zudaz_engine_test
