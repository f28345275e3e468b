#pragma once
// Calls of uniform methods by slot. A value answers slot calls through its
// class's table (ZUDAZ_VALUE_CLASS), so the receiver may be held through
// any of its interfaces. A slot the receiver's tables hold no uniform
// method at raises EOCLException; nothing is caught: an exception of the
// method reaches the caller.
#include <cstdint>

#include "zudaz/runtime/oclintf.h"

// args: the receiver, then n arguments in declaration order (absent allowed).
inline void CallSlotMethod(const Ref<IOCLAny>* args, int32_t n, int32_t slot, Ref<IOCLAny>& result) {
  args[0]->InvokeSlot(slot, args + 1, result);
}
// A property getter: no arguments.
inline void CallSlotGetter(const Ref<IOCLAny>& receiver, int32_t slot, Ref<IOCLAny>& result) {
  receiver->InvokeSlot(slot, nullptr, result);
}
// A property setter: value as its one argument, no result.
inline void CallSlotSetter(const Ref<IOCLAny>& receiver, const Ref<IOCLAny>& value, int32_t slot) {
  Ref<IOCLAny> none;
  receiver->InvokeSlot(slot, &value, none);
}

// instance itself when it supports guid (slot calls dispatch on the
// object, so any of its interfaces serves); absent otherwise.
Ref<IRTTIClassInstance> QueryInterfaceOf(const Ref<IRTTIClassInstance>& instance, const TGUID& guid);
// The object behind intf; null when it cannot be told.
TObject* ObjectOfInterface(const Ref<IInterface>& intf);

// Native-form calls on an interface outside the value hierarchy: info
// describes intf's interface, slot is a getter (the result arrives in
// value) or a setter (taking value). EOCLException when the slot holds no
// native getter or setter or intf lacks the declaring interface.
void CallNativeGetter(const Ref<IInterface>& intf, const TRTTIInterfaceInfo* info, int32_t slot,
                      TRTTINativeValue& value);
void CallNativeSetter(const Ref<IInterface>& intf, const TRTTIInterfaceInfo* info, int32_t slot,
                      TRTTINativeValue& value);
