/*
 * Lists a value's properties for writing, finds the property an element or attribute name stands
 * for, and keeps a stack of values. Both the listing and the name search rely on the class's
 * Lookup, so where two properties share a name they settle on the same one. The listing reads
 * values by position, and by name only where Lookup finds a different property.
 */
#include "zudaz/runtime/valueforms.h"

#include <algorithm>

#include "platform/sysutils.h"

std::vector<TValueProperty> ValueProperties(IRTTIClassInstance& value) {
  std::vector<TValueProperty> result;
  Ref<IRTTIClass> type = value.GetInstanceType();
  if (!type) return result;
  const int32_t count = value.GetPropertyCount();
  result.reserve(static_cast<size_t>(count));
  std::vector<std::string> repeated;  // names whose first position is written
  for (int32_t i = 0; i < count; ++i) {
    Ref<IRTTIProperty> property = type->GetPropertyByIndex(i);
    if (!property) continue;
    std::string name = property->GetName();
    // With one name at positions 0 and 5 and Lookup finding 5, the entry made at 0 already carries
    // the type and value of 5, so position 5 is passed over here.
    if (std::find(repeated.begin(), repeated.end(), name) != repeated.end()) continue;
    Ref<IRTTIProperty> found = Supports<IRTTIProperty>(type->Lookup(name, IRTTIProperty::IID));
    if (!found || found.get() == property.get()) {
      result.push_back({std::move(name), property->GetPropertyType(), value.GetPropertyValue(i)});
      continue;
    }
    // An inherited property hidden by a later one of the same name.
    repeated.push_back(name);
    Ref<IRTTIClassInstance> current = value.GetPropertyByName(name);
    result.push_back({std::move(name), found->GetPropertyType(), std::move(current)});
  }
  return result;
}

bool IsPlainScalarClass(const Ref<IRTTIClass>& cls) {
  if (!cls) return false;
  switch (cls->GetClassKind()) {
    case ckString:
    case ckInteger:
    case ckReal:
    case ckBoolean:
      return cls->GetPropertyCount() == 0;
    default:
      return false;
  }
}

bool IsReadOnlyProperty(const Ref<IRTTIProperty>& property) {
  return property && !property->GetPropInfo() && property->GetGetterIndex() >= 1 && property->GetSetterIndex() < 1;
}

Ref<IRTTIProperty> PropertyForXMLName(const Ref<IRTTIClass>& cls, const std::string& name) {
  if (!cls) return {};
  const auto find = [&](const std::string& candidate) {
    return Supports<IRTTIProperty>(cls->Lookup(candidate, IRTTIProperty::IID));
  };
  if (Ref<IRTTIProperty> p = find(name)) return p;
  if (Ref<IRTTIProperty> p = find("_" + name)) return p;
  return find("XX" + name + "XX");
}

void TRTTIInstanceStack::Push(const Ref<IRTTIClassInstance>& value) {
  if (static_cast<size_t>(count_) == items_.size()) items_.resize(items_.size() + kGrowth);
  items_[static_cast<size_t>(count_++)] = value;
}

Ref<IRTTIClassInstance> TRTTIInstanceStack::Pop() {
  if (count_ == 0) throw Exception(" trying to pop from empty RTTI instance stack.");
  // The reference is moved out, so the stack does not keep a popped value alive; the array itself
  // stays at its size for later pushes.
  return std::move(items_[static_cast<size_t>(--count_)]);
}
