/*
 * Checks date and time values held as a number of days, with the time of day as the fraction. The
 * tests encode parts, decode or format the result, and compare it with fixed numbers or texts.
 * Formatting is tried both on settings passed in and on the process-wide ones, which a test must
 * put back because later tests read them too. The last tests cover month steps, where the day may
 * have to shrink, and UTC offsets under a chosen time zone.
 */
#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/sysutils.h"
#include "platform/tests/timezone_guard.h"

TEST(DateTime, EncodesDaysSince18991230) {
  // Day 0 is 1899-12-30 and earlier dates are negative. Whole days are exact in a double, so
  // comparing with plain equality is sound.
  struct Case { int y, m, d; double value; } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {2000, 1, 1, 36526},
      {2011, 3, 1, 40603}, {1899, 12, 29, -1}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.value, y, m, d);
    // Packing the parts into one number compares all three at once: 2011-03-01 becomes 20110301.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.value;
  }
}

TEST(DateTime, TimeOfDayRoundTripsToTheMillisecond) {
  // 13:05:09.007 is 47109007 of the day's 86400000 milliseconds, about 0.545243, added to day
  // 40603. Decoding has to round, as a cut-off fraction could come back as 6 ms.
  const TDateTime t = EncodeDate(2011, 3, 1) + EncodeTime(13, 5, 9, 7);
  int h, n, s, ms;
  DecodeTime(t, h, n, s, ms);
  EXPECT_EQ((std::array<int, 4>{h, n, s, ms}), (std::array<int, 4>{13, 5, 9, 7}));
  // In the last millisecond of the day, rounding must not carry over into hour 24.
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ(ms, 999);
  EXPECT_EQ(h, 23);
}

TEST(DateTime, RejectsInvalidParts) {
  // 2011 has no 29 February while 2012 has one. Hour 24 and millisecond 1000 below are each one
  // past the last valid value.
  EXPECT_THROW(EncodeDate(2011, 2, 29), EConvertError);
  EXPECT_NO_THROW(EncodeDate(2012, 2, 29));
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateTime, FormatsWithSettings) {
  const TDateTime t = EncodeDate(2011, 3, 1) + EncodeTime(13, 5, 9, 7);
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t), "2011-03-01 13:05:09.007");
  EXPECT_EQ(FormatDateTime("d mmm yy h:mm am/pm", t), "1 Mar 11 1:05 pm");
  EXPECT_EQ(FormatDateTime("dddd, mmmm d", t), "Tuesday, March 1");
  EXPECT_EQ(DateToStr(t), "01/03/2011");
  // A value at midnight is written without its time.
  EXPECT_EQ(DateTimeToStr(EncodeDate(2011, 3, 1)), "01/03/2011");
  // Days count from Sunday as 1, so Tuesday is 3.
  EXPECT_EQ(DayOfWeek(EncodeDate(2011, 3, 1)), 3);
}

// ---- Formatting on given settings -------------------------------------------

namespace {
// Gives separators, patterns and names that stand out in the output, so a result shows that it
// came from these settings. The name arrays start at 0, with January and Sunday: index 6 is July
// and index 1 is Monday.
TFormatSettings TestSettings() {
  TFormatSettings fs;
  fs.DateSeparator = '-';
  fs.TimeSeparator = '.';
  fs.ShortDateFormat = "d/m/yy";
  fs.LongDateFormat = "dddd d mmmm yyyy";
  fs.ShortTimeFormat = "h:nn";
  fs.LongTimeFormat = "hh:nn:ss";
  fs.TimeAMString = "vorm";
  fs.TimePMString = "nachm";
  fs.ShortMonthNames[6] = "Jul.";
  fs.LongMonthNames[6] = "Juli";
  fs.ShortDayNames[1] = "Mo";
  fs.LongDayNames[1] = "Montag";
  return fs;
}
}  // namespace

TEST(DateTimeFormat, EveryTokenOnTheGivenSettings) {
  const TFormatSettings fs = TestSettings();
  const TDateTime afternoon = EncodeDate(2011, 7, 4) + EncodeTime(15, 5, 7, 42);  // a Monday
  // Hour 0 shows the twelve-hour clock turning it into 12, and the one-digit parts show which
  // tokens pad with zeros.
  const TDateTime morning = EncodeDate(2005, 7, 4) + EncodeTime(0, 9, 3, 5);
  const TDateTime midnight = EncodeDate(2011, 7, 4);
  // In a format, "/" and ":" stand for the separators of the settings, so "yyyy/mm/dd" gives
  // 2011-07-04 here. "c" is the short date followed by the long time, which is dropped at
  // midnight.
  const struct {
    const char* format;
    TDateTime value;
    const char* expected;
  } rows[] = {
      {"c", afternoon, "4-7-11 15.05.07"},
      {"c", midnight, "4-7-11"},
      {"d dd ddd dddd", morning, "4 04 Mo Montag"},
      {"ddddd|dddddd", afternoon, "4-7-11|Montag 4 Juli 2011"},
      {"e ee eee", morning, "5 05 2005"},
      {"g gg", afternoon, "A.D. A.D."},
      {"m mm mmm mmmm", afternoon, "7 07 Jul. Juli"},
      {"y yy yyy yyyy", morning, "05 05 2005 2005"},
      {"h hh hhh", morning, "0 00 00"},
      {"n nn s ss", morning, "9 09 3 03"},
      {"z zz zzz zzzz", morning, "5 05 005 005"},
      {"t|tt", afternoon, "15.05|15.05.07"},
      {"hh:mm", afternoon, "15.05"},          // m after an hour is the minute
      {"hh 'at' mm", afternoon, "15 at 05"},  // ... quoted text between too
      {"h am/pm", afternoon, "3 pm"},
      {"h AM/PM", morning, "12 AM"},
      {"h A/P", afternoon, "3 P"},
      {"h a/p", morning, "12 a"},
      {"h ampm", afternoon, "3 nachm"},
      {"h ampm", morning, "12 vorm"},
      {"h 'am/pm'", afternoon, "15 am/pm"},   // quoted: still 24-hour
      {"h \"x\" h am/pm", afternoon, "15 x 3 pm"},  // only the hour before it
      {"yyyy/mm/dd", afternoon, "2011-07-04"},
      {"\"dd\" 'yy", afternoon, "dd yy"},     // an unclosed quote runs to the end
      {"ab x", afternoon, "ab x"},
      {"", afternoon, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(FormatDateTime(r.format, r.value, fs), r.expected) << r.format;
}

TEST(DateTimeFormat, TwoArgumentFormUsesTheProcessSettings) {
  // FormatSettings() hands out the settings themselves, so the copy must be taken before the
  // changes and written back before the last check, which expects the former texts.
  const TFormatSettings saved = FormatSettings();
  FormatSettings().DateSeparator = '.';
  FormatSettings().LongMonthNames[2] = "Maerz";
  const TDateTime t = EncodeDate(2011, 3, 1);
  const std::string text = FormatDateTime("dd/mm/yyyy mmmm", t);
  FormatSettings() = saved;
  EXPECT_EQ(text, "01.03.2011 Maerz");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy mmmm", t), "01/03/2011 March");
}

// A format that names a format which names itself stops expanding.
TEST(DateTimeFormat, SelfNamingSettingsDoNotRecurse) {
  TFormatSettings fs = TestSettings();
  // "c" expands to this pattern once. The "c" and "ddddd" inside it then give nothing, which
  // leaves their two blanks before 2011.
  fs.ShortDateFormat = "c ddddd yyyy";
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2011, 7, 4), fs), "  2011");
}

TEST(DateTimeMonths, IncAMonthKeepsTheDayWithinTheMonth) {
  // From y-m-d, a step of n months leads to ey-em-ed. The day is cut to the length of the month
  // reached: 31 January plus 1 gives 28 February in 2009 and 29 in 2012. Thirteen months back from
  // January 2009 is December 2007.
  const struct {
    int y, m, d, n;
    int ey, em, ed;
  } rows[] = {
      {2009, 1, 31, 1, 2009, 2, 28},   {2012, 1, 31, 1, 2012, 2, 29},  {2009, 1, 15, 13, 2010, 2, 15},
      {2009, 3, 31, -1, 2009, 2, 28},  {2009, 1, 10, -1, 2008, 12, 10}, {2009, 1, 10, -13, 2007, 12, 10},
      {2009, 12, 31, 0, 2009, 12, 31}, {2009, 5, 31, -24, 2007, 5, 31}, {2000, 2, 29, 12, 2001, 2, 28},
      {1, 1, 1, -1, 0, 12, 1},  // leaves the range; encoding it fails
  };
  for (const auto& r : rows) {
    // IncAMonth changes its arguments in place, so it works on copies and the row stays intact for
    // the message.
    int y = r.y, m = r.m, d = r.d;
    IncAMonth(y, m, d, r.n);
    EXPECT_EQ(y * 10000 + m * 100 + d, r.ey * 10000 + r.em * 100 + r.ed) << r.y << "-" << r.m << "-" << r.d << " " << r.n;
  }
}

TEST(DateTimeMonths, IncMonthKeepsTheTimeOfDay) {
  EXPECT_EQ(IncMonth(EncodeDate(2011, 3, 31) + EncodeTime(10, 30, 0, 0), 1),
            EncodeDate(2011, 4, 30) + EncodeTime(10, 30, 0, 0));
  // Before the base day the time still counts forward.
  EXPECT_EQ(IncMonth(ComposeDateTime(EncodeDate(1899, 11, 29), EncodeTime(6, 0, 0, 0)), 1),
            ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0)));
  // The step leads to year 10000, past the last date that can be encoded.
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1), 1), EConvertError);
}

TEST(DateTimeZone, UtcOffsetFollowsTheZoneAndItsDaylightSaving) {
  // Offsets are minutes east of UTC: 570 is 9 h 30 min, 345 is 5 h 45 min, and -300 is 5 hours
  // west.
  const struct {
    const char* zone;
    int year, month, day;
    int minutes;
  } rows[] = {
      {"UTC", 2011, 7, 4, 0},
      {"Australia/Adelaide", 2011, 7, 4, 570},   // winter: standard time
      {"Australia/Adelaide", 2011, 1, 4, 630},   // summer: daylight saving
      {"America/New_York", 2011, 1, 4, -300},
      {"America/New_York", 2011, 7, 4, -240},
      {"Asia/Kathmandu", 2011, 7, 4, 345},
  };
  for (const auto& r : rows) {
    TTimeZoneGuard zone(r.zone);
    // 9999 is no real offset, so a result that was left unset would show.
    int minutes = 9999;
    ASSERT_TRUE(TryGetUtcOffset(UtcMoment(r.year, r.month, r.day), minutes)) << r.zone;
    EXPECT_EQ(minutes, r.minutes) << r.zone << " " << r.month;
  }
}
