#include "transport/register.h"

#include <mutex>

#include "framework/core/emailmanager.h"
#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "platform/classes.h"
#include "transport/emailmanager.h"
#include "transport/connectionmanager.h"
#include "transport/hl7registrar.h"
#include "transport/login.h"
#include "transport/offlineserver.h"
#include "transport/remotelists.h"

void RegisterTransport() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<THL7Registrar>();
    Registrar()->RegisterService("IHL7Registrar", "THL7Registrar", "ANY", kindInterfacedObject);
    RegisterLoginProviders();
    SetEMailManagerSource([] { return Ref<IEMailManager>(GetTransportEMailManager().get()); });
    // Late in the start-up, early in the shutdown: the thread reads the
    // configuration (released at 100) and writes to the log (stopped at 0).
    GetFrameworkReg().Register(150, "EMailThread", StartEMailThread, StopEMailThread);
    RegisterConnectionManager();
    RegisterOfflineServer();
    RegisterRemoteLists();
  });
}
