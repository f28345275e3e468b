#pragma once
// Shorthands for the data-type tests: numbers, texts and Booleans made in
// one call, the start-up declaration run once, and a language version set
// for one scope.
#include <gtest/gtest.h>

#include <string>

#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/datatypes/collections.h"

namespace zudaz_engine_test {

using namespace ZudazTypes;
using ZudazDatatypes::TOCLBoolean;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLReal;
using ZudazDatatypes::TOCLString;

inline Ref<IOCLAny> Int(int64_t v) { return TOCLInteger::CreateWithValue(v); }
inline Ref<IOCLAny> Real(long double v) { return TOCLReal::CreateWithValue(v); }
inline Ref<IOCLAny> Str(const std::string& s) { return TOCLString::CreateWithText(s); }
inline Ref<IOCLAny> Bool(TOCLBool b) { return TOCLBoolean::CreateWithValue(b); }
inline Ref<IOCLAny> UndefinedBool() { return Zudaz::TOCLAny::CreateUndefined<TOCLBoolean>(); }

// The texts of numbers with "." for the separator the user's settings gave.
inline std::string Sep(std::string text) {
  for (char& c : text)
    if (c == '.') c = ZudazDatatypes::NumberDecimalSeparator();
  return text;
}

// "U" for an undefined Boolean, else its text; "-" for no value.
inline std::string BoolText(const Ref<IOCLBoolean>& b) {
  if (!b) return "-";
  return b->IsUndefined() ? "U" : b->AsString();
}

// Sets a language version for the scope and restores the previous one.
class TVersionScope {
 public:
  explicit TVersionScope(uint8_t version) : previous_(Zudaz::SetLanguageVersion(version)) {}
  ~TVersionScope() { Zudaz::SetLanguageVersion(previous_); }
  TVersionScope(const TVersionScope&) = delete;
  TVersionScope& operator=(const TVersionScope&) = delete;

 private:
  uint8_t previous_;
};

// Runs the start-up declaration before each test of the suite.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { Zudaz::RegisterZudazTypes(); }
};

}  // namespace zudaz_engine_test
