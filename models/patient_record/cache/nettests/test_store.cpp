// The settings store of these tests: the real ini store over a throw-away
// data directory, and the recording log fake, named in the REGISTER list before the framework's
// libraries, since the first registration of an interface wins.
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterVMRCacheTestStore() { testing_settings::RegisterTempIniStore("/opt/zudaz/patient_record_net_tests"); }

void RegisterVMRCacheTestLog() { fakes::RegisterFake("IebLog", "TFakeLog", "ANY"); }
