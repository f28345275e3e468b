/*
 * Keeps a value's state in one flat list and lets a tuple's properties live in it at the offsets
 * its class hands out. Name, index and descriptor access all resolve to a property first; reads
 * then go through EntryOf and writes through Store. Both ask the class to number its properties
 * before using an offset, since a shared class can gain properties after a tuple was made. Only
 * writes lengthen the list, so a property beyond its end reads as absent.
 */
#include "zudaz/runtime/ocltuple.h"

#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/rtticlass.h"

ZUDAZ_DEFINE_VALUE_CLASS(TOCLMemInstance, TOCLAny);
ZUDAZ_DEFINE_VALUE_CLASS(TOCLTuple, TOCLMemInstance);

TOCLMemInstance::TOCLMemInstance() = default;
TOCLMemInstance::~TOCLMemInstance() = default;

void TOCLMemInstance::CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) {
  class_ = cls;
  hasList_ = withList;
  // The list may hold entries of an earlier class, whose offsets mean nothing in cls.
  values_.clear();
}

int32_t TOCLMemInstance::GetCount() { return hasList_ ? static_cast<int32_t>(values_.size()) : 0; }

Ref<IOCLAny> TOCLMemInstance::GetItems(int32_t index) {
  if (!hasList_) return {};
  if (index < 0 || static_cast<size_t>(index) >= values_.size())
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return values_[static_cast<size_t>(index)];
}

void TOCLMemInstance::SetCount(int32_t value) {
  if (!hasList_) return;
  if (value < 0) throw EListError("List count out of bounds (" + IntToStr(value) + ")");
  values_.resize(static_cast<size_t>(value));
}

void TOCLMemInstance::SetItems(int32_t index, const Ref<IOCLAny>& value) {
  if (!hasList_) return;
  if (index < 0 || static_cast<size_t>(index) >= values_.size())
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  values_[static_cast<size_t>(index)] = value;
}

// --- Tuple ----------------------------------------------------------------

namespace {
Ref<IRTTIProperty> PropertyNamed(const Ref<IRTTIClass>& type, const std::string& name) {
  return type ? Supports<IRTTIProperty>(type->Lookup(name, IRTTIProperty::IID)) : nullptr;
}
}  // namespace

void TOCLTuple::CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) {
  TOCLMemInstance::CreateOfClass(cls, withList);
  if (withList && cls) SetCount(cls->NumberProperties());
}

Ref<IRTTIClass> TOCLTuple::GetInstanceType() {
  // Each tuple without a class makes one of its own, so the properties SetPropertyByName adds to
  // it are not seen by other such tuples.
  if (!class_) class_ = Ref<IRTTIClass>(new TRTTIClass("Tuple", OCLSystemClass(scTuple)));
  return class_;
}

Ref<IOCLAny> TOCLTuple::EntryOf(const Ref<IRTTIClass>& type, const Ref<IRTTIProperty>& property) {
  if (!property || !hasList_) return {};
  type->NumberProperties();  // offsets are given lazily
  const int32_t offset = property->GetLocalOffset();
  std::vector<Ref<IOCLAny>>& values = Values();
  // A tuple made when its class had 2 slots has no entry at offset 2 for a property added since;
  // it reads as absent until something is stored.
  return offset >= 0 && static_cast<size_t>(offset) < values.size() ? values[static_cast<size_t>(offset)] : nullptr;
}

void TOCLTuple::Store(const Ref<IRTTIClass>& type, const Ref<IRTTIProperty>& property,
                      const Ref<IRTTIClassInstance>& value) {
  if (!hasList_) return;
  const int32_t slots = type->NumberProperties();
  std::vector<Ref<IOCLAny>>& values = Values();
  // Grows only: with 2 entries and 3 slots the list becomes 3 long and the first two values stay
  // where they are.
  if (values.size() < static_cast<size_t>(slots)) values.resize(static_cast<size_t>(slots));
  const int32_t offset = property->GetLocalOffset();
  if (offset < 0 || static_cast<size_t>(offset) >= values.size()) return;
  values[static_cast<size_t>(offset)] = Supports<IOCLAny>(value);
}

Ref<IRTTIClassInstance> TOCLTuple::GetPropertyByName(const std::string& name) {
  Ref<IRTTIClass> type = GetInstanceType();
  return EntryOf(type, PropertyNamed(type, name));
}

Ref<IRTTIClassInstance> TOCLTuple::GetPropertyValue(int32_t index) {
  Ref<IRTTIClass> type = GetInstanceType();
  return EntryOf(type, type->GetPropertyByIndex(index));
}

void TOCLTuple::SetPropertyByName(const std::string& name, const Ref<IRTTIClassInstance>& value) {
  Ref<IRTTIClass> type = GetInstanceType();
  Ref<IRTTIProperty> property = PropertyNamed(type, name);
  if (!property) {
    // The first value fixes the type of the new property; later values stored under the name are
    // not compared with it here.
    Ref<IRTTIClass> valueType = value ? value->GetInstanceType() : OCLSystemClass(scAny);
    property = Ref<IRTTIProperty>(new TRTTIProperty(name, valueType));
    if (!type->AddMember(property)) return;  // another member holds the name
  }
  Store(type, property, value);
}

void TOCLTuple::SetPropertyValue(int32_t index, const Ref<IRTTIClassInstance>& value) {
  Ref<IRTTIClass> type = GetInstanceType();
  if (Ref<IRTTIProperty> property = type->GetPropertyByIndex(index)) Store(type, property, value);
}

Ref<IOCLAny> TOCLTuple::GetProperty(const Ref<IRTTIProperty>& property) {
  return EntryOf(GetInstanceType(), property);
}

void TOCLTuple::SetProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value) {
  if (property) Store(GetInstanceType(), property, value);
}

std::string TOCLTuple::GetasString() {
  // Reads class_ directly, because GetInstanceType would make and keep a class just for printing.
  if (!class_) return "<Tuple>";
  if (GetunDefined()) return "null: " + class_->GetName();
  return "<" + class_->GetName() + ">";
}
