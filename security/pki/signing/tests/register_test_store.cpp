// The settings store, log and configuration editor of these tests: the
// real ini store over a throw-away data directory, the recording log and a
// recording editor, registered before the framework's own, since the first
// registration of an interface wins; and the real framework with its data
// directory (site A's key store) in that same folder, registered after the
// framework's own factory, which it replaces.
#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/app/tests/fakes.h"
#include "framework/settings/tests/temp_store.h"
#include "security/pki/signing/tests/editconfigrecorder.h"

void RegisterSigningTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/pki_signing_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  RegisterClass<enginetest::TRecordingEditConfig>("TRecordingEditConfig");
  Registrar()->RegisterService("IEditConfig", "TRecordingEditConfig", "ANY", kindInterfacedObject);
}

void RegisterSigningTestFramework() {
  const std::string dir = testing_settings::TempDataDirectory();
  const std::string target = "target=" + dir + "zudaz.ini";
  SetDefaultFrameworkFactory([target, dir] {
    return Ref<IFramework>(
        new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{target}, dir + "pki_signing_tests"));
  });
}
