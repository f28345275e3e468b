// The settings store and log of these tests: the real ini store over a
// throw-away data directory and the framework's recording log fake, named
// in the REGISTER list before RegisterFrameworkLibraries, since the first
// registration of an interface wins.
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterHistoryTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/terminology_history_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}
