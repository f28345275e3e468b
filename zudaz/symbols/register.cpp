#include "zudaz/symbols/register.h"

#include <mutex>

#include "zudaz/symbols/globals.h"

namespace {
template <class T, class I>
void Kind(const std::string& kind) {
  RegisterElementKind(kind, [](const std::string& name) { return Ref<IRTTIElement>(static_cast<I*>(new T(kNameOnly, name))); });
}
}  // namespace

void RegisterZudazSymbols() {
  static std::once_flag once;
  std::call_once(once, [] {
    Kind<TRTTIElement, IRTTIElement>("Element");
    Kind<TRTTIScope, IRTTIScope>("Scope");
    Kind<TRTTIPackage, IRTTIPackage>("Package");
    Kind<TRTTIGlobals, IRTTIGlobals>("Globals");
    Kind<TRTTIClass, IRTTIClass>("Class");
    Kind<TRTTIClassAlias, IRTTIClassAlias>("ClassAlias");
    Kind<TRTTIGeneric, IRTTIClass>("Generic");
    Kind<TRTTIMethod, IRTTIMethod>("Method");
    Kind<TRTTIProperty, IRTTIProperty>("Property");
  });
}
