// The framework of these tests: the real one, with its data directory (and
// so its log files) in a folder made for this run and removed when the
// process ends. Named in the REGISTER list after RegisterFrameworkLibraries,
// whose framework factory it replaces.
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/settings/tests/temp_store.h"
#include "hl7/core/translatortests/fixtures.h"

namespace hl7test {

const std::string& DataDirectory() { return testing_settings::TempDataDirectory(); }

}  // namespace hl7test

void RegisterHL7TranslatorTestFramework() {
  const std::string target = "target=" + hl7test::DataDirectory() + "zudaz.ini";
  SetDefaultFrameworkFactory([target] {
    return Ref<IFramework>(new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{target},
                                                hl7test::DataDirectory() + "zudaz_tests"));
  });
  hl7test::RegisterTestSegments();
  hl7test::RegisterTestRegistrar();
}
