// The settings store and log of these tests: the real ini store over a
// throw-away data directory (the map store asks it for custom handlers) and
// the framework's recording log fake, named in the REGISTER list before
// RegisterFrameworkLibraries, since the first registration of an interface wins.
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterReaderTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/hl7_processing_reader_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}
