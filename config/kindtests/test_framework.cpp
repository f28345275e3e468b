// The real framework on a data directory made for this run (see
// config/tests/test_framework.cpp).
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/settings/tests/temp_store.h"

void RegisterConfigKindsTestFramework() {
  const std::string dir = testing_settings::TempDataDirectory();
  const std::string target = "target=" + dir + "zudaz.ini";
  SetDefaultFrameworkFactory([target, dir] {
    return Ref<IFramework>(new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{target}, dir + "zudaz_tests"));
  });
}
