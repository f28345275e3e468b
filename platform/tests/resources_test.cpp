/*
 * Checks that registered bytes are found again by type and name, and that a failed load says what
 * was missing.
 */
#include <gtest/gtest.h>

#include "platform/resources.h"

namespace {

const unsigned char kBytes[] = {1, 2, 3};

TEST(Resources, FoundByTypeAndNameIgnoringCase) {
  platform::RegisterResource("BIN", "TestTable", kBytes, sizeof kBytes);
  auto r = platform::FindResource("bin", "TESTTABLE");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->size(), 3u);
  // Comparing addresses shows that the result points into the registered array, which therefore
  // has to outlive its registration.
  EXPECT_EQ(r->data(), kBytes);  // in place, not copied
  // The name matches but the type doesn't, and both must.
  EXPECT_FALSE(platform::FindResource("TEXT", "TestTable").has_value());
}

TEST(Resources, MissingResourceErrorNamesIt) {
  try {
    platform::LoadResource("BIN", "NoSuchTable");
    FAIL() << "expected EResourceNotFound";
  } catch (const EResourceNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource NoSuchTable of type BIN not found");
  }
}

}  // namespace
