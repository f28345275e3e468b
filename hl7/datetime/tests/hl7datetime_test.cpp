// HL7 date and time texts, under time zones set per case and with the
// framework's settings in a throw-away store.
#include "hl7/datetime/hl7datetime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "platform/sysutils.h"
#include "platform/tests/timezone_guard.h"

namespace {

// Fixed zones (no daylight saving) give one answer whatever today is.
constexpr const char* kFixedZones[][2] = {
    {"UTC", "-0000"}, {"Asia/Kathmandu", "+0545"}, {"XST-9:30", "+0930"}, {"EST5", "-0500"}};

// Plain addition holds only from 30 December 1899 (day 0) onwards. Before that the time fraction
// counts away from zero, so cases with earlier dates use ComposeDateTime instead.
TDateTime At(int y, int mo, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return EncodeDate(y, mo, d) + EncodeTime(h, n, s, ms);
}

// The message of the E that f raises; "" when it raises none.
template <class E, class F>
std::string RaisedMessage(F f) {
  // Only E and classes derived from it are caught. An exception of another type leaves the helper
  // and fails the test, so a matching message also proves the type.
  try {
    f();
  } catch (const E& e) {
    return e.Message();
  }
  return "";
}
template <class F>
std::string ConversionError(F f) {
  return RaisedMessage<EHL7DateTimeConversion>(f);
}

// Global settings written for one test and removed afterwards.
class HL7SettingsTest : public ::testing::Test {
 protected:
  // Deletes the written keys rather than restoring former values, so a key used here must not be
  // one another test expects to find. The zone source is process-wide and has to go back to the
  // fallback as well.
  void TearDown() override {
    for (const auto& [section, key] : written_) Global()->DeleteKey(section, key);
    SetSiteTimeZoneSource(nullptr);
  }
  void Write(const std::string& section, const std::string& key, const std::string& value) {
    Global()->WriteString(section, key, value);
    written_.emplace_back(section, key);
  }
  static Ref<IebStorage> Global() { return GetFramework()->GetGlobalStorage(); }

 private:
  std::vector<std::pair<std::string, std::string>> written_;
};

// ---- Writing ------------------------------------------------------------------

TEST(HL7DateTimeWrite, EveryPrecisionOfTheTable) {
  TTimeZoneGuard zone("Asia/Kathmandu");
  // A day has 86400000 milliseconds, so the added term is 0.4 ms: 123.4 ms in all. Precision 6
  // must show .123 and precision 7 .1234, which a value of whole milliseconds could not tell apart
  // from .1230.
  const TDateTime v = At(2009, 3, 15, 14, 30, 5, 123) + 0.4 / 86400000.0;  // .1234 seconds
  // Indexed by precision, 0 to 7.
  const char* expected[8] = {"2009",         "200903",         "20090315",           "2009031514",
                             "200903151430", "20090315143005", "20090315143005.123", "20090315143005.1234"};
  for (int p = 0; p < 8; ++p) {
    EXPECT_EQ(DateTimeToHL7DateTime(p, false, v), expected[p]) << p;
    // The zone only above precision 1.
    EXPECT_EQ(DateTimeToHL7DateTime(p, true, v), std::string(expected[p]) + (p > 1 ? "+0545" : "")) << p;
    EXPECT_EQ(DateTimeToHL7DateTime(p, true, kHL7NullDate), "") << p;
  }
  // The 7 seconds are cut off without affecting the minute.
  EXPECT_EQ(DateTimeToHL7DateTime(4, false, At(2011, 7, 4, 9, 5, 7)), "201107040905");
  EXPECT_EQ(DateTimeToHL7Date(At(2011, 7, 4, 9, 5, 7)), "20110704");
  // Value 0 is a real date, 30 December 1899, and must not be taken for the null date, which is
  // -30000.
  EXPECT_EQ(DateTimeToHL7DateTime(2, false, 0), "18991230");
}

TEST(HL7DateTimeWrite, TenThousandthsAgreeWithTheSeconds) {
  // 5 s and 999.96 ms round to 6.0000 seconds, so the seconds written before the point must come
  // from the rounded value; taking them from the raw value would give "05.0000", a second too
  // early. The New Year row carries the same rounding through to the year. The last two rows
  // repeat the checks before day 0, where the fraction of the value runs the other way, and one
  // carries across into day 0 itself.
  const struct {
    TDateTime value;
    const char* expected;
  } rows[] = {
      {At(2009, 3, 15, 14, 30, 5), "20090315143005.0000"},
      {At(2009, 3, 15, 14, 30, 5, 999) + 0.96 / 86400000.0, "20090315143006.0000"},  // rounds up a second
      {At(2009, 12, 31, 23, 59, 59, 999) + 0.96 / 86400000.0, "20100101000000.0000"},
      {At(2009, 3, 15, 0, 0, 0, 1), "20090315000000.0010"},
      {ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 500)), "18991229060000.5000"},
      {ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(23, 59, 59, 999) + 0.96 / 86400000.0),
       "18991230000000.0000"},
  };
  for (const auto& r : rows) EXPECT_EQ(DateTimeToHL7DateTime(7, false, r.value), r.expected) << r.expected;
}

TEST(HL7DateTimeWrite, LocalZoneSignRule) {
  // The guard is made inside the loop so that each zone ends with its own case. "XST-9:30" and
  // "EST5" are POSIX zone texts, whose sign counts hours west of UTC: -9:30 there is "+0930" here,
  // and 5 is "-0500".
  for (const auto& [tz, expected] : kFixedZones) {
    TTimeZoneGuard zone(tz);
    EXPECT_EQ(GetLocalTimeZone(), expected) << tz;
  }
  // Zones with daylight saving: one of their two offsets, by today's date.
  const struct {
    const char* tz;
    const char *a, *b;
  } seasonal[] = {{"Australia/Adelaide", "+0930", "+1030"}, {"America/New_York", "-0500", "-0400"}};
  for (const auto& s : seasonal) {
    TTimeZoneGuard zone(s.tz);
    const std::string z = GetLocalTimeZone();
    EXPECT_TRUE(z == s.a || z == s.b) << s.tz << " " << z;
  }
}

TEST(HL7DateTimeWrite, AValueCarriesTheOffsetInForceAtItsOwnTime) {
  // Whatever today's date: summer and winter values each get their own offset.
  const struct {
    const char* tz;
    TDateTime value;
    const char* expected;
  } rows[] = {
      {"Australia/Adelaide", At(2026, 7, 15, 12), "20260715120000+0930"},
      {"Australia/Adelaide", At(2026, 1, 15, 12), "20260115120000+1030"},
      {"America/New_York", At(2026, 7, 15, 12), "20260715120000-0400"},
      {"America/New_York", At(2026, 1, 15, 12), "20260115120000-0500"},
      {"Europe/London", At(2026, 7, 1, 9, 30), "20260701093000+0100"},
      {"Europe/London", At(2026, 12, 1, 9, 30), "20261201093000-0000"},
      {"Asia/Kathmandu", At(1970, 1, 1, 12), "19700101120000+0530"},  // before the zone's 1986 change
  };
  // London in December stands at UTC and so expects "-0000", not "+0000", which is kept for an
  // offset the system cannot tell.
  for (const auto& r : rows) {
    TTimeZoneGuard zone(r.tz);
    EXPECT_EQ(DateTimeToHL7DateTime(5, true, r.value), r.expected) << r.tz;
    // Precision 5 writes 14 digits, so the rest of the expected text from index 14 is the zone
    // alone.
    EXPECT_EQ(LocalTimeZoneAt(r.value), std::string(r.expected).substr(14)) << r.tz;
  }
}

TEST(HL7DateTimeWrite, NowCarriesTheLocalZone) {
  TTimeZoneGuard zone("Asia/Kathmandu");
  const std::string s = NowToHL7DateTime(5, true);
  // 14 digits and a five-character zone. This is an ASSERT because substr(14) below throws on a
  // shorter text.
  ASSERT_EQ(s.size(), 19u) << s;
  EXPECT_EQ(s.substr(14), "+0545");
  // The zone is ignored on reading, so local time is compared with local time. The text holds no
  // fraction, which alone can cost up to a second; five seconds, expressed in days, leave room for
  // that and for the time between the two calls.
  EXPECT_NEAR(HL7DateTimeToDateTime(s), Now(), 5.0 / 86400);
}

// ---- Reading ------------------------------------------------------------------

TEST(HL7DateTimeRead, LenientParsing) {
  // A zone never shifts the result: "2009031514+1000" is still 14:00. Fractions are rounded to
  // milliseconds, so .1234 gives 123 and .1235 gives 124. An impossible time and an impossible
  // date end differently: hour 25 keeps 15 March, while 30 February loses everything.
  const struct {
    const char* text;
    TDateTime expected;
  } rows[] = {
      {"20090315", At(2009, 3, 15)},
      {"200903", At(2009, 3, 1)},
      {"2009", At(2009, 1, 1)},
      {"20093", At(2009, 1, 1)},  // an odd digit short of a month
      {"200", kHL7NullDate},
      {"", kHL7NullDate},
      {"2009031514+1000", At(2009, 3, 15, 14)},
      {"20090315143005-0500", At(2009, 3, 15, 14, 30, 5)},
      {"2009 0315", At(2009, 3, 15)},
      {"20110704 0905", At(2011, 7, 4, 9, 5)},
      {"2009-03-15", At(2009, 1, 1)},  // cut at the first "-"
      {"20090315143005.1", At(2009, 3, 15, 14, 30, 5, 100)},
      {"20090315143005.1234", At(2009, 3, 15, 14, 30, 5, 123)},
      {"20090315143005.1235", At(2009, 3, 15, 14, 30, 5, 124)},
      {"20090315143005.123456", At(2009, 3, 15, 14, 30, 5, 123)},
      {"20090315143005.", At(2009, 3, 15, 14, 30, 5)},
      {"200903151430051234", At(2009, 3, 15, 14, 30, 5)},  // no ".": no fraction
      // A fourth digit that rounds up to a whole second carries on up.
      {"20090315143059.9995", At(2009, 3, 15, 14, 31)},
      {"20091231235959.9999", At(2010, 1, 1)},
      {"2009031525", At(2009, 3, 15)},  // impossible time: the date alone
      {"200903151460", At(2009, 3, 15)},
      {"20090230", kHL7NullDate},  // impossible date
      {"20091301", kHL7NullDate},
      {"00000101", kHL7NullDate},
  };
  // The values are compared exactly, without a tolerance, so the parser has to arrive at the same
  // double as EncodeDate plus EncodeTime.
  for (const auto& r : rows) EXPECT_EQ(HL7DateTimeToDateTime(r.text), r.expected) << r.text;
}

TEST(HL7DateTimeRead, BadCharactersAndDecimalPoints) {
  // The message quotes the text after blanks and zone are gone: "2009 03 1X+1000" is reported as
  // "2009031X". A point is accepted only after all 14 digits; "2009031514300.5" has 13 before it,
  // and a second point is refused too.
  const struct {
    const char* text;
    const char* message;
  } rows[] = {
      {"2009031X", "Invalid chars in TS \"2009031X\""},
      {"2009 03 1X+1000", "Invalid chars in TS \"2009031X\""},
      {"2009/03/15", "Invalid chars in TS \"2009/03/15\""},
      {"2009.0315", "Invalid decimal point in HL7TS"},
      {"2009031514300.5", "Invalid decimal point in HL7TS"},
      {"20090315143005.12.3", "Invalid decimal point in HL7TS"},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(ConversionError([&] { HL7DateTimeToDateTime(r.text); }), r.message) << r.text;
    // The same texts that raise above must come back as the default, which is chosen to differ
    // from the null date.
    EXPECT_EQ(HL7DateTimeToDateTimeDef(r.text, 7.5), 7.5) << r.text;
  }
  // "200" does not raise but parses to the null date, and that has to give the default as well.
  EXPECT_EQ(HL7DateTimeToDateTimeDef("200", 7.5), 7.5);
  EXPECT_EQ(HL7DateTimeToDateTimeDef("20090315", 7.5), At(2009, 3, 15));
}

TEST(HL7DateTimeRead, DateOnlyNeverRaises) {
  // A month that is not a number counts as 1, so "2009xx15" is 15 January, but a numeric month of
  // 13 is an impossible date and gives the null date. Characters after the eighth have no effect.
  const struct {
    const char* text;
    TDateTime expected;
  } rows[] = {
      {"20090315", At(2009, 3, 15)}, {"2009031514", At(2009, 3, 15)}, {"200903", At(2009, 3, 1)},
      {"2009", At(2009, 1, 1)},      {"2009xx15", At(2009, 1, 15)},   {"200903x", At(2009, 3, 1)},
      {"x009", kHL7NullDate},        {"20090230", kHL7NullDate},      {"", kHL7NullDate},
      {"20091315", kHL7NullDate},
  };
  for (const auto& r : rows) EXPECT_EQ(HL7DateToDateTime(r.text), r.expected) << r.text;
}

// ---- Parts and zones ------------------------------------------------------------

TEST(HL7DateTimeParts, DateTimeAndZoneParts) {
  // Cutting and stripping differ on "2009-03-15": the cut stops at the first "-" and leaves
  // "2009", while stripping looks at the last five characters, "03-15", finds no leading sign and
  // keeps the whole text. The date part is purely the first eight characters, so "2009+1000" gives
  // "2009+100". A text that is nothing but a zone strips to "" yet reports no zone.
  const struct {
    const char *text, *date, *time, *cut, *stripped, *zone;
  } rows[] = {
      {"20090315143005+1000", "20090315", "143005", "20090315143005", "20090315143005", "+1000"},
      {"20090315143005.12-0500", "20090315", "143005.12", "20090315143005.12", "20090315143005.12", "-0500"},
      {"20090315", "20090315", "", "20090315", "20090315", ""},
      {"2009-03-15", "2009-03-", "", "2009", "2009-03-15", ""},
      {"2009+1000", "2009+100", "", "2009", "2009", "+1000"},
      {"+1000", "+1000", "", "", "", ""},
      {"1000", "1000", "", "1000", "1000", ""},
      {"", "", "", "", "", ""},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(GetHL7DatePart(r.text), r.date) << r.text;
    EXPECT_EQ(GetHL7TimePart(r.text), r.time) << r.text;
    EXPECT_EQ(CutHL7TimeZone(r.text), r.cut) << r.text;
    EXPECT_EQ(StripHL7TimeZone(r.text), r.stripped) << r.text;
    EXPECT_EQ(GetHL7TimeZone(r.text), r.zone) << r.text;
  }
}

TEST(HL7DateTimeParts, LocalZoneAppendedWhenMissing) {
  TTimeZoneGuard zone("Asia/Kathmandu");
  // A text that already has a zone comes back trimmed, whereas one without keeps its blanks in
  // front of the added zone.
  const struct {
    const char *text, *expected;
  } rows[] = {
      {"20090315", "20090315+0545"},
      {"20090315 ", "20090315 +0545"},  // appended to the text as given
      {" 20090315+1000 ", "20090315+1000"},
      {"20090315-0500", "20090315-0500"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(AddLocalTimeZone(r.text), r.expected) << r.text;
}

TEST(HL7DateTimeParts, LocalZoneIsTheOneInForceAtTheTextsTime) {
  TTimeZoneGuard zone("Australia/Adelaide");
  // In the last row the clocks went from 02:00 to 03:00 that morning. Midnight of the same day
  // still had +0930, so +1030 shows that the time after the blank is read and not just the date.
  const struct {
    const char *text, *expected;
  } rows[] = {
      {"20090115", "20090115+1030"},          // summer
      {"20090715", "20090715+0930"},          // winter
      {"200907151200", "200907151200+0930"},
      {"20091004 0330", "20091004 0330+1030"},  // just after the change
  };
  for (const auto& r : rows) EXPECT_EQ(AddLocalTimeZone(r.text), r.expected) << r.text;
}

TEST_F(HL7SettingsTest, ConfiguredZoneFromTheSettingsOrItsSource) {
  TTimeZoneGuard zone("Asia/Kathmandu");
  // The key has to be absent for the default to apply; a stored empty value means something else,
  // as the later step shows.
  Global()->DeleteKey("GENERAL", "TIMEZONE");
  EXPECT_EQ(AddConfiguredTimeZone("20090315"), "20090315+1000");  // the default
  Write("GENERAL", "TIMEZONE", "+0930");
  EXPECT_EQ(AddConfiguredTimeZone("20090315"), "20090315+0930");
  EXPECT_EQ(AddConfiguredTimeZone("20090315-0500"), "20090315-0500");
  EXPECT_EQ(AddConfiguredTimeZone(" "), "");
  Write("GENERAL", "TIMEZONE", "");
  EXPECT_EQ(AddConfiguredTimeZone("20090315"), "20090315+0545");  // empty: the local zone
  // An installed source wins over the stored setting, which is still empty at this point.
  SetSiteTimeZoneSource([] { return std::string("-0300"); });
  EXPECT_EQ(AddConfiguredTimeZone("20090315"), "20090315-0300");
  SetSiteTimeZoneSource(nullptr);
  // The site zone itself stays empty here. Replacing an empty zone by the local one is done by
  // AddConfiguredTimeZone, not by SiteTimeZone.
  EXPECT_EQ(SiteTimeZone(), "");
}

// ---- Arithmetic ---------------------------------------------------------------

TEST(HL7DateTimeMonths, KeepsThePrecisionAndDropsTheZone) {
  // 31 January plus one month is held at the last day of February, 28 or 29 by the year. The time
  // is carried over with all its digits, .1234 included. For a year alone the division floors: -1
  // month gives floor(-1/12) = -1 and so 2010, and -13 gives -2 and so 2009; division that
  // truncates towards zero would leave 2011 and 2010.
  const struct {
    const char* text;
    int months;
    const char* expected;
  } rows[] = {
      {"20090131", 1, "20090228"},
      {"20120131", 1, "20120229"},
      {"20110331103000+0930", 1, "20110430103000"},
      {"20090115103000+1000", 1, "20090215103000"},
      {"20090315143005.1234", -14, "20080115143005.1234"},
      {"200901", 13, "201002"},
      {"200901", -1, "200812"},
      {"200912", 1, "201001"},
      {"20090331", -1, "20090228"},
      {"20090315", 0, "20090315"},
      // A year alone moves by whole years, the partial ones floored.
      {"2009", 12, "2010"},
      {"2011", 24, "2013"},
      {"2011", 11, "2011"},
      {"2011", -1, "2010"},
      {"2011", -12, "2010"},
      {"2011", -13, "2009"},
      {"2011+0930", 12, "2012"},
      {"201107+0930", 1, "201108"},
      {"20110700", 1, "201108"},  // a day of 00 counts as none
      {"", 1, ""},
      {"x011", 1, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(IncHL7Months(r.text, r.months), r.expected) << r.text << " " << r.months;
  // 29 February has no counterpart in 2013, so years clamp the day just as months do.
  EXPECT_EQ(IncHL7Years("20120229", 1), "20130228");
  EXPECT_EQ(IncHL7Years("2011", -2), "2009");
  EXPECT_EQ(IncHL7Years("201107", 3), "201407");
}

TEST(HL7DateTimeMonths, ImpossibleDatesRaise) {
  // The first three rows start from possible dates and leave the range of years 1 to 9999 by the
  // step; the others are impossible before anything is added. A month of 00 raises, unlike a day
  // of 00, which counts as none.
  const struct {
    const char* text;
    int months;
  } rows[] = {{"99991201", 1}, {"00010101", -1}, {"9999", 12}, {"20091301", 1}, {"20090230", 1}, {"200900", 1}};
  for (const auto& r : rows)
    EXPECT_EQ(ConversionError([&] { IncHL7Months(r.text, r.months); }), "Invalid date") << r.text;
}

TEST(HL7DateTimeDuration, EachLevelAndTheTMError) {
  // Zero hours are left out, but zero minutes are written once seconds or milliseconds follow:
  // "010005" gives "1 hrs 0 mins 5 secs ". Milliseconds are cut, not rounded, so .0019 is 1 msec.
  // A duration of zero gives "" at whatever precision it was written. The blank after each unit up
  // to the seconds belongs to the result.
  const struct {
    const char *text, *expected;
  } rows[] = {
      {"1205", "12 hrs 5 mins "},
      {"0130", "1 hrs 30 mins "},
      {"01", "1 hrs "},
      {"0100", "1 hrs "},
      {"0001", "1 mins "},
      {"000005.5", "0 mins 5 secs 500 msec"},
      {"010005", "1 hrs 0 mins 5 secs "},
      {"000000.123", "0 mins 0 secs 123 msec"},
      {"000000.0019", "0 mins 0 secs 1 msec"},
      {"1205+1000", "12 hrs 5 mins "},
      {"00", ""},
      {"000000.0", ""},
      {"", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(HL7TimeToDurationText(r.text), r.expected) << r.text;
  // Seven digits, a comma for the point, a letter after the fraction and a point without digits
  // are each refused, and the message repeats the text as given.
  for (const char* bad : {"0000001", "000000,5", "000000.5x", "000000."})
    EXPECT_EQ(ConversionError([&] { HL7TimeToDurationText(bad); }), std::string("Invalid TM - ") + bad) << bad;
}

// ---- Display format reduction ---------------------------------------------------

TEST(HL7DisplayFormat, Tokens) {
  // A token is a run of one letter regardless of case, an am/pm marker, a quoted text with its
  // quotes, or a run of other characters, so ", " is one token. Joined together the tokens give
  // the format back, which lets a format be rebuilt from those that are kept.
  const struct {
    const char* format;
    std::vector<std::string> tokens;
  } rows[] = {
      {"dd/mm/yyyy hh:nn", {"dd", "/", "mm", "/", "yyyy", " ", "hh", ":", "nn"}},
      {"d-MMM-YY", {"d", "-", "MMM", "-", "YY"}},
      {"h:nn AM/PM", {"h", ":", "nn", " ", "AM/PM"}},
      {"h ampm a/p", {"h", " ", "ampm", " ", "a/p"}},
      {"dddd, 'the' d\"th\"", {"dddd", ", ", "'the'", " ", "d", "\"th\""}},
      {"yyyymmdd", {"yyyy", "mm", "dd"}},
      {"hhHh", {"hhHh"}},
      {"<b>yy", {"<b>", "yy"}},
      {"", {}},
  };
  for (const auto& r : rows) EXPECT_EQ(SplitDisplayFormat(r.format), r.tokens) << r.format;
}

TEST(HL7DisplayFormat, MalformedFormatsNameThePosition) {
  // Positions count from 1. An unclosed quote is reported one past the end: "dd 'mm" has 6
  // characters and names position 7. A stray letter is named where it stands, the "a" of "hh:nn
  // ab" being the seventh character.
  const struct {
    const char *format, *message;
  } rows[] = {
      {"dd 'mm", "Invalid date format string at position 7\r\ndd 'mm"},
      {"\"", "Invalid date format string at position 2\r\n\""},
      {"hh:nn ab", "Invalid date format string at position 7\r\nhh:nn ab"},
      {"a", "Invalid date format string at position 1\r\na"},
  };
  for (const auto& r : rows) EXPECT_EQ(ConversionError([&] { SplitDisplayFormat(r.format); }), r.message) << r.format;
}

TEST(HL7DisplayFormat, RemovedPartsTakeTheirSeparators) {
  // Builds the remove predicate for a list of tokens. The list is captured by value because the
  // parameter is gone by the time the predicate is called.
  auto kinds = [](std::vector<std::string> gone) {
    return [gone](const std::string& t) {
      for (const std::string& g : gone)
        if (SameText(g, t)) return true;
      return false;
    };
  };
  // The result runs from the first kept part to the last, with one separator between neighbours:
  // "mm/dd/yyyy" without "dd" is "mm/yyyy", not "mm//yyyy". Text outside that stretch goes even
  // when nothing is removed, so "[dd/mm]" loses its brackets and "<i>", having no part, becomes
  // "". Whole tokens are compared: removing "dd" leaves "dddd" alone.
  const struct {
    const char* format;
    std::vector<std::string> removed;
    const char* expected;
  } rows[] = {
      {"dd/mm/yyyy", {"dd"}, "mm/yyyy"},
      {"dd/mm/yyyy", {"dd", "mm"}, "yyyy"},
      {"mm/dd/yyyy", {"dd"}, "mm/yyyy"},
      {"yyyy-mm-dd", {"dd"}, "yyyy-mm"},
      {"dd/mm/yyyy hh:nn", {"dd", "hh", "nn"}, "mm/yyyy"},
      {"dd/mm/yyyy hh:nn:ss", {"ss"}, "dd/mm/yyyy hh:nn"},
      {"hh:nn:ss.zzz", {"zzz"}, "hh:nn:ss"},
      {"h:nn am/pm", {"h", "am/pm"}, "nn"},
      {"'on' dd mmm", {"dd"}, "mmm"},    // quoted text outside the kept stretch goes
      {"dd 'of' mmmm", {"dd"}, "mmmm"},
      {"dddd dd", {"dd"}, "dddd"},
      {"dd", {"dd"}, ""},
      {"<i>", {}, ""},
      {"[dd/mm]", {}, "dd/mm"},
  };
  for (const auto& r : rows) EXPECT_EQ(ReduceDisplayFormat(r.format, kinds(r.removed)), r.expected) << r.format;
}

// ---- Display --------------------------------------------------------------------

TFormatSettings FixedSettings() {
  TFormatSettings fs;
  // "/" in a format is shown as this separator, so dots in the expected texts prove that the
  // settings passed in were used. A "-" in a format is literal and stays.
  fs.DateSeparator = '.';
  fs.TimeSeparator = ':';
  fs.TimeAMString = "AM";
  fs.TimePMString = "PM";
  return fs;
}

TEST(HL7DisplayDate, PartsTheTextLacksLeaveTheFormat) {
  const TFormatSettings fs = FixedSettings();
  // Month and day that the text lacks are taken out of the format instead of being shown as 1, so
  // "200903" reads "March 2009" and not "1 March 2009". The zone has no effect on the date.
  const struct {
    const char *text, *format, *expected;
  } rows[] = {
      {"20090315", "dd/mm/yyyy", "15.03.2009"},
      {"200903", "dd/mm/yyyy", "03.2009"},
      {"2009", "dd/mm/yyyy", "2009"},
      {"2009", "d mmmm yyyy", "2009"},
      {"200903", "d mmmm yyyy", "March 2009"},
      {"20090315+1000", "yyyy-mm-dd", "2009-03-15"},
      {"20090315", "dddd", "Sunday"},
      {"", "dd/mm/yyyy", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(FormatHL7Date(r.text, r.format, fs), r.expected) << r.text;
  // Where HL7DateTimeToDateTime answers an impossible date with the null date, the display raises.
  // Only the empty text displays as "".
  for (const char* bad : {"20090230", "20091301", "x009", "0000"})
    EXPECT_EQ(ConversionError([&] { FormatHL7Date(bad, "dd/mm/yyyy", fs); }), "The date is invalid") << bad;
  // A format is only split when the text lacks a part; its error passes on
  // through the factory's re-raise, which knows it as the family's root.
  EXPECT_EQ(RaisedMessage<EHL7Exception>([&] { FormatHL7Date("200903", "dd 'mm", fs); }),
            "Invalid date format string at position 7\r\ndd 'mm");
  // A full date needs no reduction, so the unclosed quote goes straight to the platform's
  // formatting, which takes the rest as literal text.
  EXPECT_EQ(FormatHL7Date("20090315", "dd 'mm", fs), "15 mm");
}

TEST(HL7DisplayTime, SecondsAndFractionsTheTextLacks) {
  const TFormatSettings fs = FixedSettings();
  // Missing seconds and fractions leave the format, but a lone hour still shows its minutes as
  // "00". "am/pm" is written in the case of the format, "ampm" with the settings' strings. With no
  // date to carry into, a time that rounds up past midnight starts again at zero.
  const struct {
    const char *text, *format, *expected;
  } rows[] = {
      {"143005.25", "hh:nn:ss.zzz", "14:30:05.250"},
      {"143005", "hh:nn:ss.zzz", "14:30:05"},
      {"1430", "hh:nn:ss.zzz", "14:30"},
      {"14", "hh:nn", "14:00"},
      {"1430+1000", "h:nn am/pm", "2:30 pm"},
      {"0930", "h:nn ampm", "9:30 AM"},
      {"235959.9996", "hh:nn:ss.zzz", "00:00:00.000"},  // rounds up past midnight
      {"", "hh:nn", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(FormatHL7Time(r.text, r.format, fs), r.expected) << r.text;
  EXPECT_THROW(FormatHL7Time("xx30", "hh:nn", fs), EConvertError);  // no hours
  EXPECT_THROW(FormatHL7Time("2530", "hh:nn", fs), EConvertError);
  // Seven digits fail the check of the text's shape and raise the HL7 error; "2530" above has a
  // valid shape and fails only when the time is encoded, hence the other exception type.
  EXPECT_EQ(ConversionError([&] { FormatHL7Time("1430305", "hh:nn", fs); }), "Invalid TM - 1430305");
}

TEST_F(HL7SettingsTest, TimestampDisplayWithAndWithoutTheZone) {
  const TFormatSettings fs = FixedSettings();
  // Unlike a time alone, a timestamp that rounds up carries into its date: .9999 becomes a whole
  // second and the display moves on to 1 January 2010. With the zone display not switched on, the
  // "+1000" of the first row does not appear.
  const struct {
    const char *text, *format, *expected;
  } rows[] = {
      {"20090315143005.5+1000", "dd/mm/yyyy hh:nn:ss.zzz", "15.03.2009 14:30:05.500"},
      {"20090315143005", "dd/mm/yyyy hh:nn:ss.zzz", "15.03.2009 14:30:05"},
      {"2009031514", "dd/mm/yyyy hh:nn", "15.03.2009 14:00"},  // an hour brings its minute
      {"20090315", "dd/mm/yyyy h:nn am/pm", "15.03.2009"},
      {"200903", "dd/mm/yyyy hh:nn", "03.2009"},
      {"2009", "dd/mm/yyyy hh:nn", "2009"},
      {"20091231235959.9999", "dd/mm/yyyy hh:nn:ss.zzz", "01.01.2010 00:00:00.000"},
      {"", "dd/mm/yyyy", ""},
  };
  for (const auto& r : rows) EXPECT_EQ(FormatHL7Timestamp(r.text, r.format, fs), r.expected) << r.text;
  EXPECT_EQ(ConversionError([&] { FormatHL7Timestamp("00000315", "dd/mm/yyyy", fs); }), "The date is invalid");
  EXPECT_EQ(ConversionError([&] { FormatHL7Timestamp("20090230", "dd/mm/yyyy", fs); }), "The date is invalid");

  // Read on every call.
  Write("HTML", "SHOW_TIMEZONE", "1");
  EXPECT_EQ(FormatHL7Timestamp("20090315143005+1000", "dd/mm/yyyy hh:nn", fs), "15.03.2009 14:30 (+1000)");
  // The zone is shown as written, even with two digits only, and is independent of which parts the
  // format asks for.
  EXPECT_EQ(FormatHL7Timestamp("20090315143005-05", "dd/mm/yyyy", fs), "15.03.2009 (-05)");
  // No zone in the text means no empty brackets either.
  EXPECT_EQ(FormatHL7Timestamp("20090315", "dd/mm/yyyy", fs), "15.03.2009");
  Write("HTML", "SHOW_TIMEZONE", "0");
  EXPECT_EQ(FormatHL7Timestamp("20090315143005+1000", "dd/mm/yyyy hh:nn", fs), "15.03.2009 14:30");
}

TEST_F(HL7SettingsTest, LocalRoutinesUseTheProcessSettingsAndTheFrameworkSeparator) {
  // The process-wide settings are replaced for this test. All results are collected first and the
  // settings put back before the checks run.
  const TFormatSettings saved = FormatSettings();
  FormatSettings() = FixedSettings();
  // This setting feeds only "?", while "/" still follows the process settings, so "dd?mm/yyyy"
  // shows both: "04-07.2011". In the month-only text the first "?" disappears together with the
  // day.
  Write("HTML", "DateSeparator", "-");
  const std::string date = FormatHL7DateLocal("201107", "dd?mm?yyyy");
  const std::string full = FormatHL7DateLocal("20110704", "dd?mm/yyyy");
  const std::string time = FormatHL7TimeLocal("0905", "hh:nn");
  const std::string stamp = FormatHL7DateTime("200903", "dd/mm/yyyy hh:nn");
  FormatSettings() = saved;
  EXPECT_EQ(date, "07-2011");
  EXPECT_EQ(full, "04-07.2011");
  EXPECT_EQ(time, "09:05");
  EXPECT_EQ(stamp, "03.2009");
}

TEST_F(HL7SettingsTest, FormatHL7DateTimeNeverRaises) {
  // An impossible date, a year of zero, a trailing letter and a text without digits fail at
  // different stages, and all must end in the same answer.
  for (const char* bad : {"20090230", "0000", "20090315143005x", "x"})
    EXPECT_EQ(FormatHL7DateTime(bad, "dd/mm/yyyy"), "Invalid date") << bad;
  // The text has no day on purpose: only then is the format split and its unclosed quote noticed.
  EXPECT_EQ(FormatHL7DateTime("200903", "dd 'mm"), "Invalid date");
  // An empty text is no failure and displays as nothing.
  EXPECT_EQ(FormatHL7DateTime("", "dd/mm/yyyy"), "");
}

}  // namespace
