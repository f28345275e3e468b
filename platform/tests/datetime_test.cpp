#include "platform/datetime.h"

#include <gtest/gtest.h>

#include <array>

#include "platform/sysutils.h"

TEST(DateTime, EncodesDaysSince18991230) {
  struct Case { int y, m, d; double value; } cases[] = {
      {1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {2000, 1, 1, 36526},
      {2011, 3, 1, 40603}, {1899, 12, 29, -1}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}};
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    DecodeDate(c.value, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.value;
  }
}

TEST(DateTime, TimeOfDayRoundTripsToTheMillisecond) {
  const TDateTime t = EncodeDate(2011, 3, 1) + EncodeTime(13, 5, 9, 7);
  int h, n, s, ms;
  DecodeTime(t, h, n, s, ms);
  EXPECT_EQ((std::array<int, 4>{h, n, s, ms}), (std::array<int, 4>{13, 5, 9, 7}));
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  EXPECT_EQ(ms, 999);
  EXPECT_EQ(h, 23);
}

TEST(DateTime, RejectsInvalidParts) {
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
  EXPECT_EQ(DateTimeToStr(EncodeDate(2011, 3, 1)), "01/03/2011");
  EXPECT_EQ(DayOfWeek(EncodeDate(2011, 3, 1)), 3);
}
