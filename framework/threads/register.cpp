#include "framework/threads/register.h"

#include <mutex>

#include "framework/threads/pool.h"
#include "platform/classes.h"

void RegisterFrameworkThreads() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterClass<TPooledItem>(); });
}
