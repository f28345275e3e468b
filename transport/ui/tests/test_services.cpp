#include "transport/ui/tests/test_services.h"

#include <string>
#include <vector>

#include "framework/app/framework.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/registrar.h"
#include "framework/settings/tests/temp_store.h"
#include "platform/classes.h"

void RegisterTransportUiTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/transport_ui_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  // Of several classes for one interface the registrar takes the name that
  // sorts first: this one sorts before the connection manager's view.
  RegisterClass<transportuitest::TTestConnectionState>("TConnectionStateFake");
  Registrar()->RegisterService("IHL7ConnectionState", "TConnectionStateFake", "ANY", kindInterfacedObject);
}

// The real framework with its data directory in the store's throw-away
// folder: the offline queue, the mail queue and the log under it are this
// process's own, so test processes running side by side never share them.
void RegisterTransportUiTestFramework() {
  const std::string dir = testing_settings::TempDataDirectory();
  const std::string target = "target=" + dir + "zudaz.ini";
  SetDefaultFrameworkFactory([target, dir] {
    return Ref<IFramework>(new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{target},
                                                dir + "transport_ui_tests"));
  });
}
