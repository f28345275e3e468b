#include "framework/core/stringbuffer.h"

#include <gtest/gtest.h>

TEST(StringBuffer, ZeroCapacityStartsAtGrowthStep) {
  TStringBuffer b(0, 4096);
  EXPECT_EQ(b.Capacity(), 4096);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.LastChar(), '\0');
}

TEST(StringBuffer, EachGrowthAddsStepTimesCount) {
  TStringBuffer b(10, 10);
  b.Append(std::string(11, 'a'));
  EXPECT_EQ(b.Capacity(), 20);
  b.Append(std::string(15, 'b'));
  EXPECT_EQ(b.Capacity(), 40);
  EXPECT_EQ(b.GrowthCount(), 3);  // the next growth adds 30
  b.Append(std::string(15, 'c'));
  EXPECT_EQ(b.Capacity(), 70);
  EXPECT_EQ(b.CopyText(), std::string(11, 'a') + std::string(15, 'b') + std::string(15, 'c'));
}

TEST(StringBuffer, GetTextTrimsAndStaysUsable) {
  TStringBuffer b(4096, 100);
  b.Append("hello");
  EXPECT_EQ(b.GetText(), "hello");
  EXPECT_EQ(b.Capacity(), 5);
  b.AppendChar('!');
  EXPECT_EQ(b.Capacity(), 105);  // step 100 × count 1
  EXPECT_EQ(b.CopyText(), "hello!");
  EXPECT_EQ(b.Length(), 6);

  TStringBuffer grown(4, 4);
  grown.Append("0123456789");  // 4 -> 8 -> 16
  EXPECT_EQ(grown.GetText(), "0123456789");
  EXPECT_EQ(grown.Capacity(), 10);
  EXPECT_EQ(grown.GrowthCount(), 3);  // trimming keeps the count
  grown.AppendChar('!');
  EXPECT_EQ(grown.Capacity(), 22);
  EXPECT_EQ(grown.GetText(), "0123456789!");
}

TEST(StringBuffer, AppendLineAndSetLengthAndMark) {
  TStringBuffer b(4, 4);
  b.AppendLine("");
  EXPECT_EQ(b.CopyText(), "\r\n");
  b.AppendLine("ab");
  EXPECT_EQ(b.CopyText(), "\r\nab\r\n");
  b.SetLength(2);
  b.Append("abcd");
  b.SetMark();
  b.Append("xyz");
  EXPECT_EQ(b.LengthSinceMark(), 3);
  b.SetLength(b.Length() - 2);
  EXPECT_EQ(b.LastChar(), 'x');
  EXPECT_EQ(b.CopyText(), "\r\nabcdx");
  b.AppendBuffer("qq", 0);
  b.Append("");
  EXPECT_EQ(b.Length(), 7);
}

TEST(StringBuffer, NonPositiveGrowthStepStillGrows) {
  for (int step : {0, -5}) {
    TStringBuffer b(2, step);
    b.Append(std::string(10, 'z'));
    EXPECT_EQ(b.CopyText(), std::string(10, 'z'));
    EXPECT_EQ(b.GrowthStep(), TStringBuffer::kDefaultStep);
  }
}

TEST(StringBuffer, ResetEmptiesAndKeepsZeroCapacity) {
  TStringBuffer b(8, 8);
  b.Append("abc");
  b.SetMark();
  b.Reset(0, 16);
  EXPECT_EQ(b.Capacity(), 0);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.Mark(), 0);
  b.AppendChar('x');
  EXPECT_EQ(b.Capacity(), 16);
  EXPECT_EQ(b.CopyText(), "x");
}

TEST(StringBuffer, CopiesAreIndependentAndMovesLeaveAnEmptyBuffer) {
  TStringBuffer a(4, 4);
  a.Append("abcdef");
  TStringBuffer b(a);
  b.Append("!");
  EXPECT_EQ(a.CopyText(), "abcdef");
  EXPECT_EQ(b.CopyText(), "abcdef!");
  EXPECT_EQ(b.GrowthCount(), a.GrowthCount());
  TStringBuffer c(std::move(b));
  EXPECT_EQ(c.CopyText(), "abcdef!");
  EXPECT_EQ(b.Length(), 0);
  b.Append("reused");  // a moved-from buffer grows again
  EXPECT_EQ(b.CopyText(), "reused");
  a = c;
  EXPECT_EQ(a.CopyText(), "abcdef!");
}
