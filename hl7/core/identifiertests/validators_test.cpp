// The check characters of health identifiers and the provider-id kinds.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "hl7/core/identifiers.h"

namespace {

// The local-id check character computed here from first principles: the
// MSB-first 0x1021 table, updated low byte first, low five bits onto the
// 32-character alphabet without I, M, N and O.
char LocalCheckChar(const std::string& first10) {
  std::array<uint16_t, 256> table{};
  for (int i = 0; i < 256; ++i) {
    uint32_t c = static_cast<uint32_t>(i) << 8;
    for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000) ? (c << 1) ^ 0x1021 : c << 1;
    table[i] = static_cast<uint16_t>(c);
  }
  uint16_t crc = 0;
  for (unsigned char b : first10) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return "0123456789ABCDEFGHJKLPQRSTUVWXYZ"[crc & 0x1F];
}

TEST(IdentifierChecks, MedicareNumbers) {
  struct Row {
    const char* text;
    bool valid;
  };
  const Row rows[] = {
      {"3141592631", true},
      {"3141 59263 1", true},     // blanks ignored
      {"3141-59263/1", true},     // so are hyphens and slashes
      {"31415926312", true},      // 11 digits: the reference is not checked
      {"3141592639", true},       // nor the issue number
      {"3141592641", false},      // check digit
      {"1141592631", false},      // first digit 1
      {"7141592631", false},      // first digit 7
      {"2141592631", false},      // first digit 2 allowed, but the check then differs
      {"3141592631A", false},     // a letter
      {"a3141592631", false},
      {"3141\xC3\x89" "592631", false},  // a letter outside ASCII ("É")
      {"3141\xC2\xA0" "59263 1", true},  // a no-break blank is no letter
      {"314159263", false},       // 9 digits
      {"314159263123", false},    // 12 digits
      {"", false},
      {"   ", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsValidMedicareNumber(row.text), row.valid) << row.text;
  // Both sides of the first-digit range pass once their check digit fits.
  EXPECT_TRUE(IsValidMedicareNumber("2141592621"));
  EXPECT_TRUE(IsValidMedicareNumber("6141592661"));
}

TEST(IdentifierChecks, ProviderNumbers) {
  struct Row {
    const char* text;
    bool valid;
  };
  const Row rows[] = {
      {"456789BJ", true},
      {"456789bj", true},   // checked upper-cased
      {"123KL", true},      // padded to 000123KL
      {"123kl", true},
      {"0123KL", true},
      {"123KM", false},     // M is no check letter
      {"123KK", false},     // a check letter, but the wrong one
      {"23KL", false},      // 4 characters
      {"0000123KL", false}, // 9 characters
      {"456789IJ", false},  // I is not a location
      {"456789OJ", false},
      {"456789SJ", false},
      {"456789ZJ", false},
      {"45678XBJ", false},  // a letter among the six digits
      {"0000000Y", true},   // the placeholder is well formed
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsValidProviderNumber(row.text), row.valid) << row.text;
  // Location values at the ends of the letter runs (sum 6 * V with six zeros).
  struct Location {
    const char* text;
    bool valid;
  };
  const Location locations[] = {
      {"000000YA", true},   // Y 31: 186 mod 11 = 10
      {"000000TW", true},   // T 26: 156 mod 11 = 2
      {"000000RH", true},   // R 25: 150 mod 11 = 7
      {"000000HT", true},   // H 17: 102 mod 11 = 3
      {"000000JB", true},   // J 18: 108 mod 11 = 9
      {"000000NY", true},   // N 22: 132 mod 11 = 0
      {"000000PJ", true},   // P 23: 138 mod 11 = 6
      {"000000AT", false},  // A 10: 60 mod 11 = 5 selects K
  };
  for (const Location& row : locations) EXPECT_EQ(IsValidProviderNumber(row.text), row.valid) << row.text;
}

TEST(IdentifierChecks, LocalProviderIDsAgainstAnIndependentCRC) {
  for (const char* first10 : {"CD5678PQRS", "MN0042TUVW", "QR9999ABCD", "ZZ0000ZZZZ", "AA99990000"}) {
    const std::string id = std::string(first10) + LocalCheckChar(first10);
    EXPECT_TRUE(IsValidLocalProviderID(id)) << id;
    // Any other character of the alphabet in the last place fails.
    std::string wrong = id;
    wrong[10] = id[10] == '0' ? '1' : '0';
    EXPECT_FALSE(IsValidLocalProviderID(wrong)) << wrong;
  }
  EXPECT_EQ(LocalCheckChar("CD5678PQRS"), 'A');
  EXPECT_EQ(LocalCheckChar("MN0042TUVW"), 'J');
  EXPECT_EQ(LocalCheckChar("QR9999ABCD"), 'L');
}

TEST(IdentifierChecks, LocalProviderIDs) {
  struct Row {
    const char* text;
    bool valid;
  };
  const Row rows[] = {
      {"CD5678PQRSA", true},
      {"MN0042TUVWJ", true},
      {"cd5678pqrsa", true},    // any letter case
      {"Cd5678pQrSa", true},
      {"QR9999ABCDL", true},
      {"CD5678PQRS", false},    // 10 characters
      {"CD5678PQRSAA", false},  // 12
      {"1D5678PQRSA", false},   // first two must be letters
      {"C15678PQRSA", false},
      {"CDX678PQRSA", false},   // then four digits
      {"CD567XPQRSA", false},
      {"CD5678IQRSA", false},   // I, M, N, O are not in the check alphabet
      {"CD5678PMRSA", false},
      {"CD5678PQNSA", false},
      {"CD5678PQROA", false},
      {"CD5678PQRSB", false},   // the check character
      {"CD5678PQRS ", false},
      {"", false},
  };
  for (const Row& row : rows) EXPECT_EQ(IsValidLocalProviderID(row.text), row.valid) << row.text;
}

TEST(IdentifierChecks, ProviderIDKinds) {
  struct Row {
    const char* text;
    bool known;
    uint8_t kind;
    bool provider;        // IsProviderIdentifier
    bool providerOrLocal; // IsValidProviderOrLocalID
  };
  const Row rows[] = {
      {"456789BJ", true, 1, true, true},
      {"123KL", true, 1, true, true},
      {"0000000Y", false, 0, false, false},  // the placeholder number
      {"000000y", true, 1, true, true},      // only the exact text is the placeholder
      {"CD5678PQRSA", true, 2, true, true},
      {"cd5678pqrsa", true, 2, true, true},
      {"QR9999ABCDL", false, 3, false, true},  // the local placeholder
      {"123KM", false, 0, false, false},
      {"", false, 0, false, false},
  };
  for (const Row& row : rows) {
    uint8_t kind = 99;
    EXPECT_EQ(GetProviderIDKind(row.text, kind), row.known) << row.text;
    EXPECT_EQ(kind, row.kind) << row.text;
    EXPECT_EQ(IsKnownProviderID(row.text), row.known) << row.text;
    EXPECT_EQ(IsProviderIdentifier(row.text), row.provider) << row.text;
    EXPECT_EQ(IsValidProviderOrLocalID(row.text), row.providerOrLocal) << row.text;
  }
}

}  // namespace
