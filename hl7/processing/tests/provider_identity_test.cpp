// Provider numbers as users type them: trimmed, upper-cased, short valid
// forms padded, the placeholder for "no provider".
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "hl7/core/identifiers.h"
#include "hl7/processing/provideridentity.h"
#include "hl7/processing/tests/staff.h"

namespace {

using testing_staff::WithCheck;

TEST(NormalizeProviderNumber, Cases) {
  // A short form: six digits with leading zeros, location and check letter.
  const std::string padded = WithCheck("0012345", [](const std::string& t) { return IsValidProviderNumber(t); });
  ASSERT_FALSE(padded.empty());
  const std::string shortForm = padded.substr(2);
  ASSERT_TRUE(IsValidProviderNumber(shortForm));
  const std::string lower = "00" + std::string(shortForm.begin(), shortForm.end() - 1) +
                            static_cast<char>(std::tolower(static_cast<unsigned char>(shortForm.back())));
  struct Row {
    std::string text;
    bool valid;
    std::string normalised;
  };
  const Row rows[] = {
      {padded, true, padded},
      {"  " + shortForm + "\t", true, padded},  // trimmed, then padded
      {lower, true, padded},                    // upper-cased
      {" abc-12 ", false, "ABC-12"},            // invalid: stays as typed, trimmed and upper case
      {"", false, "0000000Y"},
      {"   ", false, "0000000Y"},
      {"0000000Y", false, "0000000Y"},
      {"0y", false, "0000000Y"},  // pads to the placeholder though invalid as typed
      {"99999999", false, "0000000Y"},
      {" 99999999 ", false, "0000000Y"},
  };
  for (const Row& row : rows) {
    bool valid = !row.valid;
    std::string out = "stale";
    NormalizeProviderNumber(row.text, valid, out);
    EXPECT_EQ(valid, row.valid) << "[" << row.text << "]";
    EXPECT_EQ(out, row.normalised) << "[" << row.text << "]";
  }
}

}  // namespace
