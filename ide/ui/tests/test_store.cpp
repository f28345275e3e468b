// The settings store of the window tests: the real ini store over a
// throw-away data directory, so test processes running side by side (the
// record service's address) never share one.
#include "framework/settings/tests/temp_store.h"

void RegisterIdeUiTestStore() { testing_settings::RegisterTempIniStore("/opt/zudaz/ide_ui_tests"); }
