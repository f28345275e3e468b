/*
 * Hands the platform's classes to RegisterClass once; threads that call meanwhile wait until that
 * is done.
 */
#include "platform/register.h"

#include <mutex>

#include "platform/classes.h"
#include "platform/streams.h"

void RegisterPlatform() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TStringList>();
    RegisterClass<TComponent>();
    RegisterClass<TMemoryStream>();
    RegisterClass<TStringStream>();
  });
}
