// Parser objects on two threads at once: each compiles and runs under the
// version it asks for and leaves its own thread's version as it was.
#include <gtest/gtest.h>

#include <thread>

#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/languageversion.h"
#include "zudaz_engine/engine/registertypes.h"

using namespace ZudazParser;

TEST(ZudazParserThreads, RunVersionedTouchesOnlyItsOwnThread) {
  Zudaz::RegisterZudazTypes();
  auto work = [](uint8_t own, uint8_t asked, std::string& failure) {
    Zudaz::SetLanguageVersion(own);
    for (int i = 0; i < 40; ++i) {
      Ref<IZudazParser> parser = CreateZudazParser();
      Ref<IOCLAny> result;
      parser->RunVersioned("let a = " + std::to_string(i) + " if true then 2 * 3 else 0 endif", nullptr, nullptr,
                           asked, result);
      if (!result || result->AsString() != "6") failure = "wrong result";
      if (Zudaz::GetLanguageState().version != own) failure = "version not restored";
      try {
        parser->RunVersioned("1", nullptr, nullptr, 7, result);
        failure = "version 7 accepted";
      } catch (const Exception&) {
      }
      if (Zudaz::GetLanguageState().version != own) failure = "version not restored after a failure";
    }
  };
  std::string first, second;
  std::thread a(work, 1, 2, std::ref(first));
  std::thread b(work, 2, 1, std::ref(second));
  a.join();
  b.join();
  EXPECT_EQ(first, "");
  EXPECT_EQ(second, "");
}
