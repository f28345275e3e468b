/*
 * Checks reading dates, times and floating point numbers from text, and that what the writers
 * produce reads back as the same value. The readers and writers take their order, separators and
 * decimal sign from the shared FormatSettings(), so each test opens with a guard that puts the
 * settings back, and sets the fields it depends on before converting. Bad input is tried through
 * the Try forms, then once through the raising form.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/datetime.h"
#include "platform/sysutils.h"

namespace {

// Restores the process's format settings after a test changes them.
class FormatGuard {
 public:
  // Keeps a full copy, so a test may change any field without noting which.
  FormatGuard() : saved_(FormatSettings()) {}
  // Runs on an early return or an exception too, so a failed test does not pass its separators on
  // to the next.
  ~FormatGuard() { FormatSettings() = saved_; }

 private:
  TFormatSettings saved_;
};

// Read at run time because the short year rules depend on the current year; fixed years in the
// expectations would go stale.
int ThisYear() {
  int y, m, d;
  DecodeDate(Date(), y, m, d);
  return y;
}

}  // namespace

TEST(TextToDate, ReadsInTheOrderAndSeparatorOfTheSettings) {
  FormatGuard guard;
  struct Case {
    const char* format;
    char separator;
    const char* text;
    int y, m, d;
  } cases[] = {
      {"dd/mm/yyyy", '/', "01/03/2011", 2011, 3, 1},
      {"dd/mm/yyyy", '/', " 1/3/2011 ", 2011, 3, 1},
      {"m/d/yyyy", '/', "3/1/2011", 2011, 3, 1},
      {"yyyy-mm-dd", '-', "2011-03-01", 2011, 3, 1},
      {"dd.mm.yyyy", '.', "29.02.2012", 2012, 2, 29},
  };
  for (const auto& c : cases) {
    FormatSettings().ShortDateFormat = c.format;
    FormatSettings().DateSeparator = c.separator;
    EXPECT_EQ(StrToDate(c.text), EncodeDate(c.y, c.m, c.d)) << c.text;
  }
}

TEST(TextToDate, ShortYearsAndMissingYearsFollowTheCurrentYear) {
  FormatGuard guard;
  FormatSettings().ShortDateFormat = "dd/mm/yy";
  FormatSettings().DateSeparator = '/';
  const int year = ThisYear();
  int y, m, d;
  DecodeDate(StrToDate("01/03"), y, m, d);
  EXPECT_EQ(y, year);
  // Two digits land within 50 years of now, in either direction.
  DecodeDate(StrToDate("01/03/" + std::to_string((year + 10) % 100)), y, m, d);
  // In 2024 the text holds "34", which lies ten years ahead and is read as 2034.
  EXPECT_EQ(y, year + 10);
  // Sixty years ahead is outside the window, so the century before is taken: in 2024, "84" means
  // 1984, forty years back.
  DecodeDate(StrToDate("01/03/" + std::to_string((year + 60) % 100)), y, m, d);
  EXPECT_EQ(y, year - 40);
  // A round trip through the writer's own format.
  const TDateTime t = EncodeDate(year - 3, 12, 31);
  // Three years back lies well within the window, so the century dropped by the two-digit year is
  // found again.
  EXPECT_EQ(StrToDate(DateToStr(t)), t);
}

TEST(TextToDate, RejectsWhatIsNotADate) {
  FormatGuard guard;
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().DateSeparator = '/';
  // Under dd/mm/yyyy the second field is the month, so "1/13/2011" fails on month 13. The last
  // entry shows that a date reader refuses a time after the date instead of ignoring it.
  for (const char* text : {"", "31/02/2011", "1/13/2011", "01-03-2011", "01/03/2011x", "x", "01/03/2011 12:00"}) {
    // A value no entry could produce by accident, so the check below shows that a failed read does
    // not touch the output.
    TDateTime v = 42;
    EXPECT_FALSE(TryStrToDate(text, v)) << text;
    EXPECT_EQ(v, 42) << "left unchanged: " << text;
  }
  try {
    StrToDate("31/02/2011");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'31/02/2011' is not a valid date");
  }
}

TEST(TextToTime, ReadsClockTimes) {
  FormatGuard guard;
  struct Case {
    const char* text;
    int h, n, s, ms;
  } cases[] = {
      {"13:05", 13, 5, 0, 0},     {"13:05:09", 13, 5, 9, 0}, {"13:05:09.007", 13, 5, 9, 7},
      {" 1:05 pm ", 13, 5, 0, 0}, {"12:30 AM", 0, 30, 0, 0}, {"12:30 PM", 12, 30, 0, 0},
      {"0:00:00", 0, 0, 0, 0},
  };
  // With am or pm the hour runs from 1 to 12, and 12 stands for the start of the half day: "12:30
  // AM" is 0:30, "12:30 PM" is 12:30.
  for (const auto& c : cases) EXPECT_EQ(StrToTime(c.text), EncodeTime(c.h, c.n, c.s, c.ms)) << c.text;
  // An hour alone is no time, and "13:05 pm" and "0:30 am" mix the two clocks. A fraction of 1000
  // would be a whole second and is out of range.
  for (const char* text : {"13", "24:00", "13:60", "13:05:", "13 pm:05", "13:05 pm", "0:30 am", "13:05:09.1000"}) {
    TDateTime v;
    EXPECT_FALSE(TryStrToTime(text, v)) << text;
  }
  EXPECT_THROW(StrToTime("noon"), EConvertError);
}

TEST(TextToDateTime, ReadsWhatDateTimeToStrWrites) {
  FormatGuard guard;
  // Whole seconds throughout, so the text loses nothing. The last value lies before day zero, 30
  // December 1899, where the time is subtracted from the negative day number: -1 less 0.25 is
  // -1.25, six o'clock on the 29th.
  const TDateTime cases[] = {EncodeDate(2011, 3, 1) + EncodeTime(13, 5, 9, 0), EncodeDate(2011, 3, 1),
                             EncodeTime(6, 0, 0, 0), EncodeDate(1899, 12, 29) - EncodeTime(6, 0, 0, 0)};
  for (TDateTime t : cases) EXPECT_EQ(StrToDateTime(DateTimeToStr(t)), t) << DateTimeToStr(t);
  // A time without a date falls on day zero, so it equals the bare time value.
  EXPECT_EQ(StrToDateTime("13:05"), EncodeTime(13, 5, 0, 0));
  try {
    StrToDateTime("01/03/2011 25:00");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'01/03/2011 25:00' is not a valid date and time");
  }
}

TEST(TextToFloat, ReadsWithTheDecimalSeparator) {
  FormatGuard guard;
  struct Case {
    char separator;
    const char* text;
    double value;
  } cases[] = {
      {'.', "1.5", 1.5}, {'.', " -2.25e2 ", -225}, {'.', "+.5", 0.5}, {'.', "7.", 7},
      {'.', "1E-3", 0.001}, {',', "3,75", 3.75},   {',', "1,5E+1", 15},
  };
  for (const auto& c : cases) {
    FormatSettings().DecimalSeparator = c.separator;
    EXPECT_DOUBLE_EQ(StrToFloat(c.text), c.value) << c.text;
  }
  // The last row left ',' in place; the list below expects "1,5" to fail and needs '.' again.
  FormatSettings().DecimalSeparator = '.';
  // Stricter than strtod, which would accept "0x10" and turn "1e999" into infinity.
  for (const char* text : {"", ".", "-", "1,5", "1.5.", "1e", "1e+", "0x10", "1 000", "e5", "1e999"}) {
    double v;
    EXPECT_FALSE(TryStrToFloat(text, v)) << text;
  }
  try {
    StrToFloat("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
  }
}

// Tries 15 digits' worth of short text first: 0.1 stays "0,1". But 0.1 + 0.2 would shorten to 0.3,
// a different double, so such values need the longer form.
TEST(FloatToText, ReadsBackAsTheSameValue) {
  FormatGuard guard;
  FormatSettings().DecimalSeparator = ',';
  struct Case {
    double value;
    const char* text;
  } cases[] = {{1.5, "1,5"}, {0.1, "0,1"}, {1e-5, "1E-5"}, {0.0001, "0,0001"}, {1e15, "1E15"}, {-3, "-3"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.value;
  // Values that 15 digits cannot carry get 17.
  for (double v : {0.1 + 0.2, 1.0 / 3, std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min()})
    EXPECT_EQ(StrToFloat(FloatToStr(v)), v) << FloatToStr(v);
  // NaN is unequal even to itself, so the result is tested with isnan.
  EXPECT_TRUE(std::isnan(StrToFloat(FloatToStr(std::nan("")))));
  EXPECT_EQ(StrToFloat(FloatToStr(-HUGE_VAL)), -HUGE_VAL);
}
