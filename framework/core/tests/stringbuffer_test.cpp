/*
 * Pins down how TStringBuffer grows, trims, copies and refuses text that is too long. A growth
 * adds the step times a running count to the capacity, so many checks compare Capacity and
 * GrowthCount after appends whose sizes just cross a boundary. CopyText looks at the contents
 * midway, since GetText also trims the capacity to the length. The last tests work at the longest
 * length, which a subclass lowers so that a few bytes reach it.
 */
#include "framework/core/stringbuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/sysutils.h"

TEST(StringBuffer, ZeroCapacityStartsAtGrowthStep) {
  TStringBuffer b(0, 4096);
  EXPECT_EQ(b.Capacity(), 4096);
  EXPECT_EQ(b.Length(), 0);
  EXPECT_EQ(b.LastChar(), '\0');
}

// The count starts at 1: 11 bytes grow 10 by 10 × 1 to 20, 26 bytes add 10 × 2 to reach 40, and 41
// bytes add 10 × 3 to reach 70.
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
  // The kept count of 3 decides this growth: 10 + 4 × 3 = 22.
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
  // Keeps only the first line break, so the mark below lands at 6, and cutting the length from 9
  // to 7 leaves one character after it.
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
  // A capacity of 0 stays 0 here, while the constructor replaces it with the step. The next
  // character then grows it by 16 × 1.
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
  // Six characters took a from 4 to 8, and the seventh still fits in b's 8, so the copied count
  // has not moved.
  EXPECT_EQ(b.GrowthCount(), a.GrowthCount());
  TStringBuffer c(std::move(b));
  EXPECT_EQ(c.CopyText(), "abcdef!");
  EXPECT_EQ(b.Length(), 0);
  b.Append("reused");  // a moved-from buffer grows again
  EXPECT_EQ(b.CopyText(), "reused");
  a = c;
  EXPECT_EQ(a.CopyText(), "abcdef!");
}

namespace {

// A buffer whose longest length is lowered, to reach the limit in a test.
class BoundedBuffer : public TStringBuffer {
 public:
  BoundedBuffer(size_t capacity, int64_t step, size_t longest) : TStringBuffer(capacity, step) {
    SetMaxLength(longest);
  }
};

}  // namespace

TEST(StringBuffer, GrowthStopsAtTheLongestLengthAndRaisesPastIt) {
  struct Case {
    const char* name;
    size_t capacity;
    int64_t step;
    std::vector<size_t> fitting;  // appended one after another; all fit
    size_t capacityThen;
    std::function<void(TStringBuffer&)> beyond;
  } cases[] = {
      // 10 -> 20 -> 40 would pass 25: the last growth stops there.
      {"last growth cut to the limit", 10, 10, {11, 14}, 25, [](TStringBuffer& b) { b.AppendChar('!'); }},
      {"one append past the limit", 10, 10, {11}, 20, [](TStringBuffer& b) { b.Append(std::string(15, '!')); }},
      {"SetLength past the limit", 10, 10, {}, 10, [](TStringBuffer& b) { b.SetLength(26); }},
      // step × count beyond what a size holds must not wrap round.
      {"step too large to multiply", 1, INT64_MAX, {1, 2}, 25, [](TStringBuffer& b) { b.Append(std::string(23, '!')); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoundedBuffer b(c.capacity, c.step, 25);
    std::string expected;
    for (size_t n : c.fitting) {
      // The letter follows the length so far, 'a' at 0 and 'l' at 11, so a piece written at the
      // wrong place would show.
      std::string piece(n, static_cast<char>('a' + expected.size() % 26));
      b.Append(piece);
      expected += piece;
    }
    EXPECT_EQ(b.Capacity(), c.capacityThen);
    try {
      c.beyond(b);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "text too long");
    }
    EXPECT_EQ(b.CopyText(), expected);  // nothing written in part
    EXPECT_EQ(b.Capacity(), c.capacityThen);
  }
}

TEST(StringBuffer, CountsBeyondTheLongestLengthRaiseBeforeReading) {
  // The counts wrap round when added to the length in narrower or careless
  // arithmetic; the bytes behind them are never read.
  const char byte = 'x';
  // With 2 bytes held, SIZE_MAX + 2 wraps to 1 and SIZE_MAX - 1 + 2 wraps to 0, which would both
  // seem to fit in 4. kMaxLength does not wrap but ends 2 past the limit.
  for (size_t count : {SIZE_MAX, SIZE_MAX - 1, TStringBuffer::kMaxLength}) {
    TStringBuffer b(4, 4);
    b.Append("ab");
    try {
      b.AppendBuffer(&byte, count);
      ADD_FAILURE() << count;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "text too long");
    }
    EXPECT_EQ(b.CopyText(), "ab");
    EXPECT_EQ(b.Capacity(), 4u);
  }
}
