#pragma once
// The settings store, log and framework of the terminology tests: the real
// ini store over a throw-away data directory and the framework's recording
// log fake, registered before RegisterFrameworkLibraries, since the first
// registration of an interface wins; and the real framework with its data
// directory (so the reply cache files) in that same folder, registered
// after RegisterFrameworkLibraries, whose framework factory it replaces.
// Every test process (CTest runs them side by side) has a folder of its own.
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

namespace termtest {

// name: the test program's, for its store and data directory.
inline void RegisterTestStore(const std::string& name) {
  testing_settings::RegisterTempIniStore("/opt/zudaz/" + name);
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}

inline void RegisterTestFramework(const std::string& name) {
  const std::string dir = testing_settings::TempDataDirectory();
  const std::string target = "target=" + dir + "zudaz.ini";
  SetDefaultFrameworkFactory([target, dir, name] {
    return Ref<IFramework>(new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{target}, dir + name));
  });
}

}  // namespace termtest
