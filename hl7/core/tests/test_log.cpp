// The typed objects log through the running framework: the framework's
// recording log fake stands in for the log service. Named in the test
// executable's REGISTER list before RegisterFramework, since the first
// registration of an interface wins.
#include "framework/app/tests/fakes.h"

void RegisterHL7TestLog() { fakes::RegisterFake("IebLog", "TFakeLog", "ANY"); }
