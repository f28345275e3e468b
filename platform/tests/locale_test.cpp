/*
 * Checks that strftime patterns turn into Windows format tokens, and that the system's short date
 * and time formats are filled in and agree with the reported separator.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/locale.h"

namespace {
TEST(LocaleTest, StrftimePatternsBecomeWindowsTokens) {
  const struct {
    const char* pattern;
    const char* tokens;
  } rows[] = {
      {"%d/%m/%Y", "dd/MM/yyyy"},
      {"%m/%d/%y", "MM/dd/yy"},
      {"%H:%M:%S", "HH:mm:ss"},
      {"%I:%M:%S %p", "hh:mm:ss tt"},
      {"%e.%m.%Y", "d.MM.yyyy"},
      {"%-d/%-m/%Y", "d/M/yyyy"},
      {"%T", "HH:mm:ss"},
      {"%D", "MM/dd/yy"},
      {"%a %d %b %Y", "ddd dd MMM yyyy"},
      {"%Ey", "yy"},
      {"%Hh%M", "HH'h'mm"},
      {"%q", ""},  // no token of its own
      {"", ""},
  };
  // A literal letter has to come out quoted: "%Hh%M" gives HH'h'mm, since a bare h would read as
  // an hour token.
  for (const auto& r : rows) EXPECT_EQ(StrftimeToWindowsFormat(r.pattern), r.tokens) << r.pattern;
}

TEST(LocaleTest, SeparatorComesFromTheShortDateFormat) {
  const std::string date = SystemShortDateFormat();
  ASSERT_FALSE(date.empty());
  EXPECT_FALSE(SystemShortTimeFormat().empty());
  EXPECT_NE(date.find(SystemDateSeparator()), std::string::npos);
}
}  // namespace
