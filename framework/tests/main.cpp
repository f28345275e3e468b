/*
 * Registers the platform and then the framework before running the linked tests.
 */
#include <gtest/gtest.h>

#include "framework/register.h"
#include "platform/register.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  RegisterPlatform();
  RegisterFramework();
  return RUN_ALL_TESTS();
}
