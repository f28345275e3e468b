#include "transport/ui/tests/test_services.h"

#include "framework/app/tests/fakes.h"
#include "framework/app/tests/temp_framework.h"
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

// The offline queue a rename rewrites is then this process's own.
void RegisterTransportUiTestFramework() { testing_settings::RegisterTempDataFramework("transport_ui_tests"); }
