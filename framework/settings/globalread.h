#pragma once
// One read of the running framework's global storage, inside the store's
// read bracket (closed on every exit, an exception included):
//
//   std::string zone = ReadGlobalStorage<std::string>("+1000", [](IebStorage& s) {
//     return s.ReadString("GENERAL", "TIMEZONE", "+1000");
//   });
//
// Without a framework, a store or a global storage the fallback is the answer.
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"

template <class T, class Read>
T ReadGlobalStorage(T fallback, Read read) {
  Ref<IFramework> framework = GetFramework();
  Ref<IebStore> store = framework ? framework->GetStore() : Ref<IebStore>();
  if (!store) return fallback;
  store->BeginRead();
  try {
    Ref<IebGlobalStorage> global = store->GetGlobalStorage();
    T value = global ? read(*global) : fallback;
    store->EndRead();
    return value;
  } catch (...) {
    store->EndRead();
    throw;
  }
}
