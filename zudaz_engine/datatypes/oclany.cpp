/*
 * Gives value classes the behaviour they inherit when they do not override an operation. Operators
 * called by name enter through small adapter functions, which InvokeMethod runs and which call the
 * virtual method on the value, so an override in a derived class takes effect. Ordering passes
 * through one shared template that settles undefined operands and intervals before it asks
 * CompareTo, while equality walks the properties of the value's type and compares them part by
 * part. Those properties are read through bindings that the registration step attached, so types
 * have to be declared before values are compared or read by property. Undefined operands lead to
 * undefined answers rather than exceptions.
 */
#include "zudaz_engine/datatypes/oclany.h"

#include <typeinfo>

#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/types/trace.h"

namespace Zudaz {

using ZudazTypes::EZudazException;
using ZudazTypes::IOCLInterval;
using ZudazTypes::ZudazTypeVariables;

namespace {


// Answers a value instead of throwing, so an evaluation can go on and the message travels with the
// result.
Ref<IOCLAny> Undefined(const char* message) { return ZudazCollection::TOCLUndefined::CreateWithMessage(message); }

Ref<IOCLAny> Arg(const Ref<IZudazList>& args, int index) { return args->GetItem(index); }

// This and the adapters below share the signature that AddMethod takes as a method body. They take
// the operand from position 0 without checking the count, so the argument list has to match the
// one declared in RegisterType.
void AnyEquals(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  result = As<IOCLAny>(self)->Equals(Arg(args, 0));
}
void AnyNotEquals(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  result = As<IOCLAny>(self)->NotEquals(Arg(args, 0));
}
void AnyIsTypeOf(const Ref<IZudazValue>& self, const Ref<IZudazList>& args, Ref<IOCLAny>& result) {
  result = As<IOCLAny>(self)->IsTypeOfValue(As<IOCLString>(Arg(args, 0)));
}
void AnyIsUndefined(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLAny>(self)->IsUndefinedValue();
}
void AnyIsDefined(const Ref<IZudazValue>& self, const Ref<IZudazList>&, Ref<IOCLAny>& result) {
  result = As<IOCLAny>(self)->IsDefinedValue();
}

// The comparison of this against other, or against other's limit when other
// is an interval.
template <class Compare>
Ref<IOCLBoolean> Ordered(TOCLAny* self, const Ref<IOCLAny>& other, bool upper,
                         Ref<IOCLBoolean> (IOCLAny::*again)(const Ref<IOCLAny>&), Compare holds) {
  // Tested before anything else because CompareTo may throw: even a class without an order answers
  // an undefined Boolean, not an exception, when one side is undefined.
  if (self->IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  // A value is greater than an interval when it lies above its upper limit, and less when it lies
  // below its lower one. Against 3 to 10, the value 12 is greater (12 > 10) and 2 is less (2 < 3).
  if (Ref<IOCLInterval> interval = Supports<IOCLInterval>(other)) {
    Ref<IOCLAny> limit = upper ? interval->upper_limit() : interval->lower_limit();
    // Calls the same operator again through the interface, so a derived class that overrides it
    // compares the limit in its own way.
    return (static_cast<IOCLAny*>(self)->*again)(limit);
  }
  // Only the sign of CompareTo matters here: negative, zero or positive for below, equal or above.
  return GetZudazGlobals()->GetBoolean(holds(self->CompareTo(other)));
}

}  // namespace

Ref<IOCLBoolean> UndefinedBoolean() { return TOCLAny::CreateUndefined<ZudazDatatypes::TOCLBoolean>(); }


Ref<IZudazType> TOCLAny::RegisterType(const Ref<IZudazRegistry>& registry) {
  Ref<IZudazType> any = registry->Register("Any", ZudazTypes::zkClass, nullptr, &kOCLAnyClass, IOCLAny::IID);
  any->SetClassName("TOCLAny");
  any->SetNumeric(true);
  // The Boolean result of the type tests is looked up by name, the others
  // come from the kept types.
  const Ref<IZudazType>& anyType = ZudazTypeVariables().Any ? ZudazTypeVariables().Any : any;
  // While the kept Any type is not yet set, the operands of equals and not_equals are typed with
  // the one just registered. The two names looked up here need Boolean and String in the registry
  // to give a type.
  const Ref<IZudazType> boolean = registry->Find("Boolean");
  const Ref<IZudazType> string = registry->Find("String");
  any->AddMethod("equals", {"rhs"}, {anyType}, ZudazTypeVariables().Boolean, &AnyEquals);
  any->AddMethod("not_equals", {"rhs"}, {anyType}, ZudazTypeVariables().Boolean, &AnyNotEquals);
  any->AddMethod("isTypeOf", {"typename"}, {string}, boolean, &AnyIsTypeOf);
  // A second name for the same body, as oclIsUndefined is for isUndefined below.
  any->AddMethod("oclIsTypeOf", {"typename"}, {string}, boolean, &AnyIsTypeOf);
  any->AddMethod("isUndefined", {}, {}, boolean, &AnyIsUndefined);
  any->AddMethod("isDefined", {}, {}, boolean, &AnyIsDefined);
  any->AddMethod("oclIsUndefined", {}, {}, boolean, &AnyIsUndefined);
  return any;
}

void TOCLAny::DeclarePublishedProperties(const Ref<IZudazRegistry>& registry, const Ref<IZudazType>& type,
                                         const std::string& className, std::span<const TZudazBinding> bindings) {
  // Taken by reference on purpose: the address of the caller's own array element goes to
  // SetBinding, and a copy made in the loop would be gone after each pass. The array has to live
  // as long as the properties that use it.
  for (const TZudazBinding& b : bindings) {
    Ref<IZudazType> propertyType;
    switch (b.kind) {
      case ZudazTypes::pkInteger: propertyType = registry->Find("Integer"); break;
      case ZudazTypes::pkFloat: propertyType = registry->Find("Real"); break;
      case ZudazTypes::pkText: propertyType = registry->Find("String"); break;
      case ZudazTypes::pkWideText: propertyType = registry->Find("Any"); break;
      // Finds a type only if the interface has been registered by now, so the types of parts
      // belong before the types that contain them.
      case ZudazTypes::pkInterface: propertyType = registry->FindByGUID(b.iid); break;
      // Continues the loop, not the switch: a property of this kind is neither logged nor added.
      case ZudazTypes::pkOther: continue;
    }
    // A type that was not found shows up as nil? in the trace. The property is still added, but
    // without a type, and the interface checks in ReadProperty and WriteProperty are then skipped
    // for it.
    ZudazTrace("ZUDAZ", "property " + className + "." + b.name + ": " +
                          (propertyType ? propertyType->GetName() : std::string("nil?")));
    // Getter and setter stay null because access goes through the binding, which ReadProperty and
    // WriteProperty look for first.
    type->AddProperty(b.name, propertyType, nullptr, nullptr)->SetBinding(&b);
  }
}

Ref<IZudazType> TOCLAny::GetZudazType() { return ZudazTypeVariables().Any; }

Ref<IZudazValue> TOCLAny::ReadProperty(const Ref<IZudazProperty>& property) {
  const TZudazBinding* b = property->GetBinding();
  // Properties added with a getter of their own carry no binding and are left to the base class.
  if (!b) return TZudazValue::ReadProperty(property);
  const Ref<IZudazValue> self(static_cast<IOCLAny*>(this));
  try {
    switch (b->kind) {
      case ZudazTypes::pkInteger: return ZudazDatatypes::TOCLInteger::CreateWithValue(b->readInteger(self));
      case ZudazTypes::pkFloat: return ZudazDatatypes::TOCLReal::CreateWithValue(b->readFloat(self));
      case ZudazTypes::pkText: return ZudazDatatypes::TOCLString::CreateWithText(b->readText(self));
      case ZudazTypes::pkInterface: {
        Ref<IZudazValue> value = b->readInterface(self);
        Ref<IZudazType> declared = property->GetType();
        void* probe = nullptr;
        // Checks that the object really offers the interface the property was declared with. An
        // absent value passes and is returned as absent.
        if (value && declared && value->QueryInterface(declared->GetGUID(), &probe) != S_OK)
          throw EZudazException("Unsupported interface reading ZUDAZ property " + property->GetName() + ".");
        if (probe) value->_Release();  // the query counted a reference on the object
        return value;
      }
      default: return {};
    }
  } catch (const std::exception& e) {
    // Failures derived from std::exception leave as one exception type that names the property and
    // keeps the first message in brackets.
    throw EZudazException("Exception reading ZUDAZ property " + property->GetName() + " (" + e.what() + ")");
  }
}

void TOCLAny::WriteProperty(const Ref<IZudazProperty>& property, const Ref<IZudazValue>& value) {
  const TZudazBinding* b = property->GetBinding();
  if (!b) {
    TZudazValue::WriteProperty(property, value);
    return;
  }
  const Ref<IZudazValue> self(static_cast<IOCLAny*>(this));
  try {
    // An absent value is no number or text to store.
    if (!value && b->kind != ZudazTypes::pkInterface) throw EIntfCastError("Interface not supported");
    // A published property without a setter of its kind is read only.
    const bool readOnly = (b->kind == ZudazTypes::pkInteger && !b->writeInteger) ||
                          (b->kind == ZudazTypes::pkFloat && !b->writeFloat) ||
                          (b->kind == ZudazTypes::pkText && !b->writeText) ||
                          (b->kind == ZudazTypes::pkInterface && !b->writeInterface);
    // Tested before the switch, since calling an empty setter there would fail without saying why.
    if (readOnly) throw EZudazException("the property is read only");
    switch (b->kind) {
      case ZudazTypes::pkInteger: b->writeInteger(self, As<ZudazTypes::IOCLInteger>(value)->AsInt64()); break;
      case ZudazTypes::pkFloat: b->writeFloat(self, As<ZudazTypes::IOCLReal>(value)->GetValue()); break;
      case ZudazTypes::pkText: b->writeText(self, As<IOCLString>(value)->AsString()); break;
      case ZudazTypes::pkInterface: {
        Ref<IZudazType> declared = property->GetType();
        void* probe = nullptr;
        // An absent value skips this check and reaches the setter as it is, which is why only the
        // interface kind lets one past the test at the top.
        if (value && declared && value->QueryInterface(declared->GetGUID(), &probe) != S_OK)
          throw EZudazException("Unsupported interface writing ZUDAZ property " + property->GetName() + ".");
        if (probe) value->_Release();  // the query counted a reference on the object
        b->writeInterface(self, value);
        break;
      }
      default: break;
    }
  } catch (const std::exception& e) {
    throw EZudazException("Exception writing ZUDAZ property " + property->GetName() + " (" + e.what() + ")");
  }
}

// The four ordering operators end here once undefined operands and intervals are dealt with. A
// class becomes ordered by overriding this one method; without that, comparing two defined values
// raises.
int TOCLAny::CompareTo(const Ref<IOCLAny>&) {
  throw EZudazException("Improper use of CompareTo() operator.  Zudaz Class is probably unordered.");
}

// The type whose properties are this value's parts: its own, or, for a
// class that answers "Any" and publishes its parts on a type of its own
// name (an HD, an Output), that type.
Ref<IZudazType> TOCLAny::PartsType() {
  Ref<IZudazType> mine = GetZudazType();
  // The value's own type wins as soon as it has a property; the lookup by name is only for types
  // without parts.
  if (mine && mine->PropertyCount() > 0) return mine;
  Ref<IZudazRegistry> registry = ZudazRegistration::GetZudazRegistry();
  const std::string name = GetTypeName();
  if (!registry->Contains(name)) return mine;
  Ref<IZudazType> named = registry->Find(name);
  // The name alone is not enough: the value must also support the interface of the type found, or
  // its properties could not be read from this value.
  if (named.get() != mine.get() && named->PropertyCount() > 0 && SupportsType(named)) return named;
  return mine;
}

Ref<IOCLBoolean> TOCLAny::Equals(const Ref<IOCLAny>& other) {
  // Equality has three answers: two undefined values are not equal but give an undefined Boolean.
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  Ref<IZudazType> mine = GetZudazType();
  // The same class too: classes that answer no type of their own share "Any",
  // and an HD value is not an interval or a factory.
  if (mine.get() != other->GetZudazType().get() || typeid(*this) != typeid(*other.get()))
    return GetZudazGlobals()->GetFalse();
  // When the type has no properties the loop below finds no difference, so any two defined values
  // of the class come out equal. A class that keeps its content elsewhere needs its own Equals, as
  // TOCLRatio has.
  Ref<IZudazType> parts = PartsType();
  if (!parts) return GetZudazGlobals()->GetTrue();
  Ref<ZudazTypes::ISymbolTable> properties = parts->GetProperties();
  for (int i = 0; i < properties->Count(); ++i) {
    // Entries of the symbol table that are not properties are passed over.
    Ref<IZudazProperty> p = Supports<IZudazProperty>(properties->GetItem(i));
    if (!p) continue;
    // The same property is read from both sides, which works because their classes were found to
    // be identical. With parts (1, absent) on both sides the answer is True; (1, absent) against
    // (1, 2) is False.
    Ref<IZudazValue> a = ReadProperty(p);
    Ref<IZudazValue> b = other->ReadProperty(p);
    // A part without a value, or undefined, on both sides is alike in both;
    // on one side only, the values differ.
    const bool noA = IsAbsentOrUndefined(a), noB = IsAbsentOrUndefined(b);
    if (noA && noB) continue;
    if (noA || noB) return GetZudazGlobals()->GetFalse();
    // Two parts whose equality is unknown are not known to be alike.
    Ref<IOCLBoolean> same = As<IOCLAny>(a)->Equals(As<IOCLAny>(b));
    if (!same || same->IsUndefined() || !same->ToBoolean()) return GetZudazGlobals()->GetFalse();
  }
  return GetZudazGlobals()->GetTrue();
}

// The body hands back its answer through the reference parameter; if it sets nothing, the caller
// gets an absent value. The temporary Ref keeps this object counted while the body runs.
Ref<IOCLAny> TOCLAny::InvokeMethod(TZudazMethodBody body, const Ref<IZudazList>& arguments) {
  if (!body) throw ZudazTypes::EZudazClassError("Zudaz method without a body");
  Ref<IOCLAny> result;
  body(Ref<IZudazValue>(static_cast<IOCLAny*>(this)), arguments, result);
  return result;
}

// The base class has no arithmetic, so this and the operations below only choose a reason: a
// missing operand is reported ahead of an unsupported operation. Classes that can calculate
// override them.
Ref<IOCLAny> TOCLAny::GenericAdd(const Ref<IOCLAny>& other) {
  return Undefined(IsUndefined() || IsAbsentOrUndefined(other) ? "undefined value in add." : "GenericAdd not supported.");
}
Ref<IOCLAny> TOCLAny::GenericDivide(const Ref<IOCLAny>& other) {
  return Undefined(IsUndefined() || IsAbsentOrUndefined(other) ? "null value in divide." : "GenericDivide not supported.");
}
Ref<IOCLAny> TOCLAny::GenericMultiply(const Ref<IOCLAny>& other) {
  return Undefined(IsUndefined() || IsAbsentOrUndefined(other) ? "null value in multiply."
                                                               : "GenericMultiply not supported.");
}
Ref<IOCLAny> TOCLAny::GenericSubtract(const Ref<IOCLAny>& other) {
  return Undefined(IsUndefined() || IsAbsentOrUndefined(other) ? "null value in subtract."
                                                               : "GenericSubtract not supported.");
}
Ref<IOCLAny> TOCLAny::GenericNegate() {
  return Undefined(IsUndefined() ? "null value in negate." : "GenericNegate not supported.");
}
Ref<IOCLAny> TOCLAny::GenericSqrt() { return Undefined(IsUndefined() ? "null value in sqrt." : "GenericSqrt not supported."); }

// Absent when the value is not an observation, so callers have to test the answer.
Ref<IOCLObservation> TOCLAny::AsObservation() { return Supports<IOCLObservation>(static_cast<IOCLAny*>(this)); }

// Names other than DataType give an absent value, not an exception.
Ref<IOCLAny> TOCLAny::GetAttribute(const std::string& name) {
  if (SameText(name, "DataType")) return ZudazDatatypes::TOCLString::CreateWithText(GetTypeName());
  return {};
}

Ref<IOCLBoolean> TOCLAny::GreaterThan(const Ref<IOCLAny>& other) {
  return Ordered(this, other, true, &IOCLAny::GreaterThan, [](int c) { return c > 0; });
}
Ref<IOCLBoolean> TOCLAny::GreaterOrEqual(const Ref<IOCLAny>& other) {
  return Ordered(this, other, true, &IOCLAny::GreaterOrEqual, [](int c) { return c >= 0; });
}
// Not the opposite of GreaterOrEqual when other is an interval: 5 against 3 to 10 is neither less
// (5 < 3) nor greater or equal (5 >= 10). Code must not derive one operator by negating another.
Ref<IOCLBoolean> TOCLAny::LessThan(const Ref<IOCLAny>& other) {
  return Ordered(this, other, false, &IOCLAny::LessThan, [](int c) { return c < 0; });
}
Ref<IOCLBoolean> TOCLAny::LessOrEqual(const Ref<IOCLAny>& other) {
  return Ordered(this, other, false, &IOCLAny::LessOrEqual, [](int c) { return c <= 0; });
}

Ref<IOCLBoolean> TOCLAny::NotEquals(const Ref<IOCLAny>& other) {
  if (IsUndefined() || IsAbsentOrUndefined(other)) return UndefinedBoolean();
  // Goes through the virtual Equals, so a class that overrides only Equals gets a matching
  // NotEquals.
  return Equals(other)->LogicalNot();
}

// Asks by interface id, so a value also supports the types of other interfaces it implements;
// HasType below accepts only the identical type object.
bool TOCLAny::SupportsType(const Ref<IZudazType>& type) {
  if (!type) return false;
  void* probe = nullptr;
  if (static_cast<IOCLAny*>(this)->QueryInterface(type->GetGUID(), &probe) != S_OK) return false;
  // The answer is the interface's own subobject, which for a virtual base
  // is no IInterface pointer: the reference is counted on the object.
  static_cast<IOCLAny*>(this)->_Release();
  return true;
}

// Compares with the value's own type name alone; the name of a parent type does not match.
bool TOCLAny::IsTypeName(const std::string& name) { return SameText(name, GetTypeName()); }

// Answers a defined True or False even for an undefined value, unlike the comparisons, so
// expressions can test for it.
Ref<IOCLBoolean> TOCLAny::IsDefinedValue() { return GetZudazGlobals()->GetBoolean(!IsUndefined()); }

// Equal hashes do not prove equal values; they only make a comparison with Equals worthwhile.
bool TOCLAny::HasSameHash(const Ref<IOCLAny>& other) { return other && other->HashCode() == HashCode(); }

bool TOCLAny::HasType(const Ref<IZudazType>& type) { return GetZudazType().get() == type.get(); }

bool TOCLAny::IsCollection() {
  return static_cast<bool>(Supports<ZudazTypes::IOCLCollection>(static_cast<IOCLAny*>(this)));
}

Ref<IOCLBoolean> TOCLAny::IsTypeOfValue(const Ref<IOCLString>& typeName) {
  // An absent name gives False, not an undefined Boolean.
  return GetZudazGlobals()->GetBoolean(typeName && IsTypeName(typeName->AsString()));
}

Ref<IOCLBoolean> TOCLAny::IsUndefinedValue() {
  const bool undefined = IsUndefined();
  if (undefined) ZudazTrace("ZUDAZ", ClassName() + " Is UnDefined");
  return GetZudazGlobals()->GetBoolean(undefined);
}

Ref<IOCLString> TOCLAny::ToOCLString() {
  Ref<IOCLString> text(new ZudazDatatypes::TOCLString);
  // Only the text is handed over, not the undefined flag: an undefined value gives a String
  // holding whatever its AsString returns.
  text->SetAsString(AsString());
  return text;
}

}  // namespace Zudaz
