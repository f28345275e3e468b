/*
 * Registers the pool item class and the shared pool's shutdown routine, once even with several
 * threads calling.
 */
#include "framework/threads/register.h"

#include <mutex>

#include "framework/core/registrar.h"
#include "framework/threads/pool.h"
#include "framework/threads/sharedpool.h"
#include "platform/classes.h"

void RegisterFrameworkThreads() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TPooledItem>();
    RegisterSharedThreadPool();
  });
}
