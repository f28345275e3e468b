/*
 * Turns a slot number into a method record by searching an interface's parent chain, then runs the
 * record's native getter or setter on a pointer fetched with QueryInterface. Getter and setter
 * calls share one path; the record at the slot decides whether the value is filled or read.
 */
#include "zudaz/runtime/slotcall.h"

#include "framework/core/ebobject.h"
#include "zudaz/runtime/oclany.h"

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

namespace {
void CallNative(const Ref<IInterface>& intf, const TRTTIInterfaceInfo* info, int32_t slot, TRTTINativeValue& value) {
  // The pointer must be that of the interface declaring the slot, because the invoker casts it
  // back from void* unchecked. With bases 3 and 10, slot 5 asked of the child resolves to the
  // parent.
  const TRTTIInterfaceInfo* holder = info;
  while (holder && slot < holder->slotBase) holder = holder->parent;
  const TRTTIMethodInfo* record = info ? info->SlotRecord(slot) : nullptr;
  if (!intf || !record || !record->native)
    throw EOCLException("Internal OCL error: no native method at slot " + IntToStr(slot) + " of " +
                        (info ? info->name : "an unknown interface"));
  void* self = nullptr;
  if (intf->QueryInterface(holder->guid, &self) != S_OK || !self)
    throw EOCLException(std::string("Internal OCL error: interface ") + holder->name + " not supported");
  // Taken before the release, so the object survives even if the method clears the caller's
  // reference.
  Ref<IInterface> keep = intf;
  intf->_Release();  // the query's reference: the object keeps one count for all its interfaces
  record->native(self, value);
}
}  // namespace

void CallNativeGetter(const Ref<IInterface>& intf, const TRTTIInterfaceInfo* info, int32_t slot,
                      TRTTINativeValue& value) {
  CallNative(intf, info, slot, value);
}

void CallNativeSetter(const Ref<IInterface>& intf, const TRTTIInterfaceInfo* info, int32_t slot,
                      TRTTINativeValue& value) {
  CallNative(intf, info, slot, value);
}
