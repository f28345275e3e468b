// The list adapters' operations over their owner's routines. Every fetch
// moves the field's one child object, so an algorithm that needs two items
// at once copies the first into a stand-alone value, and one that finds an
// item while walking fetches it again once found.
#include "hl7/segments/listadapters.h"

#include "framework/core/exceptions.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/typed/hl7compare.h"
#include "hl7/core/identifiers.h"

namespace {

// Raised by Swap when the owner offers no exchange routine. The CE adapter passes the next text;
// the other adapters here pass this one.
const char kSwapMessage[] = "Swap not supported for this XAD List";
const char kCESwapMessage[] = "Swap not supported for this CE List";

// The first item compatible with kind, fetched again; else none.
template <class List, class Compatible>
auto FindItemOfKind(List* list, Compatible compatible) -> decltype(list->GetItem(0)) {
  // The count is read once, which holds because nothing in the walk adds or removes items. The
  // lowest matching index wins: with matches at 1 and 3, item 1 is returned.
  for (int32_t i = 0, n = list->GetCount(); i < n; ++i) {
    if (compatible(list->GetItem(i).get())) return list->GetItem(i);
  }
  // The empty reference is the sign for "none"; the GetItemOfType methods test it to decide
  // whether to append.
  return {};
}

// A new last item holding the kind's defaults.
template <class List, class Item, class Default>
Ref<Item> AppendDefault(List* list, Ref<Default> defaults, void (*copy)(Item*, Item*)) {
  // Items are numbered from 0, so the count is the index just past the last one: with two items
  // the fetch is of index 2, and what copy writes there makes the new item. The caller gets that
  // live item, not the defaults object.
  Ref<Item> item = list->GetItem(list->GetCount());
  copy(defaults.get(), item.get());
  return item;
}

// Declared without a body, so a sortable adapter for another item type does not build until it
// gets its own specialization. The values are stand-alone objects, outside any list, which is what
// Compare needs.
template <class Item>
Ref<Item> FreshValue();
template <>
Ref<IHL7XPN> FreshValue<IHL7XPN>() { return Ref<IHL7XPN>(new TDefaultXPN); }
template <>
Ref<IHL7XAD> FreshValue<IHL7XAD>() { return Ref<IHL7XAD>(new TDefaultXAD); }
template <>
Ref<IHL7XCN> FreshValue<IHL7XCN>() { return Ref<IHL7XCN>(new TDefaultXCN); }
template <>
Ref<IHL7CE> FreshValue<IHL7CE>() { return Ref<IHL7CE>(new TDefaultCE); }

}  // namespace

// ---- Common operations -----------------------------------------------------

template <class List, class Item>
void TGenericListAdapter<List, Item>::Delete(int32_t index) {
  // An empty routine means the owner does not offer the operation. The call below has no second
  // test, so it relies on RaiseError not returning.
  if (!ops_.remove) E_Factory()->RaiseError<EHL7FailedMethod>(this, "Not Supported");
  ops_.remove(index);
}

template <class List, class Item>
void TGenericListAdapter<List, Item>::Swap(int32_t a, int32_t b) {
  if (!ops_.exchange) E_Factory()->RaiseError<EHL7FailedMethod>(this, swapMessage_);
  ops_.exchange(a, b);
}

template <class List, class Item>
template <class Keep>
void TGenericListAdapter<List, Item>::DeleteFrom(Keep keep) {
  // Walks from the last item to the first, so a deletion never shifts an item still to be visited.
  // Keeping only b of a, b, c: index 2 goes, index 1 stays, index 0 goes. An ascending walk would
  // step over the item that moves into a freed place. If the owner offers no delete, the error
  // comes at the first unwanted item, and a list with nothing to drop passes without one.
  for (int32_t i = GetCount() - 1; i >= 0; --i) {
    if (!keep(GetItem(i).get())) Delete(i);
  }
}

// Writes into the item at index through the copy function; the item object itself is not replaced.
// The value should be an object of its own: if it is the field's one child, the fetch of index
// moves it as well, and the copy is from the item to itself.
template <class List, class Item>
void TListSortView<List, Item>::SetItem(int32_t index, IInterface* value) {
  Ref<Item> from = As<Item>(value);  // before the fetch: a wrong value writes nothing
  Ref<Item> to = list_->GetItem(index);
  copy_(from.get(), to.get());
}

// The first item must be copied out before the second is fetched. For Compare(0, 2), holding both
// fetched references would leave the two on item 2, and every pair would compare as equal. The
// direction is left to the order function.
template <class List, class Item>
int32_t TListSortView<List, Item>::Compare(int32_t a, int32_t b, bool descending) {
  Ref<Item> first = fresh_();
  copy_(list_->GetItem(a).get(), first.get());
  Ref<Item> second = list_->GetItem(b);
  return order_(first.get(), second.get(), descending);
}

template <class List, class Item>
TSortableListAdapter<List, Item>::TSortableListAdapter(IInterface* owner, THL7ListOps<Item> ops,
                                                       const char* swapMessage,
                                                       typename TListSortView<List, Item>::Copy copy,
                                                       typename TListSortView<List, Item>::Order order,
                                                       typename TListSortView<List, Item>::Fresh fresh)
    : TGenericListAdapter<List, Item>(owner, std::move(ops), swapMessage),
      sortView_(CreateAggregated<TListSortView<List, Item>>(static_cast<List*>(this))) {
  // Must run before the view is handed out: SetItem and Compare work entirely through the list and
  // the three functions given here.
  sortView_->Bind(this, copy, order, fresh);
}

// The adapter's own interfaces are tried first; only the sorting interface is answered with the
// aggregated view, which is a separate object from the list.
template <class List, class Item>
bool TSortableListAdapter<List, Item>::GetInterface(const TGUID& iid, void** obj) {
  if (TGenericListAdapter<List, Item>::GetInterface(iid, obj)) return true;
  if (iid == IHL7SortableList::IID) {
    *obj = static_cast<IHL7SortableList*>(sortView_);
    return true;
  }
  return false;
}

// The template bodies are in this source file, so each list type used from elsewhere needs its
// line here or the link fails. DeleteFrom is itself a template and is not covered by these lines:
// it is instantiated by its calls below, so new callers belong in this file.
template class TGenericListAdapter<IHL7XPNList, IHL7XPN>;
template class TGenericListAdapter<IHL7XADList, IHL7XAD>;
template class TGenericListAdapter<IHL7XTNList, IHL7XTN>;
template class TGenericListAdapter<IHL7CXList, IHL7CX>;
template class TGenericListAdapter<IHL7StringList, std::string>;
template class TGenericListAdapter<IHL7XCNList, IHL7XCN>;
template class TGenericListAdapter<IHL7CEList, IHL7CE>;
template class TGenericListAdapter<IHL7HDList, IHL7HD>;
// Only the types whose adapters derive from the sortable base are listed; telecom, identifier,
// text and designator adapters derive from the generic one.
template class TSortableListAdapter<IHL7XPNList, IHL7XPN>;
template class TSortableListAdapter<IHL7XADList, IHL7XAD>;
template class TSortableListAdapter<IHL7XCNList, IHL7XCN>;
template class TSortableListAdapter<IHL7CEList, IHL7CE>;
// The text codecs' sorting views (hl7/segments/textcodecs.h).
template class TListSortView<IHL7XCNList, IHL7XCN>;
template class TListSortView<IHL7CEList, IHL7CE>;
template class TListSortView<IHL7HDList, IHL7HD>;

// ---- Names -------------------------------------------------------------------

TGenericXPNListAdapter::TGenericXPNListAdapter(IInterface* owner, THL7ListOps<IHL7XPN> ops)
    : TSortableListAdapter(owner, std::move(ops), kSwapMessage, AssignXPN, CompareXPN, FreshValue<IHL7XPN>) {}

Ref<IHL7XPNList> TGenericXPNListAdapter::Create(IInterface* owner, THL7ListOps<IHL7XPN> ops) {
  return Ref<IHL7XPNList>(new TGenericXPNListAdapter(owner, std::move(ops)));
}

// A read that can write: when no item fits the kind, a new one with that kind's defaults is
// appended to the owner's field. The result is therefore an item to fill in, not a test of whether
// one exists.
Ref<IHL7XPN> TGenericXPNListAdapter::GetItemOfType(uint8_t kind) {
  const auto type = static_cast<TXPNType>(kind);
  Ref<IHL7XPN> item = FindItemOfKind(this, [&](IHL7XPN* x) { return TSpecificXPN::IsCompatibleXPN(x, type); });
  if (item) return item;
  return AppendDefault<IHL7XPNList, IHL7XPN>(this, Ref<TSpecificXPN>(new TSpecificXPN(type)), AssignXPN);
}

// Overwrites the first item of the kind, or the one just appended for it; further items of the
// same kind stay as they are.
void TGenericXPNListAdapter::SetItemOfType(uint8_t kind, IHL7XPN* value) {
  AssignXPN(value, GetItemOfType(kind).get());
}

void TGenericXPNListAdapter::RemoveUnassigned() { DeleteFrom(XPNIsAssigned); }

// ---- Addresses ---------------------------------------------------------------

TGenericXADListAdapter::TGenericXADListAdapter(IInterface* owner, THL7ListOps<IHL7XAD> ops)
    : TSortableListAdapter(owner, std::move(ops), kSwapMessage, AssignXAD, CompareXAD, FreshValue<IHL7XAD>) {}

Ref<IHL7XADList> TGenericXADListAdapter::Create(IInterface* owner, THL7ListOps<IHL7XAD> ops) {
  return Ref<IHL7XADList>(new TGenericXADListAdapter(owner, std::move(ops)));
}

Ref<IHL7XAD> TGenericXADListAdapter::GetItemOfType(uint8_t kind) {
  const auto type = static_cast<TXADType>(kind);
  Ref<IHL7XAD> item = FindItemOfKind(this, [&](IHL7XAD* x) { return TSpecificXAD::IsCompatibleXAD(x, type); });
  if (item) return item;
  // Any existing first address stands in for a missing primary one. With a single address of
  // another kind, asking for primary returns item 0, while asking for a third kind appends item 1.
  if (type == xadPrimary && GetCount() > 0) return GetItem(0);
  return AppendDefault<IHL7XADList, IHL7XAD>(this, Ref<TSpecificXAD>(new TSpecificXAD(type)), AssignXAD);
}

void TGenericXADListAdapter::SetItemOfType(uint8_t kind, IHL7XAD* value) {
  AssignXAD(value, GetItemOfType(kind).get());
}

void TGenericXADListAdapter::RemoveUnassigned() { DeleteFrom(XADIsAssigned); }

// ---- Telecom numbers ---------------------------------------------------------

TGenericXTNListAdapter::TGenericXTNListAdapter(IInterface* owner, THL7ListOps<IHL7XTN> ops)
    : TGenericListAdapter(owner, std::move(ops), kSwapMessage) {}

Ref<IHL7XTNList> TGenericXTNListAdapter::Create(IInterface* owner, THL7ListOps<IHL7XTN> ops) {
  return Ref<IHL7XTNList>(new TGenericXTNListAdapter(owner, std::move(ops)));
}

void TGenericXTNListAdapter::SetItem(int32_t index, IHL7XTN* value) { AssignXTN(value, GetItem(index).get()); }

Ref<IHL7XTN> TGenericXTNListAdapter::GetItemOfType(uint8_t kind) {
  const auto type = static_cast<TXTNType>(kind);
  Ref<IHL7XTN> item = FindItemOfKind(this, [&](IHL7XTN* x) { return TDefaultXTN::IsCompatibleXTN(x, type); });
  if (item) return item;
  return AppendDefault<IHL7XTNList, IHL7XTN>(this, Ref<TDefaultXTN>(new TDefaultXTN(type)), AssignXTN);
}

void TGenericXTNListAdapter::SetItemOfType(uint8_t kind, IHL7XTN* value) {
  AssignXTN(value, GetItemOfType(kind).get());
}

void TGenericXTNListAdapter::RemoveUnassigned() {
  DeleteFrom([](IHL7XTN* x) {
    // An assigned item with a full number but neither a phone number nor an email address is
    // dropped too, whatever else it holds. One with an empty full number needs only to be
    // assigned.
    return XTNIsAssigned(x) &&
           (x->GetFullNumber().empty() || !x->GetPhoneNumber().empty() || !x->GetEmailAddress().empty());
  });
}

// Asks without writing, unlike GetItemOfType, which appends when nothing fits.
bool TGenericXTNListAdapter::HasItemOfType(uint8_t kind) {
  const auto type = static_cast<TXTNType>(kind);
  for (int32_t i = 0, n = GetCount(); i < n; ++i) {
    if (TDefaultXTN::IsCompatibleXTN(GetItem(i).get(), type)) return true;
  }
  return false;
}

// ---- Identifiers -------------------------------------------------------------

TGenericCXListAdapter::TGenericCXListAdapter(IInterface* owner, THL7ListOps<IHL7CX> ops)
    : TGenericListAdapter(owner, std::move(ops), kSwapMessage) {}

Ref<IHL7CXList> TGenericCXListAdapter::Create(IInterface* owner, THL7ListOps<IHL7CX> ops) {
  return Ref<IHL7CXList>(new TGenericCXListAdapter(owner, std::move(ops)));
}

void TGenericCXListAdapter::DeleteItemsOfType(uint8_t kind) {
  const auto type = static_cast<TCXType>(kind);
  // DeleteFrom takes the condition for keeping, hence the negation. All items of the kind go, not
  // just the first.
  DeleteFrom([&](IHL7CX* x) { return !TSpecificCX::IsCompatibleCX(x, type); });
}

Ref<IHL7CX> TGenericCXListAdapter::GetItemOfType(uint8_t kind) {
  const auto type = static_cast<TCXType>(kind);
  Ref<IHL7CX> item = FindItemOfKind(this, [&](IHL7CX* x) { return TSpecificCX::IsCompatibleCX(x, type); });
  if (item) return item;
  return AppendDefault<IHL7CXList, IHL7CX>(this, Ref<TSpecificCX>(new TSpecificCX(type)), AssignCX);
}

void TGenericCXListAdapter::SetItemOfType(uint8_t kind, IHL7CX* value) { AssignCX(value, GetItemOfType(kind).get()); }

// The test here is validity, so an identifier that is filled in but fails CXIsValid is removed as
// well.
void TGenericCXListAdapter::RemoveUnassigned() { DeleteFrom(CXIsValid); }

// Picks one identifier by rank, not by position: a cxProviderNumber item first, then a cxQuendrix
// item whose text passes IsProviderIdentifier, then one that passes IsValidLocalProviderID. With a
// local match at 0 and a provider-style match at 1, item 1 is chosen; a cxProviderNumber item at 2
// would beat both. On false, id is empty and kind is cxNone.
bool TGenericCXListAdapter::GetProviderID(std::string& id, uint8_t& kind) {
  id.clear();
  kind = cxNone;
  int32_t provider = -1, maker = -1, local = -1;
  for (int32_t i = 0, n = GetCount(); i < n; ++i) {
    Ref<IHL7CX> item = GetItem(i);
    const std::string text = item->GetIDNumber();
    if (TSpecificCX::IsCompatibleCX(item.get(), cxProviderNumber)) {
      provider = i;
      // Nothing ranks higher, so the walk can stop. The two lower ranks have no such exit, and the
      // last match of each is the one remembered.
      break;
    }
    if (TSpecificCX::IsCompatibleCX(item.get(), cxQuendrix)) {
      if (IsProviderIdentifier(text)) maker = i;
      if (IsValidLocalProviderID(text)) local = i;
    }
  }
  int32_t found = -1;
  if (provider >= 0) {
    found = provider, kind = cxProviderNumber;
  } else if (maker >= 0) {
    found = maker, kind = cxQuendrix;
  } else if (local >= 0) {
    // Both lower ranks report the same kind, so the caller cannot tell from it which test the text
    // passed.
    found = local, kind = cxQuendrix;
  }
  if (found < 0) return false;
  // The walk has moved the child object on, so the chosen index is fetched again.
  id = GetItem(found)->GetIDNumber();
  return true;
}

// ---- Texts -------------------------------------------------------------------

TGenericStringListAdapter::TGenericStringListAdapter(IInterface* owner, THL7ListOps<std::string> ops)
    : TGenericListAdapter(owner, std::move(ops), kSwapMessage) {}

Ref<IHL7StringList> TGenericStringListAdapter::Create(IInterface* owner, THL7ListOps<std::string> ops) {
  return Ref<IHL7StringList>(new TGenericStringListAdapter(owner, std::move(ops)));
}

// ---- Persons, codes, designators -----------------------------------------------

TGenericXCNListAdapter::TGenericXCNListAdapter(IInterface* owner, THL7ListOps<IHL7XCN> ops)
    : TSortableListAdapter(owner, std::move(ops), kSwapMessage, AssignXCN, CompareXCN, FreshValue<IHL7XCN>) {}

Ref<IHL7XCNList> TGenericXCNListAdapter::Create(IInterface* owner, THL7ListOps<IHL7XCN> ops) {
  return Ref<IHL7XCNList>(new TGenericXCNListAdapter(owner, std::move(ops)));
}

void TGenericXCNListAdapter::RemoveUnassigned() { DeleteFrom(XCNIsAssigned); }

TGenericCEListAdapter::TGenericCEListAdapter(IInterface* owner, THL7ListOps<IHL7CE> ops)
    : TSortableListAdapter(owner, std::move(ops), kCESwapMessage, AssignCE, CompareCE, FreshValue<IHL7CE>) {}

Ref<IHL7CEList> TGenericCEListAdapter::Create(IInterface* owner, THL7ListOps<IHL7CE> ops) {
  return Ref<IHL7CEList>(new TGenericCEListAdapter(owner, std::move(ops)));
}

// The count is taken before the write, since it is both the place of the new item and the returned
// index: adding to a list of three writes and returns 3.
int32_t TGenericCEListAdapter::Add(IHL7CE* value) {
  const int32_t n = GetCount();
  AssignCE(value, GetItem(n).get());
  return n;
}

TGenericHDListAdapter::TGenericHDListAdapter(IInterface* owner, THL7ListOps<IHL7HD> ops)
    : TGenericListAdapter(owner, std::move(ops), kSwapMessage) {}

Ref<IHL7HDList> TGenericHDListAdapter::Create(IInterface* owner, THL7ListOps<IHL7HD> ops) {
  return Ref<IHL7HDList>(new TGenericHDListAdapter(owner, std::move(ops)));
}

// Works as the CE list's Add does, with the designator copy.
int32_t TGenericHDListAdapter::Add(IHL7HD* value) {
  const int32_t n = GetCount();
  AssignHD(value, GetItem(n).get());
  return n;
}

void TGenericHDListAdapter::RemoveUnassigned() { DeleteFrom(HDIsAssigned); }
