/*
 * Starts GoogleTest and makes the three registration calls before any test body runs.
 */
#include <gtest/gtest.h>

#include "framework/register.h"
#include "platform/register.h"

void RegisterCalcGrammar();

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  RegisterPlatform();
  RegisterFramework();
  RegisterCalcGrammar();
  return RUN_ALL_TESTS();
}
