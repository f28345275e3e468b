/*
 * Registers the platform once, before the first test runs.
 */
#include <gtest/gtest.h>

#include "platform/register.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  RegisterPlatform();
  return RUN_ALL_TESTS();
}
