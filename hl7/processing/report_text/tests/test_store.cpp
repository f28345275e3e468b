// The settings store and log of these tests: the real ini store over a
// throw-away data directory (the display formats are read from it) and the
// framework's recording log fake, named before RegisterFrameworkLibraries,
// since the first registration of an interface wins.
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"

void RegisterReportTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/hl7_processing_report_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}
