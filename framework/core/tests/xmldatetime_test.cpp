/*
 * Checks both directions between TDateTime, a day count whose fraction is the time of day, and XML
 * date text. Reading first matches the text against the pattern, then encodes the fields, then
 * shifts by the zone to UTC. The error tests follow that order: a broken pattern reports the whole
 * text, while a field out of range raises the encode routine's own message.
 */
#include "framework/core/xmldatetime.h"

#include <gtest/gtest.h>

#include "platform/sysutils.h"

namespace {

// Adding the fraction is right only from 1899-12-30 on. For a negative day it would move the time
// backwards, so earlier moments are written as plain numbers below.
TDateTime At(int y, int mo, int d, int h = 0, int n = 0, int s = 0, int ms = 0) {
  return EncodeDate(y, mo, d) + EncodeTime(h, n, s, ms);
}

// Catches EConvertError only, so any other exception type fails the test.
std::string ErrorOf(const std::string& text, bool allowMissingZone = false) {
  try {
    XMLTextToDateTime(text, allowMissingZone);
  } catch (const EConvertError& e) {
    return e.Message();
  }
  return "no error";
}

}  // namespace

TEST(XMLDateTime, WritesDateAloneOrFullTimeWithZ) {
  EXPECT_EQ(DateTimeToXMLText(At(2011, 3, 1)), "2011-03-01");
  EXPECT_EQ(DateTimeToXMLText(At(2011, 3, 1, 13, 5, 9, 7)), "2011-03-01T13:05:09.007Z");
  // Before 1899-12-30 the fraction still means the time of day.
  EXPECT_EQ(DateTimeToXMLText(-1.25), "1899-12-29T06:00:00.000Z");
}

TEST(XMLDateTime, ReadsFieldsAndConvertsZonesToUTC) {
  struct Case {
    const char* text;
    TDateTime expected;
  } cases[] = {
      {"2011", At(2011, 1, 1)},
      {"2011-03", At(2011, 3, 1)},
      {"2011-03-01", At(2011, 3, 1)},
      {"2011-03-01T13:05:09.007Z", At(2011, 3, 1, 13, 5, 9, 7)},
      {"2011-03-01T10Z", At(2011, 3, 1, 10)},
      {"2011-03-01T10:30Z", At(2011, 3, 1, 10, 30)},
      {"2011-03-01T10:00:00+02:00", At(2011, 3, 1, 8)},
      {"2011-03-01T10:00:00-02:00", At(2011, 3, 1, 12)},
      {"2011-03-01T10:00:00-05:30", At(2011, 3, 1, 15, 30)},
      {"2011-03-01T10:00:00+05", At(2011, 3, 1, 5)},
      {"2011-03-01T01:00:00+02:00", At(2011, 2, 28, 23)},
      {"2011-12-31T23:00:00-02:00", At(2012, 1, 1, 1)},
      {"1899-12-29T06:00:00Z", -1.25},
      {"1899-12-30T01:00:00+02:00", -1 - 23.0 / 24},
  };
  // The tolerance of 1e-9 days is about 0.09 ms, enough for rounding in the zone shift but below
  // one millisecond. In the last row 01:00 at +02:00 is 23:00 the day before, hence -1 - 23/24.
  for (const auto& c : cases) EXPECT_NEAR(XMLTextToDateTime(c.text), c.expected, 1e-9) << c.text;
}

TEST(XMLDateTime, BrokenPatternsNameTheWholeText) {
  const char* bad[] = {"",
                       "201",
                       "20110301",
                       "2011-3-01",
                       "2011-03-1",
                       "2011-03-01T10:00:00",  // a time part needs a zone
                       "2011-03-01T1Z",
                       "2011-03-01T10:00:00.07Z",
                       "2011-03-01T10:00:00Zx",
                       "2011-03-01T10:00:00+2",
                       "2011-03-01Z",
                       "2011-03-01 "};
  for (const char* text : bad) EXPECT_EQ(ErrorOf(text), "XML DateTime conversion error (" + std::string(text) + ")") << text;
  // The explicit length keeps the NUL, which must both break the pattern and appear in the
  // message.
  EXPECT_EQ(ErrorOf(std::string("2011\0", 5)), "XML DateTime conversion error (" + std::string("2011\0", 5) + ")");
}

TEST(XMLDateTime, FieldsOutOfRangeRaiseTheEncodeErrors) {
  EXPECT_EQ(ErrorOf("2011-02-29"), "Invalid argument to date encode");
  EXPECT_EQ(ErrorOf("2011-13-01"), "Invalid argument to date encode");
  EXPECT_EQ(ErrorOf("2011-03-01T24:00:00Z"), "Invalid argument to time encode");
  // The zone's hours pass through the time encoding too, so 24 is refused there as well.
  EXPECT_EQ(ErrorOf("2011-03-01T10:00:00+24:00"), "Invalid argument to time encode");
}

TEST(XMLDateTime, ZoneMayBeMissingWhenAllowed) {
  EXPECT_EQ(XMLTextToDateTime("2011-03-01T10:00:00", true), At(2011, 3, 1, 10));
  EXPECT_NEAR(XMLTextToDateTime("2011-03-01T10:00:00+02:00", true), At(2011, 3, 1, 8), 1e-9);
  // Allowing a missing zone does not allow other text in its place.
  EXPECT_EQ(ErrorOf("2011-03-01T10:00:00x", true), "XML DateTime conversion error (2011-03-01T10:00:00x)");
}
