/*
 * Gives a wrapped interface the property access of an ordinary value. A value starts either around
 * an existing interface or around an object it creates from its class's registry entry; both paths
 * set class_, which every later property call reads. Reads and writes then split on the property's
 * type: native types travel in a TRTTINativeValue through the native getter and setter, other
 * types go through the slots of the wrapped interface. Failed reads come back as text, while
 * failed writes raise.
 */
#include "zudaz/runtime/nativeintf.h"

#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"

ZUDAZ_DEFINE_VALUE_CLASS(TOCLNativeInterface, TOCLAny);

namespace {
// The description of a plain native type on cls, or null for a ZUDAZ type.
const TRTTIInterfaceInfo* NativeTypeOf(const Ref<IRTTIClass>& cls) {
  const TRTTIInterfaceInfo* info = cls ? cls->GetTypeInfo() : nullptr;
  // Null also covers a missing class or one without type information, so callers treat both like a
  // ZUDAZ type and take the slot path.
  return info && !info->DescendsFrom(&IOCLAny::TypeInfo) ? info : nullptr;
}

std::string NameOf(const Ref<IRTTIClass>& cls) { return cls ? cls->GetName() : std::string(); }
}  // namespace

TOCLNativeInterface::TOCLNativeInterface() = default;
TOCLNativeInterface::~TOCLNativeInterface() {
  nativeInterface_ = nullptr;  // before the object it may belong to
  nativeObject_ = nullptr;
}

Ref<IOCLAny> TOCLNativeInterface::CreateWrapping(const Ref<IRTTIClass>& cls, const Ref<IInterface>& native) {
  TOCLNativeInterface* value = new TOCLNativeInterface;
  // Takes the reference before the class check, so the value is released if that check raises.
  Ref<IOCLAny> hold(static_cast<IOCLT*>(value));
  // Names the base version on purpose: the override below would create a native object of its own
  // when the registry entry has a creator.
  value->TOCLAny::CreateOfClass(cls, true);
  value->class_ = cls;
  value->nativeInterface_ = native;
  return hold;
}

void TOCLNativeInterface::CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) {
  // Runs first because it raises on a bad class, before class_ or a native object is set.
  TOCLAny::CreateOfClass(cls, withList);
  class_ = cls;
  const TOCLRegistryEntry* entry = cls ? OCLClassRegistry().FindEntryByClass(cls) : nullptr;
  if (entry && entry->NativeClass && entry->NativeClass->create) {
    nativeObject_ = entry->NativeClass->create(cls, true);
    void* found = nullptr;
    // An object that does not answer this GUID stays in nativeObject_ while nativeInterface_
    // remains null.
    if (nativeObject_->QueryInterface(cls->GetGUID(), &found) == S_OK && found) {
      nativeObject_->_Release();  // the query's count: the object has one for all its interfaces
      nativeInterface_ = Supports<IInterface>(nativeObject_);
    }
  }
}

std::string TOCLNativeInterface::GetasString() {
  // Must come before the interface test, since a value that made its own object usually holds
  // both. Round brackets thus mark a created object, square ones a wrapped one.
  if (nativeObject_) return "(" + nativeObject_->GetasObject()->ClassName() + ")";
  if (nativeInterface_) {
    TObject* object = ObjectOfInterface(nativeInterface_);
    return object ? "[" + object->ClassName() + "]" : "[UnknownInterface]";
  }
  return TOCLAny::GetasString();
}

// Turns a failed read into a String value, so one bad getter does not stop a caller that walks all
// properties. SetProperty has no such handler.
Ref<IOCLAny> TOCLNativeInterface::GetProperty(const Ref<IRTTIProperty>& property) {
  try {
    return ReadProperty(property);
  } catch (const Exception& e) {
    return TOCLString::Create(e.ClassName() + ": " + e.Message());
  } catch (const std::exception& e) {
    return TOCLString::Create(std::string("Exception: ") + e.what());
  }
}

Ref<IOCLAny> TOCLNativeInterface::ReadProperty(const Ref<IRTTIProperty>& property) {
  if (!property) return {};
  Ref<IRTTIClass> type = property->GetPropertyType();
  if (const TRTTIInterfaceInfo* native = NativeTypeOf(type)) {
    const TRTTIInterfaceInfo* own = class_ ? class_->GetTypeInfo() : nullptr;
    TRTTINativeValue v;
    switch (native->typeKind) {
      case tkInteger:
        CallNativeGetter(nativeInterface_, own, property->GetGetterIndex(), v);
        return TOCLInteger::Create(v.integer);
      case tkFloat:
        CallNativeGetter(nativeInterface_, own, property->GetGetterIndex(), v);
        return TOCLReal::Create(v.number);
      case tkString:
        CallNativeGetter(nativeInterface_, own, property->GetGetterIndex(), v);
        return TOCLString::Create(v.text);
      case tkEnumeration:
        // Boolean is the one enumeration converted; others read as an absent value, and
        // SetProperty likewise leaves them unwritten.
        if (std::string(native->name) != "Boolean") return {};
        CallNativeGetter(nativeInterface_, own, property->GetGetterIndex(), v);
        return TOCLBooleanValue::CreateBoolean(v.boolean);  // a new value, not a shared one
      case tkInterface:
        CallNativeGetter(nativeInterface_, own, property->GetGetterIndex(), v);
        // The nested wrapper carries the property's declared class, so its own properties can be
        // read the same way. A null interface still yields a wrapper, one that wraps nothing.
        return CreateWrapping(type, v.intf);
      default:
        return {};
    }
  }
  // A ZUDAZ-typed property: the slot belongs to the wrapped interface's table.
  Ref<IOCLAny> target = nativeInterface_ ? Supports<IOCLAny>(nativeInterface_) : nullptr;
  // The getter index counts within the table of this class's interface, so the target must answer
  // that GUID before the slot is called.
  if (!target || !QueryInterfaceOf(target, class_ ? class_->GetGUID() : TGUID())) return {};
  Ref<IOCLAny> result;
  CallSlotGetter(target, property->GetGetterIndex(), result);
  return result;
}

void TOCLNativeInterface::SetProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value) {
  if (!property) return;
  Ref<IRTTIClass> type = property->GetPropertyType();
  if (const TRTTIInterfaceInfo* native = NativeTypeOf(type)) {
    // For native types an absent or mismatched value leaves the property unchanged without
    // raising, unlike the ZUDAZ-typed path further down.
    if (!value || !QueryInterfaceOf(value, type->GetGUID())) return;
    const TRTTIInterfaceInfo* own = class_ ? class_->GetTypeInfo() : nullptr;
    TRTTINativeValue v;
    switch (native->typeKind) {
      case tkInteger: {
        Ref<IOCLInteger> i = Supports<IOCLInteger>(value);
        if (!i) return;
        // Keeps the low 32 bits: 4294967297 (2^32 + 1) is written as 1.
        v.integer = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(i->GetasInt64())));
        break;
      }
      case tkFloat: {
        Ref<IOCLReal> r = Supports<IOCLReal>(value);
        if (!r) return;
        v.number = r->GetasExtended();
        break;
      }
      case tkString:
        v.text = value->GetasString();
        break;
      case tkEnumeration: {
        Ref<IOCLBoolean> b = Supports<IOCLBoolean>(value);
        if (std::string(native->name) != "Boolean" || !b) return;
        v.boolean = b->GetasBoolean();
        break;
      }
      case tkInterface:
        v.intf = Supports<IInterface>(value);
        break;
      default:
        return;
    }
    CallNativeSetter(nativeInterface_, own, property->GetSetterIndex(), v);
    return;
  }
  Ref<IOCLAny> target = nativeInterface_ ? Supports<IOCLAny>(nativeInterface_) : nullptr;
  if (!target || !QueryInterfaceOf(target, class_ ? class_->GetGUID() : TGUID())) return;
  // An absent value skips this check and goes on to the setter as null.
  if (value && !QueryInterfaceOf(value, type ? type->GetGUID() : TGUID()))
    throw EOCLException("incompatible type for " + NameOf(class_) + "." + property->GetName() + " := " +
                        NameOf(value->GetInstanceType()));
  CallSlotSetter(target, value, property->GetSetterIndex());
}
