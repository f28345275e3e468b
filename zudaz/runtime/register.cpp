#include "zudaz/runtime/register.h"

#include <mutex>

#include "framework/core/framework.h"
#include "platform/classes.h"
#include "zudaz/runtime/registry.h"

void RegisterZudazRuntime() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TOCLAny>();
    RegisterClass<TOCLNull>();
    // The registry, its System classes and the shared Booleans go with the framework.
    GetFrameworkReg().Register(90, "ZudazRuntime", nullptr, ReleaseOCLClassRegistry);
  });
}
