/*
 * Checks the CRC-16, MD5, Base64 and e-mail address functions against tables of inputs and
 * expected results. The functions keep no state between the calls made here, so rows can be added
 * or reordered freely. The Base64 decoder tested here passes over foreign characters, unlike
 * Base64DecodeLenient, which counts them as zero bits. The two e-mail checks are separate
 * functions with their own rules and tables.
 */
#include "framework/core/checksums.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Checksums, Crc16MixesTheMsbFirstTableLowByteFirst) {
  struct Case {
    std::string text;
    uint16_t start, crc;
  };
  // The row that starts from 0x0001 tells the two mixing orders apart. Low byte first gives table
  // index 0 and the result 0. High byte first would read entry 1 and give 0x0100 ^ 0x1021 =
  // 0x1121.
  for (const Case& c : {Case{"HL7", 0, 0x1EC0},
                        Case{"", 0x1234, 0x1234},  // nothing to mix: the start comes back
                        Case{"\x01", 0, 0x1021},   // single bytes read the table itself
                        Case{"\xFF", 0, 0x1EF0},
                        // The start is mixed in low byte first: 0x0001 ^ 0x01 clears it.
                        Case{"\x01", 0x0001, 0x0000}}) {
    EXPECT_EQ(CRC16Str(c.text, c.start), c.crc) << '"' << c.text << "\" from " << c.start;
  }
}

TEST(Checksums, Md5MatchesTheReferenceVectors) {
  struct Case {
    const char* text;
    const char* digest;
  };
  // The lengths matter as well as the texts. MD5 works on 64-byte blocks and appends at least nine
  // bytes of padding and length, so the 62-character text spills into a second block, and the
  // 80-character one fills more than a block by itself.
  for (const Case& c : {Case{"", "d41d8cd98f00b204e9800998ecf8427e"},
                        Case{"a", "0cc175b9c0f1b6a831c399e269772661"},
                        Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                        Case{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                        Case{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                        Case{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
                             "d174ab98d277d9f5a5611c2c9f419d9f"},
                        Case{"1234567890123456789012345678901234567890123456789012345678901234567890123456"
                             "7890",
                             "57edf4a22be3c955ac49da2e2107b67a"}}) {
    EXPECT_EQ(MD5HexLower(c.text), c.digest) << c.text;
  }
  // Bytes past a zero count too.
  EXPECT_NE(MD5HexLower(std::string("a\0b", 3)), MD5HexLower("a"));
}

TEST(Checksums, Base64EncodesOddTailsWithPadding) {
  // The first pair spells out its type so that the type of the whole list can be deduced; the bare
  // braces after it could not supply one. In the last row the bytes 00 FF split into 000000 001111
  // 1111(00), which is "A", "P", "8" and one padding sign.
  for (const auto& [text, encoded] : {std::pair<std::string, std::string>{"", ""},
                                      {"a", "YQ=="},
                                      {"ab", "YWI="},
                                      {"abc", "YWJj"},
                                      {"abcd", "YWJjZA=="},
                                      {std::string("\0\xFF", 2), "AP8="}}) {
    EXPECT_EQ(Base64EncodeStr(text), encoded);
  }
  // The stream is read from its start, wherever it stands.
  TStringStream stream("abcd");
  // Moved to the end on purpose: an encoder that began at the current position would return an
  // empty string.
  stream.Seek(0, soEnd);
  EXPECT_EQ(Base64EncodeStream(stream), "YWJjZA==");
}

// Characters of the alphabet are gathered in fours, and whatever is left at the end is decoded as
// far as it fills whole bytes. Three characters carry 18 bits and give two bytes, two carry 12
// bits and give one, and a single one has just 6 bits and gives none. No length is refused, so
// cut-off text yields a shorter result and no error.
TEST(Checksums, Base64DecodeSkipsWhatIsNotInTheAlphabet) {
  for (const auto& [text, decoded] : {std::pair<std::string, std::string>{"YW\r\nJjZA", "abcd"},
                                      {"YWJj", "abc"},
                                      {"YWJjZA", "abcd"},     // six characters: four bytes
                                      {"YWJjZGU", "abcde"},   // a pending three: two bytes
                                      {"YWJjZ", "abc"},       // a single pending character: nothing
                                      {"YQ==", "a"},          // padding is skipped like any other byte
                                      {" Y Q = = ", "a"},
                                      {"YW==Jj", "abc"},      // padding inside the text is passed over too
                                      {"", ""},
                                      {"!!=\n", ""}}) {
    EXPECT_EQ(Base64DecodeStr(text), decoded) << '"' << text << '"';
  }
}

// The why text of a row names the rule that decides it and is printed on failure. The domain rows
// put the shortest accepted length after the @ above three and at most five: "n.o" fails and
// "n.org" passes.
TEST(Checksums, CheckEmailAddressAppliesItsRulesInOrder) {
  struct Case {
    std::string address;
    bool ok;
    const char* why;
  };
  // The full stop stands at zero-based index 4 + 300 = 304, beyond the 255 characters named in its
  // row, so the address is refused although its form is otherwise ordinary.
  const std::string longDomain = "ann@" + std::string(300, 'a') + ".org";
  for (const Case& c : {
           Case{"a@north.org", true, "an @ at the second position is enough"},
           Case{"@north.org", false, "starts with @"},
           Case{"ann.north.org", false, "no @ at all"},
           Case{"a&b~c_d-e@north.org", true, "every allowed sign"},
           Case{"ann smith@north.org", false, "a blank"},
           Case{"ann!@north.org", false, "a sign outside the set"},
           Case{"ann.s@north.org", true, "single full stops"},
           Case{"ann..s@north.org", false, "two full stops"},
           Case{"ann@.north.org", false, "a full stop after @"},
           Case{"ann.@north.org", false, "a full stop before @"},
           Case{"ann@north.org1", false, "ends in a digit"},
           Case{"ann@north.org.", false, "ends in a full stop"},
           Case{"-ann@north.org", false, "starts with a hyphen"},
           Case{"1ann@north.org", true, "a leading digit is allowed"},
           Case{"ann@n.org", true, "a domain part of five"},
           Case{"ann@n.o", false, "a domain part of three"},
           Case{"ann@northorg", false, "no full stop in the domain part"},
           Case{longDomain, false, "the full stop lies past the first 255 characters"},
           Case{"", false, "empty"},
       }) {
    EXPECT_EQ(CheckEmailAddress(c.address), c.ok) << c.why << ": " << c.address;
  }
}

// A search for an address somewhere in the text would accept the rows with a leading or trailing
// blank. They are refused because the match has to cover the text from its first character to its
// last. Input is therefore not trimmed for the caller.
TEST(Checksums, IsValidEmailAddressMatchesTheWholeText) {
  for (const auto& [address, ok] : {std::pair<std::string, bool>{"ann.smith@north.example.org", true},
                                    {"a-b_c@x-y.z", true},
                                    {"ann@north.org ", false},  // the match must reach the end
                                    {" ann@north.org", false},
                                    {"ann@north", false},
                                    {"ann@@north.org", false},
                                    {"ann@north..org", false},
                                    {"", false}}) {
    EXPECT_EQ(IsValidEmailAddress(address), ok) << '"' << address << '"';
  }
}

}  // namespace
