#include "zudaz/runtime/slotcall.h"

#include "framework/core/ebobject.h"

Ref<IRTTIClassInstance> QueryInterfaceOf(const Ref<IRTTIClassInstance>& instance, const TGUID& guid) {
  if (!instance) return {};
  void* intf = nullptr;
  if (instance->QueryInterface(guid, &intf) != S_OK || !intf) return {};
  instance->_Release();  // the object's one count: the query's reference goes through any interface
  return instance;
}

TObject* ObjectOfInterface(const Ref<IInterface>& intf) {
  Ref<IebObjectIdentity> identity = Supports<IebObjectIdentity>(intf);
  return identity ? identity->GetObject() : nullptr;
}
