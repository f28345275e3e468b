#pragma once
// The list views of a segment's repeating fields (the `adapter` records of
// hl7/tables/lists.tsv). A list property makes a new adapter on every read,
// over the owner segment's routines for its field:
//
//   Ref<IHL7XPNList> names = pid->GetPatient_Name_List();
//   Ref<IHL7XPN> legal = names->GetItemOfType(xpnLegal);  // found, or appended with the kind's defaults
//
// Adapters hold no items: an item is the segment's one child object for the
// field, positioned by the fetch, so fetching another index moves an item
// fetched earlier. Each adapter keeps its owner referenced, so the segment
// and its child objects live while the list does. Delete and Swap raise
// EHL7FailedMethod when the owner offers no routine for them; an unhandled
// kind raises what the kind's compatibility test raises. Nothing is range
// checked: an index at or past the count reads empty and is made by a write.
#include <cstdint>
#include <string>
#include <utility>

#include "framework/core/ebobject.h"
#include "hl7/typed/hl7types_gen.h"
#include "hl7/typed/listcopies.h"
#include "hl7/segments/listview.h"

// The operations every list has: count, item, delete and swap through the
// owner's routines, and where the items live.
template <class List, class Item>
class TGenericListAdapter : public Implements<TebInterfacedObject, List, IHL7ListPlace> {
 public:
  using Value = typename THL7ListOps<Item>::Value;

  int32_t GetCount() override { return ops_.count(); }
  Value GetItem(int32_t index) override { return ops_.item(index); }
  // "Not Supported" when the owner offers no delete.
  void Delete(int32_t index) override;
  void Swap(int32_t a, int32_t b) override;

  IInterface* GetListOwner() override { return owner_.get(); }
  int32_t GetListField() override { return ops_.field; }

 protected:
  TGenericListAdapter(IInterface* owner, THL7ListOps<Item> ops, const char* swapMessage)
      : owner_(owner), ops_(std::move(ops)), swapMessage_(swapMessage) {}
  const THL7ListOps<Item>& Ops() const { return ops_; }
  // Deletes, from the last item to the first, every item keep refuses.
  template <class Keep>
  void DeleteFrom(Keep keep);

 private:
  Ref<IInterface> owner_;
  THL7ListOps<Item> ops_;
  const char* swapMessage_;
};

// The sorting view of a list, aggregated in its adapter (whose count it
// shares): items as IInterface, and Compare through a copy of item A, which
// the fetch of item B would move.
template <class List, class Item>
class TListSortView : public Implements<TebInterfacedObject, IHL7SortableList> {
 public:
  using Copy = void (*)(Item*, Item*);
  using Order = int (*)(Item*, Item*, bool);
  using Fresh = Ref<Item> (*)();

  void Bind(List* list, Copy copy, Order order, Fresh fresh) {
    list_ = list, copy_ = copy, order_ = order, fresh_ = fresh;
  }
  Ref<IInterface> GetItem(int32_t index) override { return Ref<IInterface>(list_->GetItem(index).get()); }
  // Value must answer the item type (EIntfCastError); none empties the item.
  void SetItem(int32_t index, IInterface* value) override;
  void Swap(int32_t a, int32_t b) override { list_->Swap(a, b); }
  void Delete(int32_t index) override { list_->Delete(index); }
  int32_t GetCount() override { return list_->GetCount(); }
  int32_t Compare(int32_t a, int32_t b, bool descending) override;

 private:
  List* list_ = nullptr;  // the adapter this view is part of
  Copy copy_ = nullptr;
  Order order_ = nullptr;
  Fresh fresh_ = nullptr;
};

// A list adapter that also answers IHL7SortableList.
template <class List, class Item>
class TSortableListAdapter : public TGenericListAdapter<List, Item> {
 public:
  ~TSortableListAdapter() override { delete sortView_; }

 protected:
  TSortableListAdapter(IInterface* owner, THL7ListOps<Item> ops, const char* swapMessage,
                       typename TListSortView<List, Item>::Copy copy, typename TListSortView<List, Item>::Order order,
                       typename TListSortView<List, Item>::Fresh fresh);
  bool GetInterface(const TGUID& iid, void** obj) override;

 private:
  TListSortView<List, Item>* sortView_;  // not counted itself: freed with the adapter
};

class TGenericXPNListAdapter : public TSortableListAdapter<IHL7XPNList, IHL7XPN> {
 public:
  static Ref<IHL7XPNList> Create(IInterface* owner, THL7ListOps<IHL7XPN> ops);
  // The first item of the name type kind (TXPNType), or a new last item
  // holding the kind's defaults.
  Ref<IHL7XPN> GetItemOfType(uint8_t kind) override;
  // That item, then value copied into it (AssignXPN).
  void SetItemOfType(uint8_t kind, IHL7XPN* value) override;
  // Deletes the items without a family or given name.
  void RemoveUnassigned() override;

 private:
  TGenericXPNListAdapter(IInterface* owner, THL7ListOps<IHL7XPN> ops);
};

class TGenericXADListAdapter : public TSortableListAdapter<IHL7XADList, IHL7XAD> {
 public:
  static Ref<IHL7XADList> Create(IInterface* owner, THL7ListOps<IHL7XAD> ops);
  // As the name list's (TXADType); for xadPrimary the first address stands
  // in when none is of the kind.
  Ref<IHL7XAD> GetItemOfType(uint8_t kind) override;
  void SetItemOfType(uint8_t kind, IHL7XAD* value) override;
  void RemoveUnassigned() override;

 private:
  TGenericXADListAdapter(IInterface* owner, THL7ListOps<IHL7XAD> ops);
};

class TGenericXTNListAdapter : public TGenericListAdapter<IHL7XTNList, IHL7XTN> {
 public:
  static Ref<IHL7XTNList> Create(IInterface* owner, THL7ListOps<IHL7XTN> ops);
  // Item index, then value copied into it (AssignXTN).
  void SetItem(int32_t index, IHL7XTN* value) override;
  // As the name list's (TXTNType).
  Ref<IHL7XTN> GetItemOfType(uint8_t kind) override;
  void SetItemOfType(uint8_t kind, IHL7XTN* value) override;
  // Deletes the unassigned items and those whose only number is the full
  // number text: a number nobody can dial from its parts.
  void RemoveUnassigned() override;
  bool HasItemOfType(uint8_t kind) override;

 private:
  TGenericXTNListAdapter(IInterface* owner, THL7ListOps<IHL7XTN> ops);
};

class TGenericCXListAdapter : public TGenericListAdapter<IHL7CXList, IHL7CX> {
 public:
  static Ref<IHL7CXList> Create(IInterface* owner, THL7ListOps<IHL7CX> ops);
  // From the last item, every item of kind (TCXType); cxNone is every item.
  void DeleteItemsOfType(uint8_t kind) override;
  Ref<IHL7CX> GetItemOfType(uint8_t kind) override;
  void SetItemOfType(uint8_t kind, IHL7CX* value) override;
  // Deletes the items CXIsValid refuses.
  void RemoveUnassigned() override;
  // The provider's id: the first provider-number item's; else the last maker
  // item holding a provider identifier; else the last maker item holding a
  // valid local provider id. False (id empty, kind cxNone) when none is.
  bool GetProviderID(std::string& id, uint8_t& kind) override;

 private:
  TGenericCXListAdapter(IInterface* owner, THL7ListOps<IHL7CX> ops);
};

class TGenericStringListAdapter : public TGenericListAdapter<IHL7StringList, std::string> {
 public:
  static Ref<IHL7StringList> Create(IInterface* owner, THL7ListOps<std::string> ops);
  void SetItem(int32_t index, const std::string& value) override { Ops().setItem(index, value); }

 private:
  TGenericStringListAdapter(IInterface* owner, THL7ListOps<std::string> ops);
};

class TGenericXCNListAdapter : public TSortableListAdapter<IHL7XCNList, IHL7XCN> {
 public:
  static Ref<IHL7XCNList> Create(IInterface* owner, THL7ListOps<IHL7XCN> ops);
  // Deletes the items without an id, family or given name.
  void RemoveUnassigned() override;

 private:
  TGenericXCNListAdapter(IInterface* owner, THL7ListOps<IHL7XCN> ops);
};

class TGenericCEListAdapter : public TSortableListAdapter<IHL7CEList, IHL7CE> {
 public:
  static Ref<IHL7CEList> Create(IInterface* owner, THL7ListOps<IHL7CE> ops);
  // Copies value into a new last item (AssignCE) and returns its index.
  int32_t Add(IHL7CE* value) override;

 private:
  TGenericCEListAdapter(IInterface* owner, THL7ListOps<IHL7CE> ops);
};

class TGenericHDListAdapter : public TGenericListAdapter<IHL7HDList, IHL7HD> {
 public:
  static Ref<IHL7HDList> Create(IInterface* owner, THL7ListOps<IHL7HD> ops);
  int32_t Add(IHL7HD* value) override;
  // Deletes the items HDIsAssigned refuses.
  void RemoveUnassigned() override;

 private:
  TGenericHDListAdapter(IInterface* owner, THL7ListOps<IHL7HD> ops);
};
