// Rule modules run on two threads at once, each thread nesting its own runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/strutils.h"
#include "platform/interface.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/runtime/environment.h"
#include "zudaz_engine/runtime/zudazmlm.h"
#include "platform/tests/tempfolder.h"

namespace {

using namespace ZudazMLM;

// The holder sits one run below the limit while the runner executes the same module. Two promises
// fix the order: held is set once the holder has its runs, and release comes only after the runner
// has finished, so the two counts are sure to overlap. A count shared by both threads would show
// the holder's runs in the runner's Depth().
TEST(MLMThreads, EachThreadKeepsItsOwnNestingCount) {
  const testing_files::TTempFolder temp("zudaz_mlm_threads_");
  const std::string folder = temp.Path();
  SaveStringToFile(folder + "fires.mlm",
                   "maintenance:library:knowledge:type:t;;data:;;evoke:;;logic: 2 > 1;;action:;;end:");
  SetRuleModuleFolder(folder);

  std::promise<void> held, release;
  std::shared_future<void> released = release.get_future().share();
  // One thread holds all but one of its runs while the other runs modules.
  auto holder = std::async(std::launch::async, [&] {
    std::vector<std::unique_ptr<TZudazRunNesting>> runs;
    // Stops one short of the limit: with a limit of 4, i would go 0, 1, 2 and leave room for a
    // single run.
    for (int32_t i = 0; i + 1 < kMaxZudazRunNesting; ++i) runs.push_back(std::make_unique<TZudazRunNesting>());
    held.set_value();
    released.wait();
    Ref<Zudaz::IZudaz> environment(new Zudaz::TZudazEnvironment);
    Ref<IOCLMLM> mlm = As<IOCLMLM>(environment->CreateObject("MLM"));
    mlm->SetMLMName(ZudazDatatypes::TOCLString::CreateWithText("fires"));
    Ref<ZudazTypes::IOCLBoolean> result;
    mlm->Execute(result);  // the last run this thread may take
    bool refused = false;
    try {
      // One run below the limit again, so the first of these fills it and the second must throw.
      runs.push_back(std::make_unique<TZudazRunNesting>());
      runs.push_back(std::make_unique<TZudazRunNesting>());
    } catch (const ZudazTypes::EZudazException&) {
      refused = true;
    }
    return result->ToBoolean() && refused;
  });
  held.get_future().wait();
  auto runner = std::async(std::launch::async, [&] {
    bool all = true;
    for (int i = 0; i < 20; ++i) {
      Ref<Zudaz::IZudaz> environment(new Zudaz::TZudazEnvironment);
      Ref<IOCLMLM> mlm = As<IOCLMLM>(environment->CreateObject("MLM"));
      mlm->SetMLMName(ZudazDatatypes::TOCLString::CreateWithText("fires"));
      Ref<ZudazTypes::IOCLBoolean> result;
      mlm->Execute(result);
      all = all && result->ToBoolean() && TZudazRunNesting::Depth() == 0;
    }
    return all;
  });
  // Getting the runner's answer before the release keeps the holder's runs in place for all 20
  // rounds. The folder is reset last, since both threads look up fires through it.
  EXPECT_TRUE(runner.get());
  release.set_value();
  EXPECT_TRUE(holder.get());
  SetRuleModuleFolder("");
}

}  // namespace
