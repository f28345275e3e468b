#include "archetypes/model/adltext.h"

#include <gtest/gtest.h>

namespace {

TEST(ADLText, ListPositions) {
  struct Row {
    size_t index, count;
    const char* version;
    uint8_t expected;
  } rows[] = {
      {0, 3, "1.1", kListFirst}, {1, 3, "1.1", kListMiddle}, {2, 3, "1.1", kListLast},
      {0, 1, "1.1", kListOnly},  {0, 2, "1.1", kListFirst},  {1, 2, "1.1", kListLast},
      {0, 3, "1.2", kListMiddle}, {2, 3, "1.2", kListMiddle}, {0, 1, "1.2", kListMiddle},
      {0, 1, "", kListMiddle},   {0, 1, "1.1 ", kListMiddle},
  };
  for (const Row& r : rows)
    EXPECT_EQ(GetListPosition(r.index, r.count, r.version), r.expected)
        << r.index << " of " << r.count << " in '" << r.version << "'";
}

TEST(ADLText, BracketText) {
  const std::pair<const char*, const char*> rows[] = {
      {"x[at0001]y", "at0001"}, {"a]b[c]", ""}, {"[]", ""}, {"no brackets", ""},
      {"[open", ""},            {"[a][b]", "a"}, {"[a[b]c]", "a[b"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(ExtractBracketText(in), out) << in;
}

TEST(ADLText, Unquote) {
  const std::pair<const char*, const char*> rows[] = {
      {"\"abc\n", "ab"},          // the line feed is trimmed, then 'c' goes as the closing quote
      {"  \"abc\"  ", "abc"},     {"'x'", "x"}, {"plain", "plain"}, {" plain \t", "plain"},
      {"\"", ""},                 {"\"a\\\"b\"", "a\"b"}, {"a\\b", "ab"}, {"", ""},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(UnquoteADLString(in), out) << in;
}

TEST(ADLText, BackslashEscapes) {
  const std::pair<const char*, const char*> rows[] = {
      {"a\\\\b", "a\\b"}, {"ab\\", "ab"}, {"\\n", "n"}, {"\\", ""}, {"plain", "plain"}, {"\\\\\\", "\\"},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(RemoveBackslashEscapes(in), out) << in;
}

TEST(ADLText, IndentAndDates) {
  TStringBuffer buffer(0, 16);
  WriteIndent(buffer, 0);
  EXPECT_EQ(buffer.CopyText(), "");
  WriteIndent(buffer, 3);
  EXPECT_EQ(buffer.CopyText(), "      ");

  // The process's own date format must not leak into ADL text.
  TFormatSettings saved = FormatSettings();
  FormatSettings().ShortDateFormat = "dd/mm/yyyy";
  FormatSettings().DateSeparator = '.';
  EXPECT_EQ(FormatADLDate(EncodeDate(2024, 3, 7) + 0.5), "2024-03-07");
  FormatSettings() = saved;

  TFormatSettings s;
  SetADLFormatSettings(s);
  EXPECT_EQ(s.ShortDateFormat, "yyyy-mm-dd");
  EXPECT_EQ(s.DateSeparator, '-');
  EXPECT_EQ(s.ShortTimeFormat, "hh:mm:ss");
  EXPECT_EQ(s.TimeSeparator, ':');
}

}  // namespace
