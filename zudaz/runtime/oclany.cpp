/*
 * Supplies the default behaviour that value classes inherit: creation from a class, error state,
 * comparison, type tests and property access. Access by name or index first resolves to an
 * IRTTIProperty on the instance type, then passes through the virtual GetProperty or SetProperty,
 * so a descendant redirects both forms by overriding those two. Each of them prefers the
 * property's native accessor and otherwise calls a slot of the value's own interface. The error
 * chain in errors_ decides whether a value is undefined.
 */
#include "zudaz/runtime/oclany.h"

#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/slotcall.h"

// Written out rather than through the macro because the root has no parent descriptor to name.
const TRTTIRuntimeClass TOCLAny::kRuntimeClass{"TOCLAny", nullptr, &TOCLAny::Construct<TOCLAny>};
ZUDAZ_DEFINE_VALUE_CLASS(TOCLNull, TOCLAny);

namespace {
Ref<IOCLBoolean> Shared(bool b) { return OCLBoolean(b); }

std::string NameOf(const Ref<IRTTIClass>& cls) { return cls ? cls->GetName() : std::string(); }
}  // namespace

TOCLAny::TOCLAny() = default;
TOCLAny::~TOCLAny() = default;

Ref<IOCLAny> TOCLAny::CreateWithError(const TRTTIRuntimeClass& rc, const std::string& message) {
  // Passes no class, which the base CreateOfClass accepts; the value becomes undefined only
  // through the SetError that follows.
  Ref<IOCLAny> value = rc.create(nullptr, true);
  Of(value.get())->SetError(message);
  return value;
}

Ref<IOCLAny> TOCLAny::NullIfAbsent(const Ref<IOCLAny>& value) {
  if (value) return value;
  return Ref<IOCLAny>(new TOCLNull);
}

// A null cls passes without complaint. Overrides that call this first stop here, before they store
// the class.
void TOCLAny::CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) {
  if (cls && cls->GetGUID() == TGUID()) throw EOCLException("null GUID for Zudaz Class " + cls->GetName());
}

void TOCLAny::SetError(const std::string& message) { errors_ = std::make_unique<TInternalOCLException>(message); }

Ref<IOCLAny> TOCLAny::CreateInstance(const Ref<IRTTIClass>& cls) {
  if (!cls) throw EOCLException("Internal Error: Zudaz Class is nil - has class registry been initialized?");
  const TOCLValueClasses& values = OCLValueClasses();
  const TRTTIRuntimeClass* rc = nullptr;
  const int kind = cls->GetClassKind();
  // Relies on the order of the kind constants: a kind placed after ckBoolean never reaches the
  // switch and yields a null value.
  if (kind > ckBoolean) {
    rc = &TOCLNull::kRuntimeClass;
  } else {
    switch (kind) {
      case ckClass:
        throw EOCLException("Internal error: undefined class kind (" + cls->GetName() + ")");
      case ckString:
        // A String class that declares properties needs the descendant, as the plain string class
        // is used only for those with none.
        rc = cls->GetPropertyCount() > 0 ? values.stringDescendant : values.string;
        break;
      case ckInteger:
        rc = values.integer;
        break;
      case ckReal:
        rc = values.real;
        break;
      case ckBoolean:
        rc = values.booleanValue;
        break;
      default:
        // Structured kinds prefer the implementation registered for the class. Without one the
        // kind picks a general collection, and whatever is not a bag, sequence or set becomes a
        // tuple.
        rc = OCLClassRegistry().ImplementationOf(cls);
        if (!rc) {
          rc = kind == ckBag ? values.bag : kind == ckSequence ? values.sequence : kind == ckSet ? values.set
                                                                                                 : values.tuple;
        }
        break;
    }
  }
  return NewOCLValue(rc, cls, true);
}

Ref<IRTTIClass> TOCLAny::GetclassType() {
  // Reached through oclIsKindOf too, when its argument is a value whose class does not override
  // this.
  throw EOCLException("Internal error:  should not call classType from TOCLAny class.");
}

Ref<IOCLSet> TOCLAny::allInstances() {
  return Supports<IOCLSet>(NewOCLValue(OCLValueClasses().set, GetInstanceType(), true));
}

std::string TOCLAny::GetExceptionMessage() {
  std::string text;
  // Walks from the head and puts the separator only between records: "a" followed by "b" gives "a
  // | b", and no records give an empty text.
  for (const TInternalOCLException* e = errors_.get(); e; e = e->Next.get()) {
    text += e->Message;
    if (e->Next) text += " | ";
  }
  return text;
}

// Compares implementing objects, not interface pointers, because one object can be reached through
// several interfaces. An absent other is never equal.
bool TOCLAny::isEqual(const Ref<IOCLAny>& other) { return other && other->GetasObject() == this; }

// Values have no order by default; a class that is to be sorted must override this.
bool TOCLAny::_LessThan(const Ref<IOCLAny>& other) { throw EOCLException("Data type can't be sorted."); }

Ref<IOCLT> TOCLAny::oclAsType(const Ref<IOCLT>& t) {
  throw EOCLException("Internal OCL error: should not call oclAsType() directly.");
}

// Asks the virtual IsDefined, not the error chain, so a TOCLNull answers false even without an
// error record.
Ref<IOCLBoolean> TOCLAny::oclIsDefined() { return Shared(IsDefined()); }

Ref<IOCLBoolean> TOCLAny::oclIsInState(const Ref<IOCLString>& statename) { return Shared(false); }

Ref<IOCLBoolean> TOCLAny::oclIsKindOf(const Ref<IOCLT>& baseType) {
  Ref<IRTTIClass> type = GetInstanceType();
  Ref<IRTTIClass> base = baseType ? baseType->GetclassType() : nullptr;
  // A missing instance type or base class answers false instead of raising.
  return Shared(type && base && type->ConformsToClass(base));
}

Ref<IOCLT> TOCLAny::oclType() {
  Ref<IOCLT> t = Supports<IOCLT>(NewOCLValue(OCLValueClasses().t, OCLSystemClass(scT), true));
  // The type value is created under the system class for types and only then told which class it
  // stands for.
  t->SetclassType(GetInstanceType());
  return t;
}

Ref<IOCLBoolean> TOCLAny::_EQ_(const Ref<IOCLAny>& o) { return Shared(isEqual(o)); }
// Negates the same isEqual that _EQ_ uses, so overriding isEqual keeps the two operators
// consistent.
Ref<IOCLBoolean> TOCLAny::_NE_(const Ref<IOCLAny>& o) { return Shared(!isEqual(o)); }

Ref<IRTTIClassInstance> TOCLAny::CreateProperty(const std::string& name) {
  Ref<IRTTIClass> type = GetInstanceType();
  Ref<IRTTIProperty> property = type ? Supports<IRTTIProperty>(type->Lookup(name, IRTTIProperty::IID)) : nullptr;
  // An unknown name ends here, before a value is created.
  if (!property) return {};
  Ref<IOCLAny> value = CreateInstance(property->GetPropertyType());
  SetPropertyByName(name, value);
  return value;
}

Ref<IRTTIClassInstance> TOCLAny::ClassFactory(const std::string& className) {
  Ref<IRTTIGlobals> globals = OCLClassRegistry().Globals();
  Ref<IRTTIClass> cls;
  // Splits at the first separator: "sales::Order" has it at 5, giving package "sales" and, from
  // position 7, member "Order". Names without one are looked up globally. When nothing is found
  // cls stays null and CreateInstance raises.
  if (const size_t sep = className.find("::"); sep != std::string::npos) {
    if (Ref<IRTTIScope> package = Supports<IRTTIScope>(globals->Lookup(className.substr(0, sep), IRTTIPackage::IID)))
      cls = Supports<IRTTIClass>(package->FindMember(className.substr(sep + 2), IRTTIClass::IID));
  } else {
    cls = Supports<IRTTIClass>(globals->Lookup(className, IRTTIClass::IID));
  }
  return CreateInstance(cls);
}

std::string TOCLAny::InstanceTypeName() { return NameOf(GetInstanceType()); }

std::string TOCLAny::GetasString() {
  // Tests for errors rather than IsDefined, so a null value without an error record prints in the
  // plain form.
  if (!GetunDefined()) return "<" + InstanceTypeName() + ": " + ClassName() + ">";
  return "null< " + InstanceTypeName() + ": " + ClassName() + "> " + GetExceptionMessage();
}

Ref<IRTTIClass> TOCLAny::GetInstanceType() { return OCLSystemClass(scAny); }

namespace {
// Gives null for a missing type or unknown name, which GetProperty and SetProperty take as nothing
// to do.
Ref<IRTTIProperty> PropertyNamed(const Ref<IRTTIClass>& type, const std::string& name) {
  return type ? Supports<IRTTIProperty>(type->Lookup(name, IRTTIProperty::IID)) : nullptr;
}
Ref<IRTTIProperty> PropertyAt(const Ref<IRTTIClass>& type, int32_t index) {
  return type ? type->GetPropertyByIndex(index) : nullptr;
}
}  // namespace

Ref<IRTTIClassInstance> TOCLAny::GetPropertyByName(const std::string& name) {
  return GetProperty(PropertyNamed(GetInstanceType(), name));
}

int32_t TOCLAny::GetPropertyCount() {
  Ref<IRTTIClass> type = GetInstanceType();
  return type ? type->GetPropertyCount() : 0;
}

std::string TOCLAny::GetPropertyName(int32_t index) {
  if (Ref<IRTTIProperty> property = PropertyAt(GetInstanceType(), index)) return property->GetName();
  // An index without a property still gets a name, such as "property_7" for 7.
  return "property_" + std::to_string(index);
}

Ref<IRTTIClassInstance> TOCLAny::GetPropertyValue(int32_t index) {
  return GetProperty(PropertyAt(GetInstanceType(), index));
}

void TOCLAny::SetasString(const std::string& value) {
  DiagnosticLog("no asString setter defined for class=" + InstanceTypeName());
}

void TOCLAny::SetPropertyByName(const std::string& name, const Ref<IRTTIClassInstance>& value) {
  SetProperty(PropertyNamed(GetInstanceType(), name), Supports<IOCLAny>(value));
}

void TOCLAny::SetPropertyValue(int32_t index, const Ref<IRTTIClassInstance>& value) {
  SetProperty(PropertyAt(GetInstanceType(), index), Supports<IOCLAny>(value));
}

Ref<IOCLAny> TOCLAny::GetProperty(const Ref<IRTTIProperty>& property) {
  if (!property) return {};
  // A native accessor works on the object directly, so it needs neither the GUID nor the slot
  // checks below.
  if (const TRTTIPropInfo* native = property->GetPropInfo()) return native->get(this);
  Ref<IRTTIClass> type = GetInstanceType();
  const TGUID guid = type ? type->GetGUID() : TGUID();
  // The getter index is valid only in the table of the instance type's interface, so a value that
  // does not answer that GUID must not reach the slot call.
  if (!QueryInterfaceOf(Self(), guid)) {
    DiagnosticLog("Internal OCL error: mismatching instance class and GUID for " + NameOf(type) + "." +
                  property->GetName() + " " + guid.ToString());
    return {};
  }
  // Slot indexes start at 1 here; anything lower means no getter is recorded.
  if (property->GetGetterIndex() < 1) {
    DiagnosticLog("Internal OCL error: VMTIndex undefined for property " + NameOf(type) + "." + property->GetName());
    return {};
  }
  Ref<IOCLAny> result;
  CallSlotGetter(Self(), property->GetGetterIndex(), result);
  return result;
}

void TOCLAny::SetProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value) {
  if (!property) return;
  if (const TRTTIPropInfo* native = property->GetPropInfo()) {
    native->set(this, value);
    return;
  }
  Ref<IRTTIClass> type = GetInstanceType();
  if (!QueryInterfaceOf(Self(), type ? type->GetGUID() : TGUID()))
    throw EOCLException("Internal OCL error: mismatching Instance Type and GUID for " + NameOf(type));
  // Null skips the type check and is passed to the setter. The check precedes the read-only test,
  // so a wrong type raises even for a property without a setter.
  if (value) {
    Ref<IRTTIClass> propertyType = property->GetPropertyType();
    if (!QueryInterfaceOf(value, propertyType ? propertyType->GetGUID() : TGUID()))
      throw EOCLException("incompatible type for " + NameOf(type) + "." + property->GetName() +
                          " := " + NameOf(value->GetInstanceType()));
  }
  if (property->GetSetterIndex() < 1) {  // a getter alone: read-only
    DiagnosticLog("Internal OCL error: VMTIndex undefined for property " + NameOf(type) + "." + property->GetName());
    return;
  }
  CallSlotSetter(Self(), value, property->GetSetterIndex());
}
