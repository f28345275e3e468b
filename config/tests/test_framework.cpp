// The framework of these tests: the real one, with its data directory (and
// so its settings databases) in a folder made for this run and removed when
// the process ends. Named in the REGISTER list after
// RegisterFrameworkLibraries, whose framework factory it replaces.
#include "framework/app/tests/temp_framework.h"

void RegisterConfigTestFramework() { testing_settings::RegisterTempDataFramework("zudaz_tests"); }
