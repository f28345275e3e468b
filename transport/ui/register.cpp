#include "transport/ui/register.h"

#include <mutex>

#include "framework/core/registrar.h"
#include "platform/classes.h"
#include "transport/ui/helpservice.h"

void RegisterTransportUi() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TProvideHelp>();
    Registrar()->RegisterService("IProvideHelp", "TProvideHelp", "ANY", kindInterfacedObject);
  });
}
