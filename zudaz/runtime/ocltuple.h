#pragma once
// Values whose state is a plain list of values: the in-memory instance
// (a class symbol and an optional own list) and the tuple, whose
// properties sit in that list at the offsets the class numbers.
#include <vector>

#include "zudaz/runtime/oclany.h"

class TOCLMemInstance : public TOCLAny {
  ZUDAZ_VALUE_CLASS(TOCLMemInstance, IOCLT)

 public:
  TOCLMemInstance();
  ~TOCLMemInstance() override;

  // Keeps cls; withList gives the value an own, empty list. No GUID check.
  void CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) override;

  // Entries of the own list (0 without one).
  virtual int32_t GetCount();
  // The entry at index from 0; absent without a list; EListError
  // "List index out of bounds (i)" outside it.
  virtual Ref<IOCLAny> GetItems(int32_t index);
  // Exactly n entries, new ones absent; EListError "List count out of
  // bounds (n)" for a negative n; nothing without a list.
  virtual void SetCount(int32_t value);
  // Replaces the entry at index (the same error outside); nothing without a list.
  virtual void SetItems(int32_t index, const Ref<IOCLAny>& value);

  Ref<IRTTIClass> GetInstanceType() override { return class_; }
  void SetInstanceType(const Ref<IRTTIClass>& value) override { class_ = value; }

  bool HasList() const { return hasList_; }

 protected:
  // The own list, for the classes built on it (assumes HasList()).
  std::vector<Ref<IOCLAny>>& Values() { return values_; }

  Ref<IRTTIClass> class_;
  bool hasList_ = true;

 private:
  std::vector<Ref<IOCLAny>> values_;
};

class TOCLTuple : public ImplementsValue<TOCLMemInstance, IOCLTuple> {
  ZUDAZ_VALUE_CLASS(TOCLTuple, IOCLTuple)

 public:
  // With a list, one absent entry per slot of cls.
  void CreateOfClass(const Ref<IRTTIClass>& cls, bool withList) override;

  // The class; without one a new class "Tuple" under System::Tuple,
  // kept from then on.
  Ref<IRTTIClass> GetInstanceType() override;
  Ref<IRTTIClassInstance> GetPropertyByName(const std::string& name) override;
  Ref<IRTTIClassInstance> GetPropertyValue(int32_t index) override;
  // A name the class lacks becomes a new property of the class (typed by
  // the value, Any when absent), so every tuple of the class sees it.
  void SetPropertyByName(const std::string& name, const Ref<IRTTIClassInstance>& value) override;
  void SetPropertyValue(int32_t index, const Ref<IRTTIClassInstance>& value) override;
  // By descriptor, for readers that looked the property up once: the
  // entry at its offset rather than a getter slot.
  Ref<IOCLAny> GetProperty(const Ref<IRTTIProperty>& property) override;
  void SetProperty(const Ref<IRTTIProperty>& property, const Ref<IOCLAny>& value) override;
  // "<Tuple>" without a class, "null: " + name when undefined, else "<" + name + ">".
  std::string GetasString() override;
  // "#type" and every property, absent ones as null (no "#undefined"); a
  // tuple of a collection class writes the value base's form.
  Ref<IJSONValue> GetasCompactJSON() override;
  Ref<IJSONObject> GetasJSON() override;

 private:
  void Store(const Ref<IRTTIClass>& type, const Ref<IRTTIProperty>& property, const Ref<IRTTIClassInstance>& value);
  Ref<IOCLAny> EntryOf(const Ref<IRTTIClass>& type, const Ref<IRTTIProperty>& property);
};
