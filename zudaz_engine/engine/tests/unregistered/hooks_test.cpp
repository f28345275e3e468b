// The lower units of the engine in a program that never ran
// RegisterZudazEngine: what they would reach through its hooks raises, and
// leaves what it was called on as it was.
#include <gtest/gtest.h>

#include <string>

#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/runtime/modules.h"
#include "zudaz_engine/runtime/zudazmlm.h"

namespace {

template <class F>
std::string RaisedText(F&& call) {
  try {
    call();
  } catch (const ZudazTypes::EZudazException& e) {
    return e.Message();
  }
  return "nothing raised";
}

const char kUnregistered[] = "the ZUDAZ engine is not registered (RegisterZudazEngine)";

TEST(UnregisteredEngine, BindingRaisesAndLeavesTheEnvironmentUnbound) {
  Ref<Zudaz::IZudaz> environment(new Zudaz::TZudazEnvironment);
  EXPECT_EQ(RaisedText([&] { environment->Bind(nullptr, nullptr, nullptr); }), kUnregistered);
  EXPECT_EQ(environment->GlobalCount(), 0);
  EXPECT_EQ(environment->LocalCount(), 0);
}

TEST(UnregisteredEngine, AModuleRunRaisesWithTheThreadAsBefore) {
  const uint8_t before = Zudaz::SetLanguageVersion(1);
  Ref<ZudazLib::IOCLModule> module(new ZudazLib::TOCLModule);
  module->SetZudazCode(ZudazDatatypes::TOCLString::CreateWithText("2 * 21"));
  EXPECT_EQ(RaisedText([&] { module->Run(nullptr, nullptr); }), kUnregistered);
  EXPECT_EQ(Zudaz::GetLanguageState().version, 1);
  EXPECT_EQ(ZudazMLM::TZudazRunNesting::Depth(), 0);
  Zudaz::SetLanguageVersion(before);
}

}  // namespace
