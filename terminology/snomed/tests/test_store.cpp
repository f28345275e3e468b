// The settings store, log and framework of these tests: the real ini store
// over a throw-away data directory and the framework's recording log fake,
// named in the REGISTER list before RegisterFrameworkLibraries, since the
// first registration of an interface wins; and the real framework with its
// data directory (so the reply cache files) in that same folder, named
// after RegisterFrameworkLibraries, whose framework factory it replaces.
// Every test process (CTest runs them side by side) has a folder of its own.
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterSnomedTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/terminology_snomed_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}

void RegisterSnomedTestFramework() {
  const std::string dir = testing_settings::TempDataDirectory();
  const std::string target = "target=" + dir + "zudaz.ini";
  SetDefaultFrameworkFactory([target, dir] {
    return Ref<IFramework>(
        new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{target}, dir + "terminology_snomed_tests"));
  });
}
