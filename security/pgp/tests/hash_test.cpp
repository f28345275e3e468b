// The SHA-1 digest against the FIPS 180 test vectors.
#include "security/pgp/hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // The unsigned type keeps the shift from giving a negative index for bytes above 127: 0xa9 gives
  // "a" and "9".
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

TEST(SHA1, GivesTheStandardDigests) {
  struct Row {
    std::string input;
    std::string hex;
  };
  // The last input states its length because a plain literal would end at its zero byte. The
  // 56-character and million-character inputs need more than one 64-byte SHA-1 block once padded.
  const std::vector<Row> rows = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {std::string("\0\xff", 2), "aa3e5dcdd77b153f2e59bd0d8794fde33cb4e486"},
  };
  for (const Row& row : rows) {
    const TSHA1 sha(row.input);
    EXPECT_EQ(sha.DigestToString().size(), 20u);
    EXPECT_EQ(Hex(sha.DigestToString()), row.hex) << row.input.substr(0, 60);
  }
  // A THash keeps its digest when copied.
  const TSHA1 sha("abc");
  const THash& base = sha;
  // Copying through the base cuts off the TSHA1 part, which has no data of its own.
  const THash copy = base;
  EXPECT_EQ(Hex(copy.DigestToString()), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

}  // namespace
