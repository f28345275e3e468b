// The radix armour: round trips over data of awkward lengths and bytes, the
// exact form written, and each kind of damage refused with its own message.
#include "security/pgp/radix.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"

namespace {

// As 7 is odd, each full run of 256 bytes holds every value once. Adding i / 256 shifts the next
// run, so the runs differ: index 0 gives 0, index 1 gives 7 and index 256 gives 1.
std::string AllBytes(size_t length) {
  std::string s(length, '\0');
  for (size_t i = 0; i < length; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return s;
}

std::string Decoded(const std::string& text) {
  std::string data;
  RadixDecode(text, data);
  return data;
}

std::string Armour(std::string_view data, std::string_view header = "PKI Signature: Night Nurse") {
  std::string text;
  RadixEncode(data, header, text);
  return text;
}

// A pattern that isn't found fails the test and leaves the text unchanged. Otherwise a row could
// quietly run on an armour that was never altered.
std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(RadixArmour, RoundTripsDataOfEveryAwkwardLength) {
  // The headers cover none at all, one longer than a body line, and bytes outside printable ASCII,
  // which have to pass without upsetting the line reader.
  const std::vector<std::string> headers = {"PKI Signature: Night Nurse", "Version: 2.6", "", "x",
                                            std::string(300, 'h'), "Comment: \xe9t\xe9 \x01"};
  // Lengths 1, 2 and 3 give two, one and no padding characters. 47, 48 and 49 lie around the 48
  // bytes that fill one line of 64 characters.
  const std::vector<size_t> lengths = {0, 1, 2, 3, 47, 48, 49, 100000};
  for (const size_t length : lengths) {
    for (const std::string& header : headers) {
      SCOPED_TRACE(std::to_string(length) + " bytes, header \"" + header + "\"");
      const std::string data = AllBytes(length);
      const std::string text = Armour(data, header);
      EXPECT_EQ(Decoded(text), data);
    }
  }
  // Zero bytes alone and every byte value once.
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  for (const std::string& data : {std::string(1000, '\0'), every}) EXPECT_EQ(Decoded(Armour(data)), data);
}

TEST(RadixArmour, WritesTheOpenPGPFramingWithItsOwnLabel) {
  // The length is stated because of the zero byte inside. "PIT" becomes "UElU" and the remaining
  // two bytes become "AP8=", so the body ends in one padding character.
  EXPECT_EQ(Armour(std::string_view("PIT\x00\xff", 5)),
            "-----BEGIN RADIX ENCODED MESSAGE-----\r\n"
            "PKI Signature: Night Nurse\r\n"
            "\r\n"
            "UElUAP8=\r\n"
            "=FcgG\r\n"
            "-----END RADIX ENCODED MESSAGE-----\r\n");
  // No data: no body line, the CRC of nothing; no header: no header line.
  EXPECT_EQ(Armour("", ""),
            "-----BEGIN RADIX ENCODED MESSAGE-----\r\n\r\n=twTO\r\n-----END RADIX ENCODED MESSAGE-----\r\n");
  // Body lines hold 64 characters: 48 bytes fill one line, 49 start a second.
  const std::string text = Armour(AllBytes(49), "");
  // With no header line, the first double line end closes the BEGIN line and the empty line, and
  // the body starts four characters on. The 49 bytes make 68 characters, split 64 and 4.
  const size_t first = text.find("\r\n\r\n") + 4;
  EXPECT_EQ(text.find("\r\n", first) - first, 64u);
}

TEST(RadixArmour, CRC24MatchesTheOpenPGPChecksum) {
  struct Row {
    std::string bytes;
    uint32_t crc;
  };
  // The bit-at-a-time definition of RFC 4880, section 6.1.
  auto reference = [](std::string_view bytes) {
    // The register sits in the low 24 bits here, whereas RadixCRC24 keeps it in the top 24 of 32
    // and works with tables. The two share no code, so a wrong table entry cannot cancel out.
    uint32_t crc = 0xB704CE;
    for (unsigned char c : bytes) {
      crc ^= uint32_t{c} << 16;
      for (int i = 0; i < 8; ++i) {
        crc <<= 1;
        // Bit 24 is the one just shifted out of the register. The polynomial includes its x^24
        // term here, so the XOR clears that bit as well.
        if (crc & 0x1000000) crc ^= 0x1864CFB;
      }
    }
    return crc & 0xFFFFFF;
  };
  // The last value is the one that the framing test expects as "=FcgG".
  const std::vector<Row> rows = {{"", 0xB704CE}, {"a", 0xF25713}, {"abc", 0xBA1C7B}, {{"PIT\x00\xff", 5}, 0x15C806}};
  for (const Row& row : rows) EXPECT_EQ(RadixCRC24(row.bytes), row.crc) << row.bytes;
  // Every split between the four-byte steps and the byte steps agrees.
  const std::string data = AllBytes(1031);
  // Lengths 0 to 39 pair each remainder of 0 to 3 bytes with zero to nine four-byte steps. The
  // full 1031 bytes make 257 such steps and 3 single bytes.
  for (size_t n = 0; n < 40; ++n) EXPECT_EQ(RadixCRC24(data.substr(0, n)), reference(data.substr(0, n))) << n;
  EXPECT_EQ(RadixCRC24(data), reference(data));
}

TEST(RadixArmour, ReadsWhatOtherToolsWrite) {
  const std::string data("PIT\x00\xff", 5);
  const std::string crlf = Armour(data);
  std::string lf;
  for (char c : crlf)
    if (c != '\r') lf += c;
  struct Row {
    const char* name;
    std::string text;
  };
  // Each row alters the form but not the content, so all must decode to the same five bytes. In
  // the row on blanks, the outer replacement hits the end of the BEGIN line, the first place where
  // "-----" meets a line end. Cutting the last two characters makes the reader take a final line
  // without a line feed.
  const std::vector<Row> rows = {
      {"LF line ends", lf},
      {"text before the BEGIN line", "Dear colleague,\r\nplease see below.\r\n\r\n" + crlf},
      {"several header lines", ReplaceFirst(crlf, "Night Nurse\r\n", "Night Nurse\r\nVersion: 2.6\r\nComment: x\r\n")},
      {"no header lines", ReplaceFirst(crlf, "PKI Signature: Night Nurse\r\n", "")},
      {"blanks at line ends", ReplaceFirst(ReplaceFirst(crlf, "UElUAP8=\r\n", "UElUAP8= \t\r\n"), "-----\r\n", "----- \r\n")},
      {"no line end after END", crlf.substr(0, crlf.size() - 2)},
      {"text after the END line", crlf + "Regards\r\n"},
      {"an empty line before END", ReplaceFirst(crlf, "\r\n-----END", "\r\n\r\n-----END")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Decoded(row.text), data);
  }
  // The body may be split anywhere, not only every 64 characters.
  const std::string longer = AllBytes(100);
  std::string resplit = Armour(longer, "");
  const size_t bodyStart = resplit.find("\r\n\r\n") + 4;
  // The later position goes first, since inserting at 3 would shift the place meant by 10. The
  // first line of 64 falls into pieces of 3, 7 and 54 characters, one ended by LF alone.
  resplit.insert(bodyStart + 10, "\r\n");
  resplit.insert(bodyStart + 3, "\n");
  EXPECT_EQ(Decoded(resplit), longer);
}

TEST(RadixArmour, RefusesADamagedArmourNamingTheFault) {
  const std::string data("PIT\x00\xff", 5);
  const std::string good = Armour(data);
  ASSERT_EQ(Decoded(good), data);
  // Skips CR, LF and "=" to take the four digits. The padding at the end of the body is not found,
  // as no line end stands before it.
  const std::string crc = good.substr(good.find("\r\n=") + 3, 4);
  struct Row {
    const char* name;
    std::string text;
    std::string fault;
  };
  // The expected fault depends on the order of the checks in RadixDecode. "UElVAP8=" is valid
  // Base64 for other bytes, so only the CRC can refuse it, while "UE==UElUAP8=" has only allowed
  // characters and fails in the decoding. "no CRC line" is reached in two ways: by meeting END in
  // the body and by running out of text. The wrong CRC is chosen so that it differs from the real
  // one even if that were "AAAA".
  const std::vector<Row> rows = {
      {"empty text", "", "no BEGIN line"},
      {"no BEGIN line", ReplaceFirst(good, "-----BEGIN RADIX ENCODED MESSAGE-----\r\n", ""), "no BEGIN line"},
      {"another label", ReplaceFirst(good, "BEGIN RADIX ENCODED MESSAGE", "BEGIN PGP MESSAGE"),
       "the label is \"PGP MESSAGE\""},
      {"no END line", ReplaceFirst(good, "-----END RADIX ENCODED MESSAGE-----\r\n", ""), "no END line"},
      {"END with another label", ReplaceFirst(good, "END RADIX ENCODED MESSAGE", "END PGP MESSAGE"),
       "the END line's label is \"PGP MESSAGE\""},
      {"one Base64 character flipped", ReplaceFirst(good, "UElUAP8=", "UElVAP8="), "the CRC does not match"},
      {"a bad Base64 character", ReplaceFirst(good, "UElUAP8=", "UEl*AP8="), "bad Base64 character in line 4"},
      {"Base64 cut short", ReplaceFirst(good, "UElUAP8=", "UElUAP8"), "not whole Base64"},
      {"padding inside the body", ReplaceFirst(good, "UElUAP8=", "UE==UElUAP8="), "not whole Base64"},
      {"no CRC line", ReplaceFirst(good, "=" + crc + "\r\n", ""), "no CRC line"},
      {"a wrong CRC", ReplaceFirst(good, "=" + crc, crc == "AAAA" ? "=AAAB" : "=AAAA"), "the CRC does not match"},
      {"a CRC line of three characters", ReplaceFirst(good, "=" + crc, "=" + crc.substr(0, 3)),
       "the CRC line has 3 characters, not 4"},
      {"a CRC line of five characters", ReplaceFirst(good, "=" + crc, "=" + crc + "A"),
       "the CRC line has 5 characters, not 4"},
      {"a bad character in the CRC", ReplaceFirst(good, "=" + crc, "=" + crc.substr(0, 3) + "!"),
       "a bad Base64 character in the CRC line"},
      {"text between CRC and END", ReplaceFirst(good, "\r\n-----END", "\r\nUElU\r\n-----END"),
       "text between the CRC line and the END line"},
      {"no empty line after the header", ReplaceFirst(good, "Nurse\r\n\r\n", "Nurse\r\n"),
       "the END line comes before the empty line"},
      {"only a BEGIN line", "-----BEGIN RADIX ENCODED MESSAGE-----\r\n", "no empty line ends the header"},
      {"the body ends at END", ReplaceFirst(good, "=" + crc + "\r\n", ""), "no CRC line"},
      {"the text ends in the body", good.substr(0, good.find("UElU") + 8), "no CRC line"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A known value shows whether a refused text still wrote to the output.
    std::string out = "untouched";
    try {
      RadixDecode(row.text, out);
      // Records a failure without throwing, so the check of the output below still runs.
      ADD_FAILURE() << "decoded";
    } catch (const EPGPException& e) {
      EXPECT_NE(e.Message().find(row.fault), std::string::npos) << e.Message();
      // rfind with position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(e.Message().rfind("Damaged radix armour: ", 0), 0u) << e.Message();
    }
    EXPECT_EQ(out, "untouched");
  }
}

TEST(RadixArmour, RefusesAHeaderLineThatWouldEndEarly) {
  // CR and LF are refused singly as well as together, at the start, in the middle and at the end
  // of the header.
  for (const char* header : {"a\rb", "a\nb", "\r\n", "Night Nurse\n"}) {
    std::string text = "untouched";
    EXPECT_THROW(RadixEncode("x", header, text), EPGPException) << header;
    EXPECT_EQ(text, "untouched");
  }
}

TEST(RadixArmour, EveryFlippedBodyCharacterIsCaught) {
  // The fixed seed gives the same data and the same replacements on each run, so a reported index
  // can be reproduced.
  std::mt19937 random(7);
  std::string data(300, '\0');
  for (char& c : data) c = static_cast<char>(random());
  const std::string good = Armour(data, "");
  const size_t bodyStart = good.find("\r\n\r\n") + 4;
  // Points at the "=" of the CRC line, so the loop covers the body and its line ends but not the
  // CRC.
  const size_t crcStart = good.find("\r\n=") + 2;
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (size_t i = bodyStart; i < crcStart; ++i) {
    if (good[i] == '\r' || good[i] == '\n' || good[i] == '=') continue;
    std::string damaged = good;
    // The step is 1 to 63 places round an alphabet of 64, so the new character always differs: "A"
    // with the largest step becomes "/". One character carries six adjacent bits, and a 24-bit CRC
    // catches any error confined to so short a run.
    damaged[i] = alphabet[(alphabet.find(good[i]) + 1 + random() % 63) % 64];
    std::string out;
    EXPECT_THROW(RadixDecode(damaged, out), EPGPException) << i;
  }
}

}  // namespace
