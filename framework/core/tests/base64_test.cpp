/*
 * Checks Base64 encoding and its two decoders, one strict and one lenient. The first test sends
 * data of growing length through Base64Encode and back through both decoders, and the second feeds
 * both the same malformed texts and compares results or error messages by way of Outcome.
 */
#include "framework/core/base64.h"

#include <gtest/gtest.h>

#include "platform/sysutils.h"

namespace {

// Folds a decode into one string, so a table row can expect either result in the same field. The
// prefix keeps the two apart: an empty decode gives "=", while a failure gives "!" and the
// message.
std::string Outcome(std::string (*decode)(std::string_view), std::string_view text) {
  try {
    return "=" + decode(text);
  } catch (const Exception& e) {
    return "!" + e.Message();
  }
}

TEST(Base64, RoundTripsEveryTailLength) {
  // The explicit length 6 is needed because the first byte is NUL, at which a plain literal would
  // end.
  const std::string bytes("\x00\xFF\x10\x80zq", 6);
  for (size_t n = 0; n <= bytes.size(); ++n) {
    const std::string data = bytes.substr(0, n);
    const std::string text = Base64Encode(data);
    // Each started group of three bytes gives four characters: n = 4 gives 6 / 3 * 4 = 8.
    EXPECT_EQ(text.size(), (n + 2) / 3 * 4);
    EXPECT_EQ(Base64DecodeStrict(text), data) << n;
    EXPECT_EQ(Base64DecodeLenient(text), data) << n;
  }
  EXPECT_EQ(Base64Encode("a"), "YQ==");
  EXPECT_EQ(Base64Encode("ab"), "YWI=");
}

// The two decodes differ only where padding stands inside the text.
TEST(Base64, StrictAndLenientDecodes) {
  struct Case {
    const char* text;
    std::string strict, lenient;
  };
  // In "Y!Jj" the "!" counts as six zero bits, giving 0x60 0x02 0x63. In "YQ==YWJj" the lenient
  // decode keeps the inner padding as two zero bytes, so six bytes come back. The escape \x63
  // stands for "c", which directly after \x02 would be read as one more hex digit.
  for (const Case& c : {Case{"YWJ", "!bad base64 length", "!bad base64 length"},
                        Case{"", "=", "="},
                        Case{"Y!Jj", std::string("=`\x02\x63", 4), std::string("=`\x02\x63", 4)},
                        Case{"YQ==YWJj", "!base64 decode length mismatch", std::string("=a\0\0abc", 7)},
                        Case{"YW=j", "!base64 decode length mismatch", std::string("=a`", 3)}}) {
    EXPECT_EQ(Outcome(Base64DecodeStrict, c.text), c.strict) << c.text;
    EXPECT_EQ(Outcome(Base64DecodeLenient, c.text), c.lenient) << c.text;
  }
}

}  // namespace
