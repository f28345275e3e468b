// The settings store and log of these tests: the real ini store over a
// throw-away data directory and the recording log, registered before the
// framework's own, since the first registration of an interface wins; and
// the real framework with its data directory (the key store and the map
// files) in that same folder, registered after the framework's own factory,
// which it replaces. CTest runs the test processes side by side: each has
// a folder of its own.
#include "framework/app/tests/fakes.h"
#include "framework/app/tests/temp_framework.h"
#include "framework/settings/tests/temp_store.h"

void RegisterKeyManagerTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/pki_key_manager_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}

void RegisterKeyManagerTestFramework() { testing_settings::RegisterTempDataFramework("pki_key_manager_tests"); }
