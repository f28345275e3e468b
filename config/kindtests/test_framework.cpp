// The real framework on a data directory made for this run (see
// config/tests/test_framework.cpp).
#include "framework/app/tests/temp_framework.h"

void RegisterConfigKindsTestFramework() { testing_settings::RegisterTempDataFramework("zudaz_tests"); }
