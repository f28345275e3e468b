#include "platform/register.h"

#include <mutex>

void RegisterPlatform() {
  static std::once_flag once;
  std::call_once(once, [] {
  });
}
