// The settings store and log of these tests: the real store over a
// throw-away data directory and the recording log, registered before the
// framework's own; and the real framework with its data directory (the key
// store and the map files) in that same folder.
#include "framework/app/tests/fakes.h"
#include "framework/app/tests/temp_framework.h"
#include "framework/settings/tests/temp_store.h"

void RegisterPKIViewTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/pki_view_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}

void RegisterPKIViewTestFramework() { testing_settings::RegisterTempDataFramework("pki_view_tests"); }
