// The framework's recording log fake stands in for the log service, so a
// test reads what the typed objects logged. Named in the test executable's
// REGISTER list before RegisterFrameworkLibraries: the first registration of
// an interface wins.
#include "framework/app/tests/fakes.h"

void RegisterHL7SegmentsTestLog() { fakes::RegisterFake("IebLog", "TFakeLog", "ANY"); }
