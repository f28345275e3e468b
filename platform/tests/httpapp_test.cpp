// Field splitting and URL decoding of the web broker helpers.
#include "platform/httpapp.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Splits content at "&", with a blank as the white space to drop, and copies the list to a vector
// that compares directly.
std::vector<std::string> Fields(const std::string& content, bool decode, bool stripQuotes) {
  TStringList list;
  ExtractHeaderFields("&", " ", content, list, decode, stripQuotes);
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  return out;
}

TEST(HttpAppTest, FieldsSplitOutsideQuotesAndDecode) {
  // In "n=a+b%20c%2" both "+" and "%20" become blanks, while the cut-off "%2" stays as it is. A
  // quote keeps "&" inside its field, and an unclosed one does so to the end.
  const struct {
    std::string content;
    bool decode, strip;
    std::vector<std::string> fields;
  } rows[] = {
      {"washtop&Height=30", true, true, {"washtop", "Height=30"}},
      {"", true, true, {}},
      {"&&a&& b&", true, true, {"a", "b"}},
      {"a=\"x&y\"&b=2", true, true, {"a=x&y", "b=2"}},
      {"a=\"x&y\"&b=2", true, false, {"a=\"x&y\"", "b=2"}},
      {"n=a+b%20c%2", true, true, {"n=a b c%2"}},
      {"n=a+b%20c", false, true, {"n=a+b%20c"}},
      {"n=%zz%4", true, true, {"n=%zz%4"}},
      {"unclosed=\"a&b", true, true, {"unclosed=a&b"}},
  };
  for (const auto& r : rows) EXPECT_EQ(Fields(r.content, r.decode, r.strip), r.fields) << r.content;
  TStringList list;
  ExtractHeaderFields("&", " ", "washtop&HEIGHT=30", list, true, true);
  EXPECT_EQ(list.Values("Height"), "30");
}

TEST(HttpAppTest, DecodeKeepsBytes) {
  // The length of 4 is needed because the text holds a zero byte, where a plain literal would end.
  EXPECT_EQ(HTTPDecode("%41%e9%00x"), std::string("A\xe9\0x", 4));
  EXPECT_EQ(HTTPDecode("100%"), "100%");
}

}  // namespace
