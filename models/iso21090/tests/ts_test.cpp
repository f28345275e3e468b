// TS: the timestamp text read and written, the date-time number, the
// arithmetic with durations, the comparisons and ST's toTimestamp.
#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include "fixture.h"
#include "iso21090/TBL.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TST.h"
#include "iso21090/TSequence_ST_.h"
#include "iso21090/TTS.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/units/registry.h"

namespace {

// Runs f and answers the message it raised. When nothing is raised, the placeholder makes the
// comparison fail visibly; exceptions of another type pass on to the test framework.
std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no exception)";
}

long double Seconds(const Ref<TTS>& ts) { return ts->GetasMeasure()->GetValue(); }
// The seconds of a date and a time of day, from 1899-12-30.
long double At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  // The cast comes first so that the product is formed in long double. 1900-01-01 is day 2 and
  // gives 172800. Before the origin the day is negative while the time of day still adds:
  // 1899-12-29 18:00 is -86400 + 64800 = -21600.
  return static_cast<long double>(EncodeDate(y, mo, d)) * 86400 + h * 3600 + mi * 60 + s;
}
Ref<TPQ> Q(long double value, const std::string& unit) {
  return TPQ::CreateFromValueUnit(TOCLReal::Create(value), TOCLString::Create(unit));
}
std::string Letter(const Ref<TTS>& ts) { return ts->Getprecision()->GetasString(); }

using TSTest = IsoRegistered;

// The number of digits picks the letter: 4 Y, 6 L, 8 D, 10 H, 12 M, 14 S. A fraction is kept in
// the value down to milliseconds yet not printed under S, and a zone behind the seconds leaves the
// instant as it is.
TEST_F(TSTest, ParseAndPrintTable) {
  struct Case {
    const char* text;
    char letter;
    long double seconds;
    const char* printed;
  } cases[] = {
      {"1975", 'Y', At(1975, 1, 1), "1975"},
      {"197502", 'L', At(1975, 2, 1), "197502"},
      {"19750228", 'D', At(1975, 2, 28), "19750228"},
      {"1975022818", 'H', At(1975, 2, 28, 18), "1975022818"},
      {"197502281830", 'M', At(1975, 2, 28, 18, 30), "197502281830"},
      {"19750228183005", 'S', At(1975, 2, 28, 18, 30, 5), "19750228183005"},
      {"19750228183005.25", 'S', At(1975, 2, 28, 18, 30, 5) + 0.25L, "19750228183005"},
      {"19750228183005.5", 'S', At(1975, 2, 28, 18, 30, 5) + 0.5L, "19750228183005"},
      {"19750228183005.05", 'S', At(1975, 2, 28, 18, 30, 5) + 0.05L, "19750228183005"},
      {"19750228183005.12345", 'S', At(1975, 2, 28, 18, 30, 5) + 0.123L, "19750228183005"},
      {"19750228183005.", 'S', At(1975, 2, 28, 18, 30, 5), "19750228183005"},
      {"19750228183005-0500", 'S', At(1975, 2, 28, 18, 30, 5), "19750228183005"},
      {"20200100", 'D', At(2020, 1, 1), "20200101"},  // day 00 reads as 01
      {"20200001", 'D', At(2020, 1, 1), "20200101"},  // month 00 too
      {"20240229", 'D', At(2024, 2, 29), "20240229"},
      {"20200101250000", 'S', At(2020, 1, 2, 1), "20200102010000"},  // hours add up
      {"00010101", 'D', At(1, 1, 1), "00010101"},
      {"99991231235959", 'S', At(9999, 12, 31, 23, 59, 59), "99991231235959"},
      {"18991229180000", 'S', At(1899, 12, 29, 18), "18991229180000"},  // before the origin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Ref<TTS> ts = TTS::CreateFromString(c.text);
    EXPECT_EQ(Letter(ts), std::string(1, c.letter));
    // 1e-6 absorbs the rounding to double but still tells .123 from .12345, which are 0.00045
    // apart.
    EXPECT_NEAR(static_cast<double>(Seconds(ts)), static_cast<double>(c.seconds), 1e-6);
    EXPECT_EQ(ts->GetasString(), c.printed);
    EXPECT_EQ(ts->Getvalue()->GetasString(), c.printed);
    EXPECT_EQ(ts->GetasMeasure()->GetUnits()->GetName(), "s");
  }
}

TEST_F(TSTest, MillisecondsAndLettersOutsideTheTable) {
  // Day 0 is 1899-12-30. The letter s prints three decimals, where S prints none.
  Ref<TTS> ts = TTS::CreateFromDateTime('s', 0);
  EXPECT_EQ(ts->GetasString(), "18991230000000.000");
  // 59.9996 s rounds to the next minute, not to "60".
  ts->SetasDateTime(static_cast<TDateTime>((At(2020, 1, 1, 12, 30, 59) + 0.9996L) / 86400));
  EXPECT_EQ(ts->GetasString(), "20200101123100.000");
  ts->SetasDateTime(static_cast<TDateTime>((At(2020, 1, 1, 12, 30, 45) + 0.5L) / 86400));
  EXPECT_EQ(ts->GetasString(), "20200101123045.500");
  EXPECT_EQ(Letter(ts), "s");
  // A letter outside the table writes the number and the unit.
  Ref<TTS> odd = TTS::CreateFromDateTime('x', 1);
  EXPECT_EQ(Letter(odd), "x");
  EXPECT_EQ(odd->GetasString(), "86400 s");
  Ref<TTS> infinite = TTS::CreateFromMeasure(NewZudazMeasure("s", std::numeric_limits<long double>::infinity()));
  EXPECT_EQ(infinite->GetasString(), "INF s");
  // The open ends an interval writes read back.
  for (const char* end : {"INF s", "-INF s"}) {
    Ref<TTS> back = TTS::CreateFromString(end);
    EXPECT_EQ(back->GetasString(), end);
    EXPECT_TRUE(std::isinf(Seconds(back)));
  }
  // INF h is not read as an infinite end; it fails like a text with a wrong number of digits.
  EXPECT_EQ(Message([] { TTS::CreateFromString("INF h"); }), "string -> TS: not enough digits component.");
}

TEST_F(TSTest, ANewTSAndTheEmptyText) {
  Ref<TTS> ts(new TTS);
  EXPECT_EQ(ts->GetasString(), "");
  EXPECT_FALSE(ts->Getvalue());
  // 0 is also the number of 1899-12-30, so the date-time alone does not tell a missing value from
  // that day.
  EXPECT_EQ(ts->GetasDateTime(), 0);
  // The letter of a new TS is the NUL character, so its text has length 1; a plain "\0" literal
  // would compare as empty text.
  EXPECT_EQ(ts->Getprecision()->GetasString(), std::string(1, '\0'));
  ts->SetasString("");
  EXPECT_FALSE(ts->GetasMeasure());
  ts->SetasString("2020");
  Ref<IZudazMeasure> before = ts->GetasMeasure();
  ts->SetasString("");
  // Empty text is ignored and does not reset: the value read from 2020 stays.
  EXPECT_EQ(ts->GetasMeasure(), before);
}

// The first four texts fail on the number of digits, the last three on a date that does not exist.
// A zone is refused behind the hour, although the parse table takes one behind the seconds.
TEST_F(TSTest, AFailedParseChangesNothing) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"1975022", "string -> TS: not enough digits component."},
      {"202", "string -> TS: not enough digits component."},
      {"2020-01", "string -> TS: not enough digits component."},
      {"2020010112-0500", "string -> TS: not enough digits component."},
      {"20230229", "Invalid argument to date encode"},
      {"20201301", "Invalid argument to date encode"},
      {"00000101", "Invalid argument to date encode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Ref<TTS> ts = TTS::CreateFromString("197502281830");
    // The starting letter M differs from the D that an eight-digit text sets, so a parse that
    // stored its letter before encoding the date would show up below.
    Ref<IZudazMeasure> before = ts->GetasMeasure();
    EXPECT_EQ(Message([&] { ts->SetasString(c.text); }), c.message);
    EXPECT_EQ(ts->GetasMeasure(), before);
    EXPECT_EQ(Letter(ts), "M");
  }
}

TEST_F(TSTest, TextFailures) {
  // Day 3000000 lies past 9999-12-31, which is day 2958465.
  EXPECT_EQ(Message([] { TTS::CreateFromDateTime('Y', 3000000)->GetasString(); }),
            "TS conversion error: value is too large.");
  // Day -700000 lies before 0001-01-01, which is day -693593. Negative days down to that one still
  // print as dates, so the failure marks the lower end of the calendar, not the sign.
  EXPECT_EQ(Message([] { TTS::CreateFromDateTime('D', -700000)->GetasString(); }),
            "TS conversion error: value is negative.");
  EXPECT_EQ(Message([] { TTS::CreateFromMeasure(NewZudazMeasure("s", 1e30L))->GetasString(); }),
            "TS conversion error: value is too large.");
  EXPECT_EQ(Message([] {
              TTS::CreateFromMeasure(NewZudazMeasure("s", std::numeric_limits<long double>::quiet_NaN()))->GetasString();
            }),
            "invalid use of NaN number");
}

// Random texts without fraction print back as they were read; random
// millisecond instants print and read back to the same instant.
TEST_F(TSTest, PrintAndParseAreInverse) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 random(20240229);
  const int widths[] = {4, 6, 8, 10, 12, 14};
  for (int i = 0; i < 2000; ++i) {
    // Years run from 1 to 9999; %04d pads them, so year 7 becomes 0007 and the digit count stays
    // right for the cut.
    const int year = 1 + static_cast<int>(random() % 9999);
    const int month = 1 + static_cast<int>(random() % 12);
    const int day = 1 + static_cast<int>(random() % DaysInMonth(year, month));
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", year, month, day, static_cast<int>(random() % 24),
                  static_cast<int>(random() % 60), static_cast<int>(random() % 60));
    // The cut falls on the end of a field: width 10 leaves year, month, day and hour, which read
    // back with the letter H.
    const std::string cut(text, static_cast<size_t>(widths[random() % 6]));
    EXPECT_EQ(TTS::CreateFromString(cut)->GetasString(), cut);
  }
  // Bounds in milliseconds from day 0: first is negative, last is the final millisecond of
  // 9999-12-31.
  const int64_t first = static_cast<int64_t>(EncodeDate(1, 1, 1)) * 86400000;
  const int64_t last = static_cast<int64_t>(EncodeDate(9999, 12, 31)) * 86400000 + 86399999;
  for (int i = 0; i < 2000; ++i) {
    // The offset is drawn unsigned and then added to the negative first; the + 1 lets last itself
    // come up.
    const int64_t ms = first + static_cast<int64_t>(random() % static_cast<uint64_t>(last - first + 1));
    Ref<TTS> ts(new TTS);
    ts->SetasDateTime(static_cast<TDateTime>(static_cast<long double>(ms) / 86400000));
    const std::string text = ts->GetasString();
    Ref<TTS> back = TTS::CreateFromString(text);
    ASSERT_EQ(std::llround(Seconds(back) * 1000), ms) << text;
    // Reading the text leaves the letter S, which prints no fraction. SetasDateTime turns it into
    // s, so feeding the number back brings out the milliseconds again.
    back->SetasDateTime(back->GetasDateTime());
    EXPECT_EQ(back->GetasString(), text);
  }
}

// Moving a TS by a duration gives the letter s even when the start was read with D, hence the
// .000. 1975 is no leap year, so 28 February plus 36 h is 1 March 12:00; 2024 is one, so 28
// February to 1 March is two days, 172800 s.
TEST_F(TSTest, ArithmeticTable) {
  struct Case {
    const char* name;
    // Held as a function so that the call runs under the trace of its own row; expected failures
    // come back as text through Message.
    std::function<std::string()> op;
    const char* result;
  } cases[] = {
      {"19750228 + 36 h", [] { return TTS::CreateFromString("19750228")->opPLUS_PQ(Q(36, "h"))->GetasString(); },
       "19750301120000.000"},
      {"20200101 + 1 d", [] { return TTS::CreateFromString("20200101")->opPLUS_PQ(Q(1, "d"))->GetasString(); },
       "20200102000000.000"},
      {"20200101 - 90 min", [] { return TTS::CreateFromString("20200101")->opMINUS_PQ(Q(90, "min"))->GetasString(); },
       "20191231223000.000"},
      {"20240301 - 20240228",
       [] { return TTS::CreateFromString("20240301")->opMINUS_TS(TTS::CreateFromString("20240228"))->GetasString(); },
       "172800 s"},
      {"in days",
       [] {
         // The difference of two TS is a duration in s, here 86400 s, which convert turns into 1
         // d.
         return TTS::CreateFromString("20200102")
             ->opMINUS_TS(TTS::CreateFromString("20200101"))
             ->convert(TOCLString::Create("d"))
             ->GetasString();
       },
       "1 d"},
      {"+ 1 wk", [] { return Message([] { TTS::CreateFromString("2020")->opPLUS_PQ(Q(1, "wk")); }); },
       "IZudazMeasure.Convert: Incompatible Units \"wk\" --> \"s\""},
      {"no value", [] { return Message([] { Ref<TTS>(new TTS)->opPLUS_PQ(Q(1, "s")); }); },
       "TS.plus: the point in time has no value"},
      {"absent duration", [] { return Message([] { TTS::CreateFromString("2020")->opMINUS_PQ(nullptr); }); },
       "TS.minus: no duration given"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.op(), c.result);
  }
  Ref<TTS> moved = TTS::CreateFromString("20200101")->opPLUS_PQ(Q(1, "h"));
  EXPECT_EQ(Letter(moved), "s");
}

TEST_F(TSTest, ComparisonsIgnoreTheLetter) {
  // Midnight read with D and with M is one instant under two letters.
  Ref<TTS> day = TTS::CreateFromString("20200101"), minute = TTS::CreateFromString("202001010000");
  Ref<TTS> later = TTS::CreateFromString("20200102");
  Ref<IOCLBoolean> t = TOCLBoolean::FromBoolean(true), f = TOCLBoolean::FromBoolean(false);
  Ref<TBL> same = day->equals_TS(minute);
  EXPECT_EQ(same->Getvalue(), t);
  EXPECT_EQ(day->equals_TS(later)->Getvalue(), f);
  EXPECT_EQ(day->opLE_TS(minute), t);
  EXPECT_EQ(day->opGE_TS(minute), t);
  EXPECT_EQ(day->opLT_TS(minute), f);
  EXPECT_EQ(day->opGT_TS(later), f);
  EXPECT_EQ(day->opLT_TS(later), t);
  EXPECT_EQ(day->min(minute), day);  // ties answer the receiver
  EXPECT_EQ(day->max(minute), day);
  // With the roles swapped the other object comes back, so a tie rests on the receiver and not on
  // the finer letter.
  EXPECT_EQ(minute->min(day), minute);
  EXPECT_EQ(later->min(day), day);
  EXPECT_EQ(day->max(later), later);
  EXPECT_EQ(Message([&] { day->opLT_TS(nullptr); }), "TS.lt: no point in time given");
}

TEST_F(TSTest, ConstructorsAndTheDateTimeNumber) {
  Ref<TTS> fromValue = TTS::CreateFromValue(TOCLString::Create("197502281830"));
  EXPECT_EQ(fromValue->GetasString(), "197502281830");
  EXPECT_EQ(Letter(fromValue), "M");
  // 1.5 days are 129600 s; the letter D is kept although the value holds a half day.
  Ref<TTS> dt = TTS::CreateFromDateTime('D', 1.5);
  EXPECT_EQ(Letter(dt), "D");
  EXPECT_EQ(Seconds(dt), 129600);
  EXPECT_EQ(dt->GetasDateTime(), 1.5);
  EXPECT_EQ(TTS::CreateFromString("19000101")->GetasDateTime(), 2);

  // The measure is always a copy in seconds, never the caller's object.
  Ref<IZudazMeasure> s = NewZudazMeasure("s", 60);
  Ref<TTS> fromSeconds = TTS::CreateFromMeasure(s);
  EXPECT_NE(fromSeconds->GetasMeasure(), s);
  // Changes the caller's measure after the call; the 60 read next shows that the TS does not share
  // it.
  s->SetValue(120);
  EXPECT_EQ(Seconds(fromSeconds), 60);
  EXPECT_EQ(Letter(fromSeconds), "s");
  Ref<TTS> fromHours = TTS::CreateFromMeasure(NewZudazMeasure("h", 1));
  EXPECT_EQ(Seconds(fromHours), 3600);
  EXPECT_EQ(fromHours->GetasMeasure()->GetUnits()->GetName(), "s");

  // The interval has the same TS at both ends, closed below and open above. A point would have to
  // be at least low and less than high, which nothing can meet here, so the interval does not
  // contain even its own value.
  Ref<TIVL_TS> point = fromValue->toInterval();
  EXPECT_EQ(point->Getlow(), fromValue);
  EXPECT_EQ(point->Gethigh(), fromValue);
  EXPECT_TRUE(point->GetlowClosed()->GetasBoolean());
  EXPECT_FALSE(point->GethighClosed()->GetasBoolean());
  EXPECT_FALSE(point->contains(fromValue)->Getvalue()->GetasBoolean());
}

TEST_F(TSTest, STToTimestampParsesAsTheValueSetterDoes) {
  Ref<TTS> ts = TST::CreateValued(nullptr, nullptr, TOCLString::Create("19750228183005.25"))->toTimestamp();
  EXPECT_EQ(ts->GetasString(), "19750228183005");
  EXPECT_EQ(Letter(ts), "S");
  EXPECT_EQ(Message([] { TST::CreateValued(nullptr, nullptr, TOCLString::Create("1975022"))->toTimestamp(); }),
            "string -> TS: not enough digits component.");
  // A TST without a value raises, whereas an empty text given to SetasString is ignored.
  EXPECT_EQ(Message([] { Ref<TST>(new TST)->toTimestamp(); }), "TS.value: no text given");
}

}  // namespace
