// The settings these tests read through a running framework (the display
// of times reads HTML/SHOW_TIMEZONE): the real ini store over a throw-away
// data directory and the recording log fake, named in the REGISTER list
// before RegisterFrameworkLibraries, since the first registration wins.
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterEngineTestStore() { testing_settings::RegisterTempIniStore("/opt/zudaz/zudaz_engine_datatypes_framework_tests"); }

void RegisterEngineTestLog() { fakes::RegisterFake("IebLog", "TFakeLog", "ANY"); }
