/*
 * Implements reference counting and interface lookup for the object base, sending count changes to
 * a controller when one is set.
 */
#include "framework/core/ebobject.h"

#include <cassert>

HRESULT TebInterfacedObject::QueryInterface(const TGUID& iid, void** obj) {
  void* found = nullptr;
  return AnswerQuery(GetInterface(iid, &found) ? found : nullptr, obj);
}

int32_t TebInterfacedObject::_AddRef() {
  if (controller_) return controller_->_AddRef();
  return refCount_.fetch_add(1) + 1;
}

int32_t TebInterfacedObject::_Release() {
  if (controller_) return controller_->_Release();
  // n comes from one atomic step, so a single thread sees zero, and as a local it outlives the
  // deletion.
  const int32_t n = refCount_.fetch_sub(1) - 1;
  assert(n >= 0 && "released more often than referenced");
  if (n == 0) delete this;
  return n;
}

bool TebInterfacedObject::GetInterface(const TGUID& iid, void** obj) {
  return eb_detail::QueryOne<IebObjectIdentity>(static_cast<IebObjectIdentity*>(this), iid, obj);
}
