// The report text utilities: the word wrapper (hyphenation, non-counting
// characters, the join flag, narrow widths), fixed widths, blank dates and
// GUID texts.
#include <gtest/gtest.h>

#include <set>

#include "hl7/processing/report_text/textutils.h"

namespace {

// Copies the wrapped lines out of the TStringList so that EXPECT_EQ can compare them with a vector
// and print both on a mismatch. Without nonCounting the set is empty and each character takes
// room.
std::vector<std::string> Wrap(const std::string& text, int32_t width, bool join, const TCharSet& nonCounting = {}) {
  Ref<IWordWrapper> wrapper;
  NewWordWrapper(text, nonCounting, width, wrapper);
  TStringList lines;
  wrapper->Wrap(lines, join);
  std::vector<std::string> out;
  for (int32_t i = 0; i < lines.Count(); ++i) out.push_back(lines[i]);
  return out;
}

// Sets the bit at each byte value, the same index the wrapper uses when it looks a character up as
// unsigned char.
TCharSet Chars(std::initializer_list<unsigned char> codes) {
  TCharSet set;
  for (unsigned char c : codes) set.set(c);
  return set;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(WordWrapperTest, WrapsAsTheRulesSay) {
  // The hyphen is added once the width is used up and is not counted: in the case of 19 at 12,
  // eight letters bring the counter to 20 and the line comes out 21 characters long. A LF puts the
  // counter back to 0 without ending the line, so ccccdddd and the words after it stay together in
  // 23 characters at width 20.
  const struct {
    const char* name;
    std::string text;
    int32_t width;
    bool join;
    Lines lines;
  } cases[] = {
      {"empty text", "", 20, false, {}},
      {"within the width, breaks kept", "one\r\ntwo", 20, false, {"one\r\ntwo"}},
      {"joined", "one\r\ntwo\r\n three", 40, true, {"one two three"}},
      {"words move to the next line", "alpha beta gamma delta", 12, false, {"alpha beta ", "gamma delta"}},
      {"a word of 19 met at 12 is hyphenated after 8",
       "abcdefghijk abcdefghijklmnopqrs", 20, false, {"abcdefghijk abcdefgh-", "ijklmnopqrs"}},
      {"a short word is not hyphenated", "abcdefghijklmnop abcdefghij", 20, false, {"abcdefghijklmnop ", "abcdefghij"}},
      {"little room: no hyphen", "abcdefghijklmnopq abcdefghijklmno", 20, false,
       {"abcdefghijklmnopq ", "abcdefghijklmno"}},
      {"a long word keeps four for the next line", "abcdefghijklmnopqrstuvwxyz", 20, false,
       {"abcdefghijklmnopqrst-", "uvwxyz"}},
      {"CR ends a line, LF only resets", "aaaa bbbb\rcccc\ndddd eeee ffff gggg", 20, false,
       {"aaaa bbbb", "ccccdddd eeee ffff gggg"}},
      {"blanks past the width are dropped", "aaaaaaaaaa          bbbbbbbbbbbbbbbb", 20, false,
       {"aaaaaaaaaa          ", "bbbbbbbbbbbbbbbb"}},
      {"blank-only rest is no line", "aaaaaaaaaaaaaaaaaaaa     ", 20, false, {"aaaaaaaaaaaaaaaaaaaa"}},
      // Narrow widths: a word that fits nowhere takes a line of its own.
      {"width 4, word of 8", "abcdefgh ij", 4, false, {"abcdefgh", " ij"}},
      {"width 7, word of 9", "ab abcdefghi", 7, false, {"ab ", "abcdefghi"}},
      {"width 0", "ab cd", 0, false, {"ab", "cd"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Wrap(c.text, c.width, c.join), c.lines);
  }
}

TEST(WordWrapperTest, NonCountingCharactersTakeNoRoom) {
  // Characters 2 and 3 mark formatting: a line of 20 letters with markers
  // around every word still fits, and no break comes earlier.
  const std::string marked = "\2abcde\3 \2fghij\3 \2klmno\3 pqrst uvw";
  // Up to klmno and the blank behind it 18 characters count, so the five of pqrst no longer fit,
  // and the two places left are too few to hyphenate.
  EXPECT_EQ(Wrap(marked, 20, false, Chars({2, 3})),
            (Lines{"\2abcde\3 \2fghij\3 \2klmno\3 ", "pqrst uvw"}));
  // Twenty characters, of which ten count: the text is within the width and comes back whole.
  EXPECT_EQ(Wrap("\2\2\2\2\2\2abcdefghij\3\3\3\3", 10, false, Chars({2, 3})),
            (Lines{"\2\2\2\2\2\2abcdefghij\3\3\3\3"}));
  // Counted, the same markers break the line early.
  EXPECT_EQ(Wrap(marked, 20, false), (Lines{"\2abcde\3 \2fghij\3 ", "\2klmno\3 pqrst uvw"}));
}

TEST(ReportTextTest, FixedWidthsDatesAndGUIDs) {
  EXPECT_EQ(FitToWidth("abcdef", 3), "abc");
  EXPECT_EQ(FitToWidth("abcdef", 8), "abcdef  ");
  EXPECT_EQ(FitToWidth("abc", 3), "abc");
  EXPECT_EQ(FitToWidth("abc", -1), "");

  const TDateTime when = EncodeDate(2024, 3, 7) + EncodeTime(9, 5, 4, 0);
  EXPECT_EQ(FormatDateOrBlank(when), "07/03/2024");
  EXPECT_EQ(FormatTimeOrBlank(when), "09:05:04");
  EXPECT_EQ(FormatDateOrBlank(kUnsetDateTime), std::string(10, ' '));
  EXPECT_EQ(FormatTimeOrBlank(kUnsetDateTime), std::string(8, ' '));
  // Zero is a real date, day 0 of the TDateTime count, and must not be taken for the unset value.
  EXPECT_EQ(FormatDateOrBlank(0.0), "30/12/1899");

  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string guid = NewGUIDText();
    ASSERT_EQ(guid.size(), 36u) << guid;
    for (size_t k = 0; k < guid.size(); ++k) {
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(guid[k], '-') << guid;
      } else {
        // The cast keeps isxdigit defined, since a negative char value is not a legal argument.
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(guid[k]))) << guid;
      }
    }
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 100u);
}
