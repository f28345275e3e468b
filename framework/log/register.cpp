#include "framework/log/register.h"

#include <mutex>

#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "framework/log/cslog.h"
#include "platform/classes.h"

void RegisterFrameworkLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TebCSLog>();
    Registrar()->RegisterService("IebLog", "TebCSLog", "ANY", kindInterfacedObject);
    // Priority 0: the last shutdown routine, so the others' records are written too.
    GetFrameworkReg().Register(0, "ebLogSiteInit", nullptr, StopLogServices);
  });
}
