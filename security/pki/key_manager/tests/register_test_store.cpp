// The settings store and log of these tests: the real ini store over a
// throw-away data directory and the recording log, registered before the
// framework's own, since the first registration of an interface wins.
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterKeyManagerTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/pki_key_manager_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}
