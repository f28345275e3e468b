#include "platform/interface.h"

#include <typeinfo>

#include "platform/sysutils.h"

std::string TObject::ClassName() const { return TypeNameOf(typeid(*this)); }

HRESULT AnswerQuery(void* found, void** obj) {
  *obj = found;
  if (!found) return E_NOINTERFACE;
  static_cast<IInterface*>(found)->_AddRef();
  return S_OK;
}
