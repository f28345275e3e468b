/*
 * Offers the repository class through the registrar; std::call_once makes concurrent or repeated
 * calls register it a single time.
 */
#include "archetypes/reading/register.h"

#include <mutex>

#include "archetypes/reading/adlmanager.h"
#include "framework/core/registrar.h"

void RegisterArchetypesRepository() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TADLManager>();
    Registrar()->RegisterService("IADLManager", "TADLManager", "ANY", kindInterfacedObject);
  });
}
