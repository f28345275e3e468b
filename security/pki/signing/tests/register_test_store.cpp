// The settings store, log and configuration editor of these tests: the
// real ini store over a throw-away data directory, the recording log and a
// recording editor, registered before the framework's own, since the first
// registration of an interface wins; and the real framework with its data
// directory (site A's key store) in that same folder, registered after the
// framework's own factory, which it replaces.
#include "framework/app/tests/fakes.h"
#include "framework/app/tests/temp_framework.h"
#include "framework/settings/tests/temp_store.h"
#include "security/pki/signing/tests/editconfigrecorder.h"

void RegisterSigningTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/pki_signing_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  RegisterClass<enginetest::TRecordingEditConfig>("TRecordingEditConfig");
  Registrar()->RegisterService("IEditConfig", "TRecordingEditConfig", "ANY", kindInterfacedObject);
}

void RegisterSigningTestFramework() { testing_settings::RegisterTempDataFramework("pki_signing_tests"); }
