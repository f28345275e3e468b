#include "framework/register.h"

#include <mutex>

#include "framework/ebobject.h"
#include "framework/integerlist.h"
#include "framework/registrar.h"

void RegisterFramework() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The registrar comes first: every later registration goes through it.
    Registrar();
    RegisterClass<TebInterfacedObject>();
    RegisterClass<TInterfacedComponent>();
    RegisterClass<TIntegerList>();
  });
}
