#include "framework/settings/register.h"

#include <mutex>

#include "framework/core/registrar.h"
#include "framework/settings/inistore.h"
#include "framework/settings/sharedstore.h"
#include "framework/settings/sqliteini.h"
#include "platform/classes.h"

void RegisterFrameworkSettings() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TSQLiteIniPooledItem>();
    RegisterClass<TebIniStore>();
    RegisterClass<TMobileSharedStore>();
    Registrar()->RegisterService("IebStore", "TebIniStore", "ANY", kindInterfacedObject);
    Registrar()->RegisterService("IebSharedStorage", "TMobileSharedStore", "ANY", kindInterfacedObject);
  });
}
