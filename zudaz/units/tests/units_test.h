#pragma once
// Helpers of the units tests. The registries live for the whole process,
// so names a test defines get a prefix of their own per run (Unique).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "zudaz/units/measure.h"
#include "zudaz/units/registry.h"
#include "zudaz/units/unitsparser.h"

namespace units_test {

// A name prefix no earlier call gave ("t7_").
inline std::string NewPrefix() {
  static int calls = 0;
  return "t" + std::to_string(++calls) + "_";
}
// text with every "$" replaced by prefix.
inline std::string WithPrefix(const std::string& text, const std::string& prefix) {
  std::string out;
  for (char c : text) out += c == '$' ? prefix : std::string(1, c);
  return out;
}
inline std::string Unique(const std::string& text) { return WithPrefix(text, NewPrefix()); }

// The message of the exception call raises, or "" when it raises none.
inline std::string Raised(const std::function<void()>& call) {
  try {
    call();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

// Collects the diagnostic log while it lives; the built-in definitions are
// loaded first, so their lines are not among the test's.
class TDiagnostics {
 public:
  TDiagnostics()
      : previous_((LoadBaseUnits(), SetDiagnosticHook([this](const std::string& text) { lines.push_back(text); }))) {}
  ~TDiagnostics() { SetDiagnosticHook(previous_); }
  std::vector<std::string> lines;

 private:
  TDiagnosticHook previous_;
};

inline Ref<IZudazMeasureUnits> Units(const std::string& name) {
  Ref<IZudazMeasureUnits> u = FindZudazUnits(name);
  EXPECT_TRUE(u) << "no units named " << name;
  return u;
}

// Relative tolerance for values that went through scale factors.
inline bool Near(long double actual, long double expected) {
  return std::fabs(actual - expected) <= 1e-12L * std::fmax(1.0L, std::fabs(expected));
}

}  // namespace units_test
