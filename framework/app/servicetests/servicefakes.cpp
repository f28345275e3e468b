#include "framework/app/servicetests/servicefakes.h"

#include <mutex>

// Named in this binary's REGISTER list before RegisterFramework: the first
// class registered for an interface and mode is the one the registrar makes.
void RegisterServiceFakes() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<fakes::TRecordingStatusManager>("TRecordingStatusManager");
    RegisterClass<fakes::TUserLogin>("TUserLogin");
    for (const char* mode : {"RUNTIME", "ANY"}) {
      fakes::RegisterFake("IebLog", "TFakeLog", mode);
      Registrar()->RegisterService("IStatusManager", "TRecordingStatusManager", mode, kindInterfacedObject);
      Registrar()->RegisterService("IebLogin", "TUserLogin", mode, kindInterfacedObject);
    }
  });
}
