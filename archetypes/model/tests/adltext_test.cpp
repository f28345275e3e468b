/*
 * Pins the helpers that turn ADL text into values and back. Most tests run a table of inputs with
 * exact results, so an edge case is one more row. The quoting and pattern tests go both ways,
 * since what the writer produces must mean the same when read again.
 */
#include "archetypes/model/adltext.h"

#include <gtest/gtest.h>

namespace {

// Positions count for the exact version "1.1" alone; even "1.1 " with a trailing space gives
// kListMiddle throughout.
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

// The first '[' is paired with the first ']' of the whole text. So "a]b[c]" gives nothing, and
// "[a[b]c]" stops early at "a[b".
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

// Just n and r turn into control characters. Before other characters the backslash is dropped, so
// "\t" leaves a plain t, and a lone backslash at the end vanishes.
TEST(ADLText, BackslashEscapes) {
  const std::pair<const char*, const char*> rows[] = {
      {"a\\\\b", "a\\b"}, {"ab\\", "ab"}, {"\\n", "\n"}, {"\\r", "\r"}, {"\\t", "t"},
      {"\\", ""},        {"plain", "plain"}, {"\\\\\\", "\\"},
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
  // Adding 0.5 makes it noon, which shows that the time of day is left out.
  EXPECT_EQ(FormatADLDate(EncodeDate(2024, 3, 7) + 0.5), "2024-03-07");
  // The settings are shared by the whole process, so they must be put back. The check above is an
  // EXPECT, so a failure still reaches this line.
  FormatSettings() = saved;

  TFormatSettings s;
  SetADLFormatSettings(s);
  EXPECT_EQ(s.ShortDateFormat, "yyyy-mm-dd");
  EXPECT_EQ(s.DateSeparator, '-');
  EXPECT_EQ(s.ShortTimeFormat, "hh:mm:ss");
  EXPECT_EQ(s.TimeSeparator, ':');
}

// What the writers' quoting gives, the scanner's unquoting reads back.
TEST(ADLText, QuotedTextsReadBack) {
  const char* const texts[] = {
      "plain", "C:\\archetypes\\", "say \"hi\"", "it's", "two\nlines\r\n", "tab\there", "\\n", "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    for (const char quote : {'"', '\''}) {
      const std::string quoted = QuoteADLText(text, quote);
      EXPECT_EQ(quoted.find_first_of("\r\n"), std::string::npos) << quoted;
      // QuoteADLText returns the inner text without its quotes, so they are added here.
      EXPECT_EQ(UnquoteADLString(quote + quoted + quote), text);
    }
  }
}

TEST(ADLText, PatternsSplitAndJoin) {
  struct Row {
    // Either '/' or '^' may delimit a pattern on reading, but writing uses '/'. Hence a '/' inside
    // gains a backslash on the way out, while an escaped '^' loses its own.
    const char* read;  // as the scanner gives it
    const char* op;
    const char* pattern;
    const char* written;
  } rows[] = {
      {"/a.b/", "", "a.b", "/a.b/"},
      {"^[A-Z]+/[0-9]+^", "", "[A-Z]+/[0-9]+", "/[A-Z]+\\/[0-9]+/"},
      {"/a\\/b/", "", "a/b", "/a\\/b/"},
      {"^a\\^b^", "", "a^b", "/a^b/"},
      {"=~/[a-z]+/", "=~", "[a-z]+", "=~/[a-z]+/"},
      {"!~/x/", "!~", "x", "!~/x/"},
      // An escape pair stays whole: an escaped backslash, then the delimiter.
      {"/a\\\\/", "", "a\\\\", "/a\\\\/"},
      {"/\\d+/", "", "\\d+", "/\\d+/"},
      {"a.b", "", "a.b", "/a.b/"},  // a bare pattern
      {"/", "", "/", "/\\//"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.read);
    std::string op, pattern;
    SplitADLPattern(row.read, op, pattern);
    EXPECT_EQ(op, row.op);
    EXPECT_EQ(pattern, row.pattern);
    const std::string written = JoinADLPattern(op, pattern);
    EXPECT_EQ(written, row.written);
    // The written text may differ from the one read, as "^a\^b^" becomes "/a^b/", but splitting it
    // again must give the same operator and pattern.
    std::string op2, pattern2;
    SplitADLPattern(written, op2, pattern2);
    EXPECT_EQ(op2, op);
    EXPECT_EQ(pattern2, pattern);
  }
}

// Characters that do not fit become '_'. An id that starts with a digit or '-' also gets a '_' in
// front, so "1+2" gives "_1_2", whereas the terminology name in a reference does not: "99 ZZ"
// gives "99_ZZ".
TEST(ADLText, TermReferencesAndIds) {
  EXPECT_EQ(ADLTermReference("L", "NEUT%"), "[L::NEUT%]");
  EXPECT_EQ(ADLTermReference("LN", "2951-2"), "[LN::2951-2]");
  EXPECT_EQ(ADLTermReference("99 ZZ", "A B]C,D"), "[99_ZZ::A_B_C_D]");
  EXPECT_EQ(ADLIdText("CA/ALB.L"), "CA_ALB.L");
  EXPECT_EQ(ADLIdText("1+2"), "_1_2");
  EXPECT_EQ(ADLIdText("-x"), "_-x");
  EXPECT_EQ(ADLIdText("_x"), "_x");
  EXPECT_EQ(ADLIdText(""), "");
}

}  // namespace
