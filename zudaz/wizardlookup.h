#pragma once
// The template wizard's terminology providers: a process-wide registry of
// lookups by source name ("SNOMED-CT", "LOINC" ...), with the contracts of
// a provider, of one result and of a result list.
//
//   RegisterZudazWizardLookup(provider);
//   if (Ref<IZudazWizardLookup> source = FindZudazWizardLookup("LOINC")) ...
//   UnregisterZudazWizardLookup(provider);
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "platform/classes.h"

struct IZudazWizardLookupItem;
struct IZudazWizardLookupList;

// A provider.
struct IZudazWizardLookup : IInterface {
  static constexpr TGUID IID = MakeGUID("{B056C829-013F-45B3-9513-12A8C78AA85B}");
  using Parent = IInterface;
  // The source name the wizard finds the provider by.
  virtual std::string GetName() = 0;
  // Lets the user pick a value: true and an item, or false and none.
  virtual bool Lookup(Ref<IZudazWizardLookupItem>& item) = 0;
  // The values the provider holds for key.
  virtual bool GetValues(const std::string& key, Ref<IZudazWizardLookupList>& list) = 0;
};

// A result list: the platform's interface list of result items.
struct IZudazWizardLookupList : IInterfaceList {
  static constexpr TGUID IID = MakeGUID("{4519DE1E-CAA2-412C-87DE-0ABE7F58764D}");
  using Parent = IInterfaceList;
  // Value number column of each item, in list order.
  virtual void FillValues(TStringList& strings, int32_t column) = 0;
  // EIntfCastError for an item that is no result item.
  virtual Ref<IZudazWizardLookupItem> GetItems(int32_t index) = 0;
  virtual void SetItems(int32_t index, const Ref<IZudazWizardLookupItem>& item) = 0;
};

// One result: a text and values numbered from 0.
struct IZudazWizardLookupItem : IInterface {
  static constexpr TGUID IID = MakeGUID("{F33F2E74-C826-4725-9671-3A33189758AA}");
  using Parent = IInterface;
  virtual void AddValue(const std::string& value) = 0;
  // EStringListError "List index out of bounds (n)" outside the values.
  virtual std::string GetValue(int32_t index) = 0;
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& value) = 0;
};

class TZudazWizardLookupList final : public Implements<TInterfaceList, IZudazWizardLookupList> {
 public:
  void FillValues(TStringList& strings, int32_t column) override;
  Ref<IZudazWizardLookupItem> GetItems(int32_t index) override;
  void SetItems(int32_t index, const Ref<IZudazWizardLookupItem>& item) override;

  // The list operations, for the view through IZudazWizardLookupList too.
  void Clear() override { TInterfaceList::Clear(); }
  int32_t Count() override { return TInterfaceList::Count(); }
  Ref<IInterface> Get(int32_t index) override { return TInterfaceList::Get(index); }
  void Put(int32_t index, const Ref<IInterface>& item) override { TInterfaceList::Put(index, item); }
  int32_t Add(const Ref<IInterface>& item) override { return TInterfaceList::Add(item); }
  void Delete(int32_t index) override { TInterfaceList::Delete(index); }
  int32_t IndexOf(const Ref<IInterface>& item) override { return TInterfaceList::IndexOf(item); }
  int32_t Remove(const Ref<IInterface>& item) override { return TInterfaceList::Remove(item); }
  void Lock() override { TInterfaceList::Lock(); }
  void Unlock() override { TInterfaceList::Unlock(); }
};

class TGenericWizardLookupItem final : public Implements<TebInterfacedObject, IZudazWizardLookupItem> {
 public:
  void AddValue(const std::string& value) override { values_.Add(value); }
  std::string GetValue(int32_t index) override { return values_.Strings(index); }
  std::string GetText() override { return text_; }
  void SetText(const std::string& value) override { text_ = value; }

 private:
  TStringList values_;
  std::string text_;
};

// Makes the registry's process-wide state, before any provider registers.
void RegisterZudazWizard();
// Adds the provider at the end; the same provider may be added twice.
void RegisterZudazWizardLookup(const Ref<IZudazWizardLookup>& lookup);
// Removes the first occurrence; nothing when it is not registered.
void UnregisterZudazWizardLookup(const Ref<IZudazWizardLookup>& lookup);
// The first provider registered whose name equals name exactly; none
// before any registration.
Ref<IZudazWizardLookup> FindZudazWizardLookup(const std::string& name);
