/*
 * Counts references and answers interface queries for the object base, passing both count calls to
 * the controller when one is set.
 */
#include "framework/ebobject.h"

HRESULT TebInterfacedObject::QueryInterface(const TGUID& iid, void** obj) {
  void* found = nullptr;
  if (GetInterface(iid, &found) && found) {
    // GetInterface adds no reference, so the caller's is taken here.
    static_cast<IInterface*>(found)->_AddRef();
    *obj = found;
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

int32_t TebInterfacedObject::_AddRef() {
  if (controller_) return controller_->_AddRef();
  return refCount_.fetch_add(1) + 1;
}

int32_t TebInterfacedObject::_Release() {
  if (controller_) return controller_->_Release();
  // Kept in a local because refCount_ is gone after the delete.
  const int32_t n = refCount_.fetch_sub(1) - 1;
  if (n == 0) delete this;
  return n;
}

bool TebInterfacedObject::GetInterface(const TGUID& iid, void** obj) {
  return eb_detail::QueryOne<IebObjectIdentity>(static_cast<IebObjectIdentity*>(this), iid, obj);
}
