// The settings store and log of these tests: the real ini store over a
// throw-away data directory and the framework's recording log fake, named
// before RegisterFrameworkLibraries, since the first registration wins.
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterModuleTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/hl7_processing_module_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}
