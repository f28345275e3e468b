// Modules run on two threads at once: each run compiles with a parser of
// its own and restores its own thread's language version.
#include <gtest/gtest.h>

#include <future>
#include <string>

#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/runtime/modules.h"

namespace {

using namespace ZudazLib;
using ZudazDatatypes::TOCLString;

// Types are registered once, before either thread starts. Each thread builds its own library with
// a module named m; factors 3 and 5 make the answers 21 and 35, so a result from the other
// thread's program would be noticed.
TEST(ModuleThreads, TwoThreadsRunModulesAtOnce) {
  Zudaz::RegisterZudazTypes();
  auto runs = [](int version, int factor) {
    Zudaz::SetLanguageVersion(static_cast<uint8_t>(version));
    Ref<IOCLLib> lib(new TOCLLib);
    Ref<IOCLModule> m(new TOCLModule);
    m->SetModuleName(TOCLString::CreateWithText("m"));
    m->SetZudazCode(TOCLString::CreateWithText(std::to_string(factor) + " * 7"));
    lib->GetModules()->Add(m);
    bool right = true;
    for (int i = 0; i < 40; ++i) {
      right = right && lib->Run(TOCLString::CreateWithText("m"), nullptr, nullptr)->AsString() ==
                           std::to_string(factor * 7);
      // Runs compile under version 2, so a missing restore shows on the thread that set version 1.
      // Once right is false, && skips the remaining runs.
      right = right && Zudaz::GetLanguageState().version == version;
    }
    return right;
  };
  auto one = std::async(std::launch::async, runs, 1, 3);
  auto two = std::async(std::launch::async, runs, 2, 5);
  EXPECT_TRUE(one.get());
  EXPECT_TRUE(two.get());
}

}  // namespace
