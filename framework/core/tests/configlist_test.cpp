/*
 * Checks how TConfigList splits a text into trimmed entries and joins them again. Split takes a
 * set of separator characters and replaces the contents, while Join takes a single character. Text
 * with a trailing separator therefore does not come back unchanged from a round trip.
 */
#include "framework/core/configlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the list into a vector, so that a failed comparison prints all entries and a wrong count
// shows too.
std::vector<std::string> Entries(const TStringList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TEST(ConfigList, SplitKeepsInnerEmptiesAndDropsATrailingOne) {
  struct Case {
    std::string text, separators;
    std::vector<std::string> entries;
    std::string joined;  // with ","
  };
  // A separator closes the entry before it, even an empty one; what follows the last separator
  // counts just when it is not blank. So ",;" closes two empty entries and adds no third, and ""
  // gives none at all.
  for (const Case& c : {
           Case{"a, b,,c,", ",", {"a", "b", "", "c"}, "a,b,,c"},
           Case{",a", ",", {"", "a"}, ",a"},
           Case{"", ",", {}, ""},
           Case{",;", ",;", {"", ""}, ","},
           Case{"x;y, z", ",;", {"x", "y", "z"}, "x,y,z"},
           Case{" \tone\r\n , two ", ",", {"one", "two"}, "one,two"},
           Case{"a,  ", ",", {"a"}, "a"},  // blanks after the last separator are no entry
           Case{"a;b", ",", {"a;b"}, "a;b"},
       }) {
    TConfigList list;
    list.Split(c.text, c.separators);
    EXPECT_EQ(Entries(list), c.entries) << '"' << c.text << '"';
    EXPECT_EQ(list.Join(','), c.joined) << '"' << c.text << '"';
  }
}

TEST(ConfigList, SplitReplacesWhatWasThereAndJoinTrimsAddedEntries) {
  TConfigList list;
  list.Add("old");
  list.Split("a=1;b=2", ";");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"a=1", "b=2"}));
  EXPECT_EQ(list.Values("b"), "2");
  // Add bypasses the trimming done by Split, so Join has to trim for itself.
  list.Add("  c=3 ");
  EXPECT_EQ(list.Join(';'), "a=1;b=2;c=3");
}

}  // namespace
