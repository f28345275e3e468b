#include "framework/xml/xmlcodec.h"

#include <gtest/gtest.h>

#include "platform/sysutils.h"

namespace {

std::string ErrorOf(auto&& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(no error)";
}

struct Case {
  std::string in, out;
};

TEST(XMLCodec, EncodeTable) {
  const Case cases[] = {
      {"a&b<c>", "a&amp;b&lt;c&gt;"},
      {"\"'", "&quot;&apos;"},
      {"\x01", "&#1;"},
      {"\x08\x0B\x0E\x1F", "&#8;&#11;&#14;&#31;"},
      // Tab, line feed, form feed, carriage return and high bytes stay.
      {"\t\n\f\r\x7F\xE9", "\t\n\f\r\x7F\xE9"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"", ""},
      // Plain runs before, between and after the references.
      {"plain text stays", "plain text stays"},
      {"&start, middle<and>end\"", "&amp;start, middle&lt;and&gt;end&quot;"},
      {"x\x01y\x02\x03z", "x&#1;y&#2;&#3;z"},
  };
  for (const auto& c : cases) EXPECT_EQ(XMLEncode(c.in), c.out) << c.in;
}

TEST(XMLCodec, DecodeTable) {
  const Case cases[] = {
      {"a&amp;b&lt;c&gt;&quot;&apos;", "a&b<c>\"'"},
      {"&#65;&#x41;&foo;", "AA&foo;"},
      {"&#xe9;&#xE9;&#x0A;", "\xE9\xE9\n"},  // hexadecimal digits in either case
      {"&#x100;", "?"},
      {"&#xfffffffffff;", "?"},  // the value sticks at 256 here too
      {"&#X41;", ")"},           // only a lower-case x marks hexadecimal: X skipped, 41 decimal
      {"&#x4g1;", "A"},          // non-digits are skipped
      {"&#x;", std::string("\0", 1)},
      {"&#1;", "\x01"},
      {"&#233;", "\xE9"},
      {"&#256;", "?"},
      {"&#99999999999;", "?"},  // the value sticks at 256, no overflow
      {"&#65", "A"},            // reference running to the end
      {"&#;x", std::string("\0x", 2)},
      {"&am", "am"},    // a, g, l, q starting no known name: "&" dropped
      {"&ampx", "ampx"},
      {"&gtx;", "gtx;"},
      {"&q", "q"},
      {"&zz;", "&zz;"},  // any other letter: kept
      {"a&", "a&"},
      {"&&amp;", "&&amp;"},  // "&" and the character after it are copied together
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(XMLDecode(c.in), c.out) << c.in;
}

TEST(XMLCodec, DecodeReferencesForUtf8Text) {
  EXPECT_EQ(XMLDecode("&#233;t&#65;", true), "\xC3\xA9tA");
  EXPECT_EQ(XMLDecode("&#xe9;&#x41;", true), "\xC3\xA9" "A");
  EXPECT_EQ(XMLDecode("&#300;", true), "?");
}

TEST(XMLCodec, EncodeDecodeRoundTripOfEveryByte) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(XMLDecode(XMLEncode(all)), all);
}

TEST(XMLCodec, Latin1AndUtf8) {
  EXPECT_EQ(Latin1ToUtf8("a\xE9\xFF"), "a\xC3\xA9\xC3\xBF");
  const Case lenient[] = {
      {"a\xC3\xA9", "a\xE9"},
      {"\xC4\x80", "?"},           // U+0100 does not fit one byte
      {"\xE2\x82\xACx", "?x"},     // three-byte sequence: "?" and both continuations skipped
      {"\x80x", "?x"},             // stray continuation byte
      {"\xC0\xC1\xF0\xFE\xFFz", "z"},  // lead bytes that give nothing
      {"\xC3", "?"},               // lead byte at the end
      {"\xE2\x82", "?"},
  };
  for (const auto& c : lenient) EXPECT_EQ(Utf8ToLatin1(c.in), c.out) << c.in;
}

TEST(XMLCodec, Utf8ToWideStrict) {
  EXPECT_EQ(Utf8ToWide("a\xC3\xA9\xE2\x82\xAC"), u"a\u00E9\u20AC");
  EXPECT_EQ(Utf8ToWide("\xC0\xC1x"), u"x");  // 192 and 193 are passed over
  // Four bytes: beyond 16 bits, as a surrogate pair.
  EXPECT_EQ(Utf8ToWide("\xF0\x9F\x98\x80!"), u"\U0001F600!");
  EXPECT_EQ(Utf8ToWide("\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"), u"\U00010000\U0010FFFF");
  const Case failures[] = {
      {"\x80", "bad encoding"},
      {"\xC3", "bad encoding"},
      {"\xC3x", "bad encoding"},
      {"\xE2\x82", "bad encoding"},
      {"\xFE", "bad encoding"},
      {"\xFF", "bad encoding"},
      {"\xE0\x81\x81", "overlong sequence"},
      {"\xF0\x9F\x98", "bad encoding"},
      {"\xF0\x8F\xBF\xBF", "overlong sequence"},
      {"\xF4\x90\x80\x80", "unicode char too large for WIDE"},  // beyond U+10FFFF
      {"\xF5\x80\x80\x80", "unicode char too large for WIDE"},
      {"\xFD", "unicode char too large for WIDE"},
  };
  for (const auto& c : failures)
    EXPECT_EQ(ErrorOf([&] { Utf8ToWide(c.in); }), "UTF decode failed : " + c.out) << c.in;
}

TEST(XMLCodec, WideToUtf8) {
  EXPECT_EQ(WideToUtf8(u"a\u00E9\u20AC"), "a\xC3\xA9\xE2\x82\xAC");
  struct Wide {
    std::u16string in;
    std::string out;
  } surrogates[] = {
      {u"\U0001F600", "\xF0\x9F\x98\x80"},  // a pair is one four-byte character
      {u"a\U00010000\U0010FFFFb", "a\xF0\x90\x80\x80\xF4\x8F\xBF\xBF" "b"},
      {u"\xD83D", "\xED\xA0\xBD"},            // a half on its own
      {u"\xD83Dx", "\xED\xA0\xBDx"},
      {u"\xDE00\xD83D", "\xED\xB8\x80\xED\xA0\xBD"},  // halves in the wrong order are no pair
      {u"\xD83D\xD83D\xDE00", "\xED\xA0\xBD\xF0\x9F\x98\x80"},
  };
  for (const Wide& c : surrogates) EXPECT_EQ(WideToUtf8(c.in), c.out) << c.out;
  EXPECT_EQ(Utf8ToWide(WideToUtf8(u"x\U0001F600y")), u"x\U0001F600y");
  EXPECT_EQ(WideToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
}

TEST(XMLCodec, Base64) {
  const Case encode[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"abcd", "YWJjZA=="},
                         {std::string("\0\xFF\xFE", 3), "AP/+"}};
  for (const auto& c : encode) {
    EXPECT_EQ(XMLBase64Encode(c.in), c.out);
    EXPECT_EQ(XMLBase64Decode(c.out), c.in);
  }
  EXPECT_EQ(XMLBase64Decode("Y!Jj"), std::string("`\x02\x63", 3));  // outside the alphabet counts as 0
  EXPECT_EQ(ErrorOf([] { XMLBase64Decode("YWJ"); }), "bad base64 length");
  EXPECT_EQ(ErrorOf([] { XMLBase64Decode("YQ==YWJj"); }), "base64 decode length mismatch");
}

}  // namespace
