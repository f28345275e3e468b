#include "transport/register.h"

#include <mutex>

#include "framework/core/registrar.h"
#include "platform/classes.h"
#include "transport/connectionmanager.h"
#include "transport/hl7registrar.h"

void RegisterTransport() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<THL7Registrar>();
    Registrar()->RegisterService("IHL7Registrar", "THL7Registrar", "ANY", kindInterfacedObject);
    RegisterConnectionManager();
  });
}
