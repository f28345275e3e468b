// Internal compiler errors are logged through the running framework: the
// recording log fake stands in for the log service. Named in the REGISTER
// list before the framework's libraries, since the first registration of an
// interface wins.
#include "framework/app/tests/fakes.h"

void RegisterZudazTestLog() { fakes::RegisterFake("IebLog", "TFakeLog", "ANY"); }
