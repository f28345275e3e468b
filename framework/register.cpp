#include "framework/register.h"

#include <mutex>

void RegisterFramework() {
  static std::once_flag once;
  std::call_once(once, [] {
  });
}
