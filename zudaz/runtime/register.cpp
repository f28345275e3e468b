#include "zudaz/runtime/register.h"

#include <mutex>

#include "platform/classes.h"
#include "zudaz/runtime/oclany.h"

void RegisterZudazRuntime() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TOCLAny>();
    RegisterClass<TOCLNull>();
  });
}
