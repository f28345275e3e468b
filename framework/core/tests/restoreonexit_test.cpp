#include "framework/core/restoreonexit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

TEST(TRestoreOnExit, PutsTheOldValueBackHoweverTheScopeEnds) {
  bool flag = false;
  {
    TRestoreOnExit keep([&](bool v) { flag = v; }, flag, true);
    EXPECT_TRUE(flag);
  }
  EXPECT_FALSE(flag);

  // Through a property, when the scope is left by an exception; nested
  // scopes unwind in order.
  std::vector<std::string> set;
  std::string name = "a";
  const auto setName = [&](const std::string& v) {
    set.push_back(v);
    name = v;
  };
  try {
    TRestoreOnExit outer(setName, name, std::string("b"));
    TRestoreOnExit inner(setName, name, std::string("c"));
    throw std::runtime_error("left early");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(name, "a");
  EXPECT_EQ(set, (std::vector<std::string>{"b", "c", "b", "a"}));
}

}  // namespace
