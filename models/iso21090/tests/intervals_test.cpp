// IVL_TS and IVL_PQ: the bounds and closedness derived on each read,
// containment over the four closedness cases, the text of IVL_PQ and the
// failures of contains.
#include <functional>
#include <limits>

#include "fixture.h"
#include "iso21090/TBL.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TTS.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// Hands back the text of the Exception that f raises, so a failure can be compared as a string. An
// exception of another type passes through and fails the test, and a call that returns gives the
// fixed text below, which matches none of the expected messages.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

Ref<TPQ> Q(long double value, const std::string& unit) {
  return TPQ::CreateFromValueUnit(TOCLReal::Create(value), TOCLString::Create(unit));
}
// FromBoolean answers shared objects, so two calls with the same argument give the same Ref; the
// last checks of the failure test rely on that identity.
Ref<IOCLBoolean> B(bool b) { return TOCLBoolean::FromBoolean(b); }
// 'T', 'F' or '?' for a BL.
char Answer(const Ref<TBL>& bl) {
  // Reading the extended form keeps a third outcome apart: an unknown answer shows as '?' instead
  // of being forced into true or false.
  const TRTTIExtendedBoolean v = bl->Getvalue()->GetasExtendedBoolean();
  return v == rtti_true ? 'T' : v == rtti_false ? 'F' : '?';
}
// Sets both bounds and both closedness fields, so nothing is left to a default or to derivation;
// tests about those build a TIVL_PQ by hand instead.
Ref<TIVL_PQ> Interval(const Ref<TPQ>& low, const Ref<TPQ>& high, bool lowClosed, bool highClosed) {
  Ref<TIVL_PQ> i(new TIVL_PQ);
  i->Setlow(low);
  i->Sethigh(high);
  i->SetlowClosed(B(lowClosed));
  i->SethighClosed(B(highClosed));
  return i;
}

using Intervals = IsoRegistered;

// Each closedness against a point below, at low, inside, at high and above.
TEST_F(Intervals, ContainsOverTheFourClosednessCases) {
  // The answers hold one letter for each point, in the order of the points. For [2 h, 8 h) they
  // read "FTTFF": 1 h is below, 2 h is admitted by the closed low, 300 min is 5 h and inside, 8 h
  // is refused by the open high, and 9 h is above.
  struct Case {
    bool lowClosed, highClosed;
    const char* answers;  // 1 h, 2 h, 300 min, 8 h, 9 h
  } cases[] = {
      {true, true, "FTTTF"},
      {false, true, "FFTTF"},
      {false, false, "FFTFF"},
      {true, false, "FTTFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lowClosed ? "[" : "(") + (c.highClosed ? "]" : ")"));
    // The quantity and the time interval get matching bounds, 2 to 8, and the same closedness, so
    // one answer string serves both classes.
    Ref<TIVL_PQ> pq = Interval(Q(2, "h"), Q(8, "h"), c.lowClosed, c.highClosed);
    Ref<TIVL_TS> ts(new TIVL_TS);
    ts->Setlow(TTS::CreateFromString("2020010102"));
    ts->Sethigh(TTS::CreateFromString("2020010108"));
    ts->SetlowClosed(B(c.lowClosed));
    ts->SethighClosed(B(c.highClosed));
    // The units are mixed on purpose: 120 min must meet the low bound of 2 h exactly, and 300 min
    // must count as 5 h, which holds only if the comparison converts units.
    const Ref<TPQ> points[] = {Q(1, "h"), Q(120, "min"), Q(300, "min"), Q(8, "h"), Q(9, "h")};
    // The precisions differ too. The last but one is 08:00:00 written to the second and must equal
    // the high bound written to the hour, so comparing the texts would not do.
    const char* const times[] = {"2020010101", "2020010102", "202001010500", "20200101080000", "2020010109"};
    std::string pqAnswers, tsAnswers;
    // The 5 is the length of both arrays and of each answer string; a new point needs an entry in
    // all of them.
    for (int i = 0; i < 5; ++i) {
      pqAnswers += Answer(pq->containsPQ(points[i]));
      tsAnswers += Answer(ts->contains(TTS::CreateFromString(times[i])));
    }
    EXPECT_EQ(pqAnswers, c.answers);
    EXPECT_EQ(tsAnswers, c.answers);
  }
  // The default closedness is [low, high).
  Ref<TIVL_PQ> byDefault(new TIVL_PQ);
  // Only the bounds are set here, so the answers at the two ends, 120 min in and 8 h out, come
  // from the default closedness.
  byDefault->Setlow(Q(2, "h"));
  byDefault->Sethigh(Q(8, "h"));
  EXPECT_EQ(Answer(byDefault->containsPQ(Q(120, "min"))), 'T');
  EXPECT_EQ(Answer(byDefault->containsPQ(Q(8, "h"))), 'F');
  // A low above the high contains nothing.
  EXPECT_EQ(Answer(Interval(Q(8, "h"), Q(2, "h"), true, true)->containsPQ(Q(5, "h"))), 'F');
}

TEST_F(Intervals, OneBoundReadsTheOtherAsInfinite) {
  Ref<TIVL_PQ> from(new TIVL_PQ);
  from->Setlow(Q(2, "h"));
  // Stores an open high, so that the closed one read below can only be derived from the missing
  // high bound.
  from->SethighClosed(B(false));
  Ref<TPQ> high = from->Gethigh();
  ASSERT_TRUE(high);
  EXPECT_EQ(high->GetasString(), "INF h");
  EXPECT_NE(from->Gethigh(), high);  // new on each read
  EXPECT_TRUE(from->GethighClosed()->GetasBoolean());
  // With the derived high the test is 2 h <= 10000 h <= INF h, so no finite quantity is too large;
  // 1 h still fails at the stored low.
  EXPECT_EQ(Answer(from->containsPQ(Q(10000, "h"))), 'T');
  EXPECT_EQ(Answer(from->containsPQ(Q(1, "h"))), 'F');
  // The stored fields stay as they were.
  EXPECT_EQ(from->GetasString().find("INF"), std::string::npos);
  // Taking the low away leaves nothing to derive a high from: the high reads as absent again, and
  // the stored open closedness, set above, shows through unchanged.
  from->Setlow(nullptr);
  EXPECT_FALSE(from->Gethigh());
  EXPECT_FALSE(from->GethighClosed()->GetasBoolean());

  Ref<TIVL_PQ> upTo(new TIVL_PQ);
  // The infinite low takes its unit from the high, here mg, so that it can be compared with
  // quantities of the same kind.
  upTo->Sethigh(Q(10, "mg"));
  EXPECT_EQ(upTo->Getlow()->GetasString(), "-INF mg");
  EXPECT_TRUE(upTo->GetlowClosed()->GetasBoolean());
  EXPECT_EQ(Answer(upTo->containsPQ(Q(-1e9L, "mg"))), 'T');

  Ref<TIVL_TS> since(new TIVL_TS);
  // The low is given to the day, yet the derived high carries the precision "s" and prints as "INF
  // s".
  since->Setlow(TTS::CreateFromString("20200101"));
  Ref<TTS> end = since->Gethigh();
  EXPECT_EQ(end->GetasString(), "INF s");
  EXPECT_EQ(end->Getprecision()->GetasString(), "s");
  // The default high closedness is false, as the interval without bounds shows below, so true here
  // is the derived value.
  EXPECT_TRUE(since->GethighClosed()->GetasBoolean());
  EXPECT_EQ(Answer(since->contains(TTS::CreateFromString("99991231"))), 'T');
  EXPECT_EQ(Answer(since->contains(TTS::CreateFromString("20191231"))), 'F');
  Ref<TIVL_TS> until(new TIVL_TS);
  until->Sethigh(TTS::CreateFromString("20200101"));
  EXPECT_EQ(until->Getlow()->GetasString(), "-INF s");
  EXPECT_EQ(Answer(until->contains(TTS::CreateFromString("00010101"))), 'T');
  // The high is a stored bound and keeps its default open closedness, so the very day it names is
  // outside.
  EXPECT_EQ(Answer(until->contains(TTS::CreateFromString("20200101"))), 'F');

  // Neither bound: both absent, the stored closedness reported.
  Ref<TIVL_TS> none(new TIVL_TS);
  // Setting any gives no bound to derive from, so both reads stay absent and the closedness falls
  // back to the defaults, true for low and false for high.
  none->Setany(TTS::CreateFromString("2020"));
  EXPECT_FALSE(none->Getlow());
  EXPECT_FALSE(none->Gethigh());
  EXPECT_TRUE(none->GetlowClosed()->GetasBoolean());
  EXPECT_FALSE(none->GethighClosed()->GetasBoolean());
}

TEST_F(Intervals, IntervalContainmentUsesThisIntervalsClosednessOnly) {
  Ref<TIVL_PQ> closed = Interval(Q(1, "mg"), Q(5, "mg"), true, true);
  Ref<TIVL_PQ> halfOpen = Interval(Q(1, "mg"), Q(5, "mg"), true, false);
  Ref<TIVL_PQ> open = Interval(Q(1, "mg"), Q(5, "mg"), false, false);
  Ref<TIVL_PQ> inner = Interval(Q(1, "mg"), Q(4, "mg"), true, true);
  // The argument's bounds are tested as if they were points: 1 <= 1 and 4 < 5 both hold.
  EXPECT_EQ(Answer(halfOpen->containsIVL_PQ(inner)), 'T');
  EXPECT_EQ(Answer(halfOpen->containsIVL_PQ(closed)), 'F');
  EXPECT_EQ(Answer(halfOpen->containsIVL_PQ(halfOpen)), 'F');  // 5 mg < 5 mg fails
  // The argument's own closedness is not consulted, so (1, 5) passes through 1 <= 1 and 5 <= 5. By
  // the same rule [1, 5) does not contain itself.
  EXPECT_EQ(Answer(closed->containsIVL_PQ(open)), 'T');
  EXPECT_EQ(Answer(closed->containsIVL_PQ(closed)), 'T');
  // With only lows set, both highs are derived as infinite and closed, so INF <= INF holds and the
  // lows decide: 1 <= 2 one way, 2 <= 1 the other.
  Ref<TIVL_PQ> fromOne(new TIVL_PQ), fromTwo(new TIVL_PQ);
  fromOne->Setlow(Q(1, "mg"));
  fromTwo->Setlow(Q(2, "mg"));
  EXPECT_EQ(Answer(fromOne->containsIVL_PQ(fromTwo)), 'T');  // both highs infinite and closed
  EXPECT_EQ(Answer(fromTwo->containsIVL_PQ(fromOne)), 'F');
}

TEST_F(Intervals, TheTextOfIVL_PQ) {
  Ref<TIVL_PQ> both = Interval(Q(2, "h"), Q(8, "h"), true, false);
  // The text shows the bounds alone; the open high of this interval leaves no mark in it.
  EXPECT_EQ(both->GetasString(), "2 h to 8 h");
  Ref<TIVL_PQ> one(new TIVL_PQ);
  one->Setlow(Q(5, "mg"));
  Ref<TIVL_PQ> none(new TIVL_PQ);
  EXPECT_EQ(one->GetasString(), none->GetasString());  // the generic text, no infinite bound
  // The undefined object is still a TIVL_PQ underneath, which is why Of and the cast can reach it
  // to set bounds. Even with both bounds present, the text does not take the "low to high" form.
  Ref<IOCLAny> undefined = TOCLAny::CreateWithError(TIVL_PQ::kRuntimeClass, "broken");
  Ref<TIVL_PQ> undefinedWithBounds(static_cast<TIVL_PQ*>(TOCLAny::Of(undefined.get())));
  undefinedWithBounds->Setlow(Q(2, "h"));
  undefinedWithBounds->Sethigh(Q(8, "h"));
  EXPECT_EQ(undefined->GetasString().find(" to "), std::string::npos) << undefined->GetasString();
}

TEST_F(Intervals, ContainsFailsOnWhatItCannotUse) {
  Ref<IOCLBoolean> unknown = TOCLBoolean::FromExtendedBoolean(rtti_unknown);
  // Each op is held as a function so that it raises inside Message, not while the table is being
  // built.
  struct Case {
    const char* name;
    std::function<void()> op;
    const char* message;
  } cases[] = {
      {"unknown closedness",
       [&] {
         // The point lies on the low bound, so the low test passes and the closedness of the high
         // has to be read, where unknown cannot become a Boolean.
         Ref<TIVL_PQ> i = Interval(Q(1, "h"), Q(2, "h"), true, true);
         i->SethighClosed(unknown);
         i->containsPQ(Q(1, "h"));
       },
       "unable to convert extended boolean \"unknown\" value"},
      {"absent closedness",
       [] { TIVL_PQ::CreateValued(nullptr, Q(2, "h"), nullptr, Q(1, "h"), nullptr, nullptr)->containsPQ(Q(1, "h")); },
       "IVL_PQ.contains: the interval's upper closedness is not set"},
      {"absent closedness of IVL_TS",
       [] {
         // The high comes with its closedness, the low without, so the message must name the lower
         // one. In the IVL_PQ row above neither is given, and the upper one is named.
         TIVL_TS::CreateValued(nullptr, TTS::CreateFromString("2021"), B(true), TTS::CreateFromString("2020"), nullptr,
                               nullptr)
             ->contains(TTS::CreateFromString("2020"));
       },
       "IVL_TS.contains: the interval's lower closedness is not set"},
      {"no bound", [] { Ref<TIVL_TS>(new TIVL_TS)->contains(TTS::CreateFromString("2020")); },
       "IVL_TS.contains: the interval has no bound"},
      {"no point", [] { Interval(Q(1, "h"), Q(2, "h"), true, true)->containsPQ(nullptr); },
       "IVL_PQ.contains: no quantity given"},
      {"no interval", [] { Interval(Q(1, "h"), Q(2, "h"), true, true)->containsIVL_PQ(nullptr); },
       "IVL_PQ.contains: no interval given"},
      {"no time",
       [] { TTS::CreateFromString("2020")->toInterval()->contains(nullptr); }, "IVL_TS.contains: no point in time given"},
      {"incompatible units", [] { Interval(Q(1, "s"), Q(2, "s"), true, true)->containsPQ(Q(1, "m")); },
       "IZudazMeasure.Convert: Incompatible Units \"s\" --> \"m\""},
      {"a bound without measure",
       [] {
         // A low that exists but holds no measure counts as no bound at all, and no infinite high
         // is derived from it.
         Ref<TIVL_PQ> i(new TIVL_PQ);
         i->Setlow(Ref<TPQ>(new TPQ));
         i->containsPQ(Q(1, "h"));
       },
       "IVL_PQ.contains: the interval has no bound"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Message(c.op), c.message);
  }
  // The stored Booleans are the shared ones, untouched by reading.
  Ref<TIVL_TS> fresh(new TIVL_TS);
  // Compares objects, not values: the defaults are the shared Booleans themselves, and the getters
  // hand them out without a copy.
  EXPECT_EQ(fresh->GetlowClosed(), B(true));
  EXPECT_EQ(fresh->GethighClosed(), B(false));
}

}  // namespace
