// The services of the clinical tests, registered before the framework's
// own (the first registration of an interface wins): the real ini store
// over a throw-away data directory, which the display formats of OBX
// values are read from, and the recording log fake.
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterClinicalTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/zudaz_engine_clinical_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}
