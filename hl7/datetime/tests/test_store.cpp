// The settings store of these tests: the real ini store over a throw-away
// data directory, and the framework's recording log fake, both named in the
// REGISTER list before RegisterFrameworkLibraries, since the first
// registration of an interface wins.
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterHL7TestStore() { testing_settings::RegisterTempIniStore("/opt/zudaz/hl7_datetime_tests"); }

void RegisterHL7StoreTestLog() { fakes::RegisterFake("IebLog", "TFakeLog", "ANY"); }
