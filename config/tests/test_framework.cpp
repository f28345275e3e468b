// The framework of these tests: the real one, with its data directory (and
// so its settings databases) in a folder made for this run and removed when
// the process ends. Named in the REGISTER list after
// RegisterFrameworkLibraries, whose framework factory it replaces.
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/settings/tests/temp_store.h"

void RegisterConfigTestFramework() {
  const std::string dir = testing_settings::TempDataDirectory();
  const std::string target = "target=" + dir + "zudaz.ini";
  SetDefaultFrameworkFactory([target, dir] {
    return Ref<IFramework>(new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{target}, dir + "zudaz_tests"));
  });
}
