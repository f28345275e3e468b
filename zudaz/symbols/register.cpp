/*
 * Fills the element-kind registry with factories, so that a kind name and an element name are
 * enough to make a new symbol or expression node. Kind builds a factory from a concrete class and
 * an interface of it, and RegisterZudazSymbols runs the list under a once flag.
 */
#include "zudaz/symbols/register.h"

#include <mutex>

#include "zudaz/symbols/globals.h"
#include "zudaz/symbols/nodes.h"

namespace {
template <class T, class I>
void Kind(const std::string& kind) {
  RegisterElementKind(kind, [](const std::string& name) { return Ref<IRTTIElement>(static_cast<I*>(new T(kNameOnly, name))); });
}
}  // namespace

void RegisterZudazSymbols() {
  static std::once_flag once;
  // Threads that arrive together wait until the list is complete. Should a registration throw, the
  // flag stays unset and the next call runs the list again.
  std::call_once(once, [] {
    Kind<TRTTIElement, IRTTIElement>("Element");
    Kind<TRTTIScope, IRTTIScope>("Scope");
    Kind<TRTTIPackage, IRTTIPackage>("Package");
    Kind<TRTTIGlobals, IRTTIGlobals>("Globals");
    Kind<TRTTIClass, IRTTIClass>("Class");
    Kind<TRTTIClassAlias, IRTTIClassAlias>("ClassAlias");
    // A generic is handed out through IRTTIClass, just as a plain class is.
    Kind<TRTTIGeneric, IRTTIClass>("Generic");
    Kind<TRTTIMethod, IRTTIMethod>("Method");
    Kind<TRTTIProperty, IRTTIProperty>("Property");
    Kind<TRTTIValue, IRTTIValue>("Value");
    Kind<TRTTILiteral, IRTTILiteral>("Literal");
    Kind<TRTTIStringLiteral, IRTTILiteral>("StringLiteral");
    Kind<TRTTIIntegerLiteral, IRTTILiteral>("IntegerLiteral");
    Kind<TRTTIRealLiteral, IRTTILiteral>("RealLiteral");
    Kind<TRTTIBooleanLiteral, IRTTILiteral>("BooleanLiteral");
    Kind<TRTTINullLiteral, IRTTILiteral>("NullLiteral");
    Kind<TRTTIEnumLiteral, IRTTILiteral>("EnumLiteral");
    Kind<TRTTIMethodCall, IRTTIMethodCall>("MethodCall");
    Kind<TRTTIPropertyRef, IRTTIPropertyRef>("PropertyRef");
    Kind<TRTTICollectionMethod, IRTTICollectionMethod>("CollectionMethod");
    Kind<TRTTIConditional, IRTTIConditional>("Conditional");
    Kind<TRTTIFactory, IRTTIFactory>("Factory");
    Kind<TRTTITupleValue, IRTTITupleValue>("TupleValue");
    Kind<TRTTICollectionValue, IRTTICollectionValue>("CollectionValue");
    Kind<TRTTIClassLiteral, IRTTIClassLiteral>("ClassLiteral");
    Kind<TRTTIPragma, IRTTIPragma>("Pragma");
    Kind<TRTTIStatements, IRTTIStatements>("Statements");
  });
}
