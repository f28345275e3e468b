// The settings store of the form tests: the real ini store over a
// throw-away data directory, named before RegisterFramework (the first
// registration of an interface wins), so placements are really stored.
#include "framework/settings/tests/temp_store.h"

void RegisterArchetypeFormsTestStore() { testing_settings::RegisterTempIniStore("/opt/zudaz/archetypes_ui_tests"); }
