// The JSON forms of values: the compact form (scalars as plain JSON
// scalars) and the full form (every value an object), and the readers.
#include <cmath>
#include <string>

#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/oclcollection.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/valueforms.h"
#include "zudaz/symbols/rtticlass.h"
#include "zudaz/symbols/rttitext.h"

namespace {

// Reading JSON into values recurses per level of the JSON: past the
// values' nesting limit the read ends with an error rather than the stack.
thread_local int tValueNesting = 0;

class TValueNestingGuard {
 public:
  TValueNestingGuard() {
    if (++tValueNesting > kMaxModelNesting) {
      --tValueNesting;
      throw EValueNesting("JSON");
    }
  }
  ~TValueNestingGuard() { --tValueNesting; }
  TValueNestingGuard(const TValueNestingGuard&) = delete;
  TValueNestingGuard& operator=(const TValueNestingGuard&) = delete;
};

// A real's JSON number, written with the shortest text that reads back as
// exactly its value (the plain number text keeps 18 digits, which a long
// double can need more than), so a value read from its form compares equal.
class TExactJSONNumber : public TJSONNumber {
 public:
  using TJSONNumber::TJSONNumber;
  void WriteTo(TJSONStringEncoder& writer) override {
    if (std::isfinite(GetValue()))
      writer.Put(FloatToExactText(GetValue(), '.'));
    else
      TJSONNumber::WriteTo(writer);
  }
  std::string GetAsString() override { return FloatToExactText(GetValue(), '.'); }
};

Ref<IJSONObject> NewObject() { return Ref<IJSONObject>(new TJSONObject); }
Ref<IJSONValue> JSONNull() { return Ref<IJSONValue>(new TJSONNull); }
bool IsKind(const Ref<IJSONValue>& json, TJSONValueType kind) { return json && json->GetValueType() == kind; }

// The full form of an absent value.
Ref<IJSONObject> NullObject() {
  Ref<IJSONObject> object = NewObject();
  object->Add(".value", JSONNull());
  return object;
}

std::string ClassNameOf(IRTTIClassInstance& value) {
  Ref<IRTTIClass> type = value.GetInstanceType();
  return type ? type->GetName() : std::string();
}

// The text of a scalar member; "" for objects, arrays and null.
std::string ScalarText(const Ref<IJSONValue>& json) {
  if (!json) return {};
  switch (json->GetValueType()) {
    case jt_boolean:
    case jt_number:
    case jt_string:
      return json->GetAsString();
    default:
      return {};
  }
}

Ref<IJSONValue> CompactOf(const Ref<IRTTIClassInstance>& value) {
  Ref<IJSONValue> json = value ? value->GetasCompactJSON() : nullptr;
  return json ? json : JSONNull();
}

Ref<IJSONValue> FullOf(const Ref<IRTTIClassInstance>& value) {
  Ref<IJSONObject> json = value ? value->GetasJSON() : nullptr;
  return json ? Ref<IJSONValue>(json) : Ref<IJSONValue>(NullObject());
}

// "#type"; for an undefined value "#undefined" and "#message"; then one
// member per property in the chosen form.
Ref<IJSONObject> ObjectForm(TOCLAny& value, bool withError, bool full) {
  Ref<IJSONObject> object = NewObject();
  object->AddString("#type", ClassNameOf(value));
  if (withError && value.GetunDefined()) {
    object->AddBoolean("#undefined", true);
    object->AddString("#message", value.GetExceptionMessage());
  }
  for (const TValueProperty& p : ValueProperties(value)) object->Add(p.name, full ? FullOf(p.value) : CompactOf(p.value));
  return object;
}

// Whether a scalar of kind takes a JSON value of that kind; the others
// leave it unchanged.
bool ScalarTakes(TRTTIClassKind kind, const Ref<IJSONValue>& json) {
  switch (kind) {
    case ckString:
      return IsKind(json, jt_string);
    case ckInteger:
    case ckReal:
      return IsKind(json, jt_number);
    case ckBoolean:
      return IsKind(json, jt_boolean);
    default:
      return false;
  }
}

// One member into the property it names. A scalar is made new, filled and
// stored, so a shared value or one a setter copies is never written into.
// A read-only scalar goes to the owner's form hook; another read-only
// property's held value is filled in place. A held value is stored back
// once filled: a getter may answer one it does not keep (an interval's
// derived bound).
void ReadMember(TOCLAny& owner, const Ref<IRTTIProperty>& property, const Ref<IJSONValue>& member) {
  const std::string name = property->GetName();
  Ref<IRTTIClass> type = property->GetPropertyType();
  const bool readOnly = IsReadOnlyProperty(property);
  if (readOnly && IsPlainScalarClass(type)) {
    Ref<IOCLAny> fresh = TOCLAny::CreateInstance(type);
    fresh->SetasCompactJSON(member);
    owner.ReadFormProperty(property, fresh);
    return;
  }
  Ref<IRTTIClassInstance> current = owner.GetPropertyByName(name);
  if (IsPlainScalarClass(type)) {
    if (current && !ScalarTakes(type->GetClassKind(), member)) return;
    Ref<IOCLAny> fresh = TOCLAny::CreateInstance(type);
    fresh->SetasCompactJSON(member);
    owner.SetPropertyByName(name, fresh);
    return;
  }
  if (!current) {
    if (readOnly) return;
    current = TOCLAny::CreateInstance(type);
    owner.SetPropertyByName(name, current);
    current->SetasCompactJSON(member);
    return;
  }
  current->SetasCompactJSON(member);
  if (!readOnly) owner.SetPropertyByName(name, current);
}

Ref<IRTTIClass> PackageClass(const Ref<IRTTIPackage>& package, const std::string& name) {
  return package ? Supports<IRTTIClass>(package->FindMember(name, IRTTIClass::IID)) : nullptr;
}

Ref<IOCLAny> SequenceFromJSON(const Ref<IJSONArray>& array, const Ref<IRTTIPackage>& package) {
  Ref<IOCLAny> value = NewOCLValue(&TOCLSequence::kRuntimeClass, nullptr, true);
  TOCLSequence* sequence = static_cast<TOCLSequence*>(TOCLAny::Of(value.get()));
  for (int32_t i = 0; i < array->Count(); ++i)
    sequence->AddElement(TOCLAny::CreateFromJSON(array->GetItem(i), nullptr, package));
  Ref<IOCLAny> first = sequence->GetCount() > 0 ? sequence->GetItems(0) : nullptr;
  if (!first) return value;
  Ref<IRTTIClass> elementType = first->GetInstanceType();
  const std::string name = "Sequence(" + (elementType ? elementType->GetName() : std::string()) + ")";
  // A package without the class gets none: the sequence keeps a class of its own.
  Ref<IRTTIClass> cls = PackageClass(package, name);
  if (!cls) cls = Ref<IRTTIClass>(new TRTTIClass(name, OCLSystemClass(scSequence)));
  if (!cls->GetImmediateElementType()) cls->SetImmediateElementType(elementType);
  cls->SetResolved(true);
  sequence->SetInstanceType(cls);
  return value;
}

Ref<IOCLAny> ObjectFromJSON(const Ref<IJSONObject>& object, const Ref<IRTTIPackage>& package) {
  const std::string type = ScalarText(object->Find("#type"));
  const std::string text = ScalarText(object->Find("#value"));
  if (type == "Real" && !text.empty()) return TOCLReal::Create(RTTIStrToFloat(text));
  if (type == "Boolean" && !text.empty()) return OCLExtendedBoolean(StringToExtendedBoolean(text));
  Ref<IRTTIClass> cls;
  if (package && !type.empty() && type != "Tuple") cls = PackageClass(package, type);
  // A name the package lacks gets a new Tuple class rather than none.
  if (!cls) cls = Ref<IRTTIClass>(new TRTTIClass(package || type.empty() ? "Tuple" : type, OCLSystemClass(scTuple)));
  cls->SetResolved(true);
  Ref<IOCLAny> tuple = NewOCLValue(&TOCLTuple::kRuntimeClass, cls, true);
  for (int32_t i = 0; i < object->Count(); ++i) {
    const std::string name = object->GetName(i);
    if (name.find('#') != std::string::npos) continue;
    tuple->SetPropertyByName(name, TOCLAny::CreateFromJSON(object->GetItem(i), nullptr, package));
  }
  return tuple;
}

}  // namespace

// --- Any --------------------------------------------------------------------

Ref<IJSONValue> TOCLAny::GetasCompactJSON() { return ObjectForm(*this, true, false); }

Ref<IJSONObject> TOCLAny::GetasJSON() { return ObjectForm(*this, true, true); }

void TOCLAny::SetasCompactJSON(const Ref<IJSONValue>& value) {
  if (!IsKind(value, jt_object)) return;
  TValueNestingGuard guard;
  Ref<IJSONObject> object = value->GetAsObject();
  Ref<IRTTIClass> type = GetInstanceType();
  for (int32_t i = 0; i < object->Count(); ++i) {
    const std::string name = object->GetName(i);
    Ref<IJSONValue> member = object->GetItem(i);
    if (name == "#message") {
      SetError(ScalarText(member));
      continue;
    }
    if (name.empty() || name[0] == '#' || !member || IsKind(member, jt_null)) continue;
    Ref<IRTTIProperty> property = type ? Supports<IRTTIProperty>(type->Lookup(name, IRTTIProperty::IID)) : nullptr;
    if (!property) continue;
    try {
      ReadMember(*this, property, member);
    } catch (const EValueNesting&) {
      throw;
    } catch (const EOCLException& e) {  // a model class without an implementation
      DiagnosticLog("JSON member " + InstanceTypeName() + "." + name + " skipped: " + e.Message());
    }
  }
}

Ref<IOCLAny> TOCLAny::CreateFromJSON(const Ref<IJSONValue>& json, const Ref<IRTTIClass>& cls,
                                     const Ref<IRTTIPackage>& package) {
  TValueNestingGuard guard;
  if (cls || !json) {
    Ref<IOCLAny> value = CreateInstance(cls);
    value->SetasCompactJSON(json);
    return value;
  }
  switch (json->GetValueType()) {
    case jt_null:
      return {};
    case jt_boolean:
      return TOCLBooleanValue::CreateBoolean(json->GetAsBoolean());
    case jt_number:
      return TOCLReal::Create(json->GetAsNumber());
    case jt_string:
      return TOCLString::Create(json->GetAsString());
    case jt_array:
      return SequenceFromJSON(json->GetAsArray(), package);
    case jt_object:
      return ObjectFromJSON(json->GetAsObject(), package);
  }
  return {};
}

Ref<IJSONValue> TOCLNull::GetasCompactJSON() {
  if (!GetunDefined()) return JSONNull();
  return ObjectForm(*this, true, false);
}

Ref<IJSONObject> TOCLNull::GetasJSON() { return NullObject(); }

// --- Scalars ----------------------------------------------------------------

Ref<IJSONValue> TOCLReal::GetasCompactJSON() {
  if (std::isfinite(value_)) return Ref<IJSONValue>(new TExactJSONNumber(value_));
  Ref<IJSONObject> object = NewObject();
  object->AddString("#type", InstanceTypeName());
  object->AddString("#value", JSONNumberText(value_));
  return object;
}

Ref<IJSONObject> TOCLReal::GetasJSON() {
  Ref<IJSONObject> object = TOCLAny::GetasJSON();
  object->Add(".value", Ref<IJSONValue>(new TExactJSONNumber(value_)));
  return object;
}

void TOCLReal::SetasCompactJSON(const Ref<IJSONValue>& value) {
  if (IsKind(value, jt_number)) SetasExtended(value->GetAsNumber());
}

Ref<IJSONValue> TOCLString::GetasCompactJSON() { return Ref<IJSONValue>(new TJSONString(text_)); }

Ref<IJSONObject> TOCLString::GetasJSON() {
  Ref<IJSONObject> object = TOCLAny::GetasJSON();
  object->AddString(".value", text_);
  return object;
}

void TOCLString::SetasCompactJSON(const Ref<IJSONValue>& value) {
  if (IsKind(value, jt_string)) text_ = value->GetAsString();
}

Ref<IJSONValue> TOCLBoolean::GetasCompactJSON() {
  const TRTTIExtendedBoolean b = GetasExtendedBoolean();
  if (b != rtti_unknown) return Ref<IJSONValue>(new TJSONBoolean(b == rtti_true));
  Ref<IJSONObject> object = NewObject();
  object->AddString("#type", InstanceTypeName());
  object->AddString("#value", ExtendedBooleanToString(b));
  return object;
}

// An unknown Boolean has no JSON boolean: it carries "#value" as the
// compact form does rather than failing the whole document.
Ref<IJSONObject> TOCLBoolean::GetasJSON() {
  Ref<IJSONObject> object = TOCLAny::GetasJSON();
  const TRTTIExtendedBoolean b = GetasExtendedBoolean();
  if (b == rtti_unknown)
    object->AddString("#value", ExtendedBooleanToString(b));
  else
    object->AddBoolean(".value", b == rtti_true);
  return object;
}

void TOCLBoolean::SetasCompactJSON(const Ref<IJSONValue>& value) {
  if (IsKind(value, jt_boolean)) SetasBoolean(value->GetAsBoolean());
}

// --- Collections and tuples -------------------------------------------------

Ref<IJSONValue> TOCLCollection::GetasCompactJSON() {
  Ref<IJSONArray> array(new TJSONArray);
  ForEach([&](const Ref<IOCLAny>& e) {
    array->Add(CompactOf(e));
    return true;
  });
  return array;
}

Ref<IJSONObject> TOCLCollection::GetasJSON() {
  Ref<IJSONObject> object = TOCLAny::GetasJSON();
  Ref<IJSONArray> array = object->AddArray(".value");
  ForEach([&](const Ref<IOCLAny>& e) {
    array->Add(FullOf(e));
    return true;
  });
  return object;
}

void TOCLCollection::SetasCompactJSON(const Ref<IJSONValue>& value) {
  if (!IsKind(value, jt_array)) return;
  TValueNestingGuard guard;
  Ref<IJSONArray> array = value->GetAsArray();
  Ref<IRTTIClass> type = GetInstanceType();
  Ref<IRTTIClass> elementType = type ? type->GetElementType() : nullptr;
  // Elements of Any (or of the open T) carry their kinds in the JSON itself.
  const bool untyped = !elementType || elementType.get() == OCLSystemClass(scAny).get() ||
                       elementType.get() == OCLSystemClass(scT).get();
  for (int32_t i = 0; i < array->Count(); ++i) {
    Ref<IJSONValue> item = array->GetItem(i);
    Ref<IOCLAny> element;
    if (IsKind(item, jt_null)) {
      element = CreateInstance(elementType ? elementType : OCLSystemClass(scAny));
      Of(element.get())->SetError("");
    } else if (untyped) {
      element = CreateFromJSON(item, nullptr);
    } else {
      element = CreateInstance(elementType);
      element->SetasCompactJSON(item);
    }
    AddElement(element);
  }
}

Ref<IJSONValue> TOCLTuple::GetasCompactJSON() {
  Ref<IRTTIClass> type = GetInstanceType();
  if (type->IsCollection()) return TOCLAny::GetasCompactJSON();
  return ObjectForm(*this, false, false);
}

Ref<IJSONObject> TOCLTuple::GetasJSON() { return ObjectForm(*this, false, true); }
