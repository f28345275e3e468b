#include "framework/core/framework.h"

#include <gtest/gtest.h>

#include "framework/core/exceptions.h"

// The core tests install no default framework: the locator refuses clearly
// instead of answering an empty framework.
TEST(FrameworkLocator, WithoutTheDefaultFrameworkNothingStarts) {
  EXPECT_THROW(GetFramework(), EFrameworkShutdown);
  try {
    StartDefaultFramework();
    FAIL() << "started without a framework";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No default framework to start: call RegisterFramework() first");
  }
  EXPECT_FALSE(DefaultFrameworkRunning());
  EXPECT_THROW(GetFramework(), EFrameworkShutdown);
  EXPECT_FALSE(GetFramework("other"));  // named frameworks: none in this system
}
