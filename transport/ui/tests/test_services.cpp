#include "transport/ui/tests/test_services.h"

#include "framework/app/tests/fakes.h"
#include "framework/core/registrar.h"
#include "framework/settings/tests/temp_store.h"
#include "platform/classes.h"

void RegisterTransportUiTestStore() {
  testing_settings::RegisterTempIniStore("/opt/zudaz/transport_ui_tests");
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  RegisterClass<transportuitest::TTestConnectionState>("TTestConnectionState");
  Registrar()->RegisterService("IHL7ConnectionState", "TTestConnectionState", "ANY", kindInterfacedObject);
}
