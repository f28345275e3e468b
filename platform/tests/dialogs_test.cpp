/*
 * Checks that SetDiagnosticHook sends the lines to the new receiver, empty ones included, and
 * returns the one it replaces. Putting the earlier one back ends the delivery to this test's local
 * list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"

TEST(Dialogs, DiagnosticLinesReachTheReceiverUntilItIsRemoved) {
  std::vector<std::string> lines;
  TDiagnosticHook previous = SetDiagnosticHook([&](const std::string& text) { lines.push_back(text); });
  DiagnosticLog("first");
  DiagnosticLog("");
  TDiagnosticHook mine = SetDiagnosticHook(previous);
  DiagnosticLog("after removal");  // to the earlier receiver or standard error
  EXPECT_EQ(lines, (std::vector<std::string>{"first", ""}));
  ASSERT_TRUE(mine);
  mine("through the returned hook");
  EXPECT_EQ(lines.back(), "through the returned hook");
}
