#pragma once
// The login service of the editor tests: who is logged in and at which level
// is set by each test.
#include <cstdint>

struct TFakeLoginState {
  bool LoggedIn = false;
  uint32_t Level = 0;
};
TFakeLoginState& FakeLogin();
