// The settings store and log of these tests: the real ini store over a
// throw-away data directory and the recording log, registered before the
// framework's own, since the first registration of an interface wins; and
// the real framework with its data directory (the key store and the map
// files) in that same folder, registered after the framework's own factory,
// which it replaces. CTest runs the test processes side by side: each has
// a folder of its own.
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterKeyManagerTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/pki_key_manager_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}

void RegisterKeyManagerTestFramework() {
  const std::string dir = testing_settings::TempDataDirectory();
  const std::string target = "target=" + dir + "zudaz.ini";
  SetDefaultFrameworkFactory([target, dir] {
    return Ref<IFramework>(new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{target},
                                                dir + "pki_key_manager_tests"));
  });
}
