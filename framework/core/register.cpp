#include "framework/core/register.h"

#include <mutex>

#include "framework/core/ebobject.h"
#include "framework/core/exceptions.h"
#include "framework/core/integerlist.h"
#include "framework/core/registrar.h"

void RegisterFrameworkCore() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The registrar comes first: every later registration goes through it.
    Registrar();
    RegisterClass<TebInterfacedObject>();
    RegisterClass<TInterfacedComponent>();
    RegisterClass<TIntegerList>();
    // Every framework error is raised through it.
    E_Factory();
  });
}
