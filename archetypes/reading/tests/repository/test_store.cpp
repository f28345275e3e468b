// The settings store, log and framework of the repository tests: the real
// ini store over a throw-away data directory and the recording log fake,
// named before RegisterFrameworkLibraries (the first registration of an
// interface wins); the real framework over that folder, named after it.
#include "framework/app/tests/fakes.h"
#include "framework/app/tests/temp_framework.h"
#include "framework/settings/tests/temp_store.h"

void RegisterRepositoryTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/archetypes_repository_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
}

void RegisterRepositoryTestFramework() { testing_settings::RegisterTempDataFramework("archetypes_repository_tests"); }
