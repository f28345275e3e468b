#pragma once
// The real framework with its data directory in the test store's throw-away
// folder (temp_store.h): what its services keep there (settings, queues,
// logs, key stores) is this test process's own, so processes CTest runs
// side by side share none of it. Called from a registration named in a test
// program's REGISTER list after RegisterFrameworkLibraries, whose framework
// factory it replaces.
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/settings/tests/temp_store.h"

namespace testing_settings {

// programName: the executable's file name the framework is given, inside
// that folder.
inline void RegisterTempDataFramework(const std::string& programName) {
  const std::string dir = TempDataDirectory();
  std::vector<std::string> args{"target=" + dir + "zudaz.ini"};
  SetDefaultFrameworkFactory([args = std::move(args), exePath = dir + programName] {
    return Ref<IFramework>(new TClientFramework(&GetFrameworkReg(), args, exePath));
  });
}

}  // namespace testing_settings
