/*
 * Keeps staff segments in the order added, beside a sorted table of keys that point to them by
 * position. Adding a segment enters its primary key and its first valid identifier of each of two
 * kinds. Lookups normalise the key asked for and search the table by halves. Deleting or
 * overwriting a segment rebuilds the whole table, because positions or identifiers may have
 * changed.
 */
#include "hl7/processing/stflist.h"

#include <algorithm>

#include "framework/core/exceptions.h"
#include "hl7/core/identifiers.h"
#include "hl7/processing/provideridentity.h"
#include "platform/classes.h"
#include "platform/sysutils.h"

namespace {

// Insertion and lookup must both use this caseless order, or the binary search would miss keys
// that are there.
bool KeyBefore(const std::pair<std::string, int32_t>& entry, const std::string& key) {
  return CompareText(entry.first, key) < 0;
}

std::string Normalized(const std::string& text) {
  bool valid = false;
  std::string out;
  NormalizeProviderNumber(text, valid, out);
  return out;
}

// The first valid identifier of kind in list, found by reading alone:
// asking the list for its item of a kind would append one when none is
// there, and dropping the invalid ones would change the caller's message.
std::string FirstOfKind(IHL7CXList* list, uint8_t kind) {
  for (int32_t i = 0, n = list->GetCount(); i < n; ++i) {
    Ref<IHL7CX> cx = list->GetItem(i);
    if (GetCXType(cx.get()) == kind && CXIsValid(cx.get())) return cx->GetIDNumber();
  }
  return {};
}

}  // namespace

void TSTFList::CheckIndex(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(items_.size()))
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

Ref<ISTF> TSTFList::GetItem(int32_t index) {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

void TSTFList::AddKey(const std::string& key, int32_t position) {
  auto at = std::lower_bound(keys_.begin(), keys_.end(), key, KeyBefore);
  // The first holder of a key keeps it. If positions 0 and 2 share one, IndexOf answers 0; after
  // Delete(0) the rebuild gives it to the other segment, now at 1.
  if (at != keys_.end() && CompareText(at->first, key) == 0) return;
  keys_.insert(at, {key, position});
}

// The primary key as it is; the identifiers normalised, as IndexOf
// normalises what it is asked for.
void TSTFList::IndexKeys(int32_t position) {
  ISTF* item = items_[static_cast<size_t>(position)].get();
  AddKey(item->GetPrimary_Key_Value_STF()->GetIdentifier(), position);
  Ref<IHL7CXList> ids = item->GetStaff_ID_Code_List();
  for (const uint8_t kind : {uint8_t(cxQuendrix), uint8_t(cxProviderNumber)}) {
    const std::string id = FirstOfKind(ids.get(), kind);
    if (!id.empty()) AddKey(Normalized(id), position);
  }
}

void TSTFList::Add(ISTF* item) {
  if (!item) E_Factory()->RaiseError<EHL7FailedMethod>(this, "TSTFList.Add needs a staff segment");
  items_.emplace_back(item);
  // The segment has to be in items_ already, as IndexKeys reads it back by position.
  IndexKeys(static_cast<int32_t>(items_.size()) - 1);
}

// Going upwards from 0 lets the lowest position win a shared key, as it does when segments are
// added one by one.
void TSTFList::Reindex() {
  keys_.clear();
  for (int32_t i = 0; i < Count(); ++i) IndexKeys(i);
}

void TSTFList::Delete(int32_t index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
  // Every segment behind the deleted one has moved down by one, so the stored positions no longer
  // fit.
  Reindex();
}

int32_t TSTFList::IndexOf(const std::string& key) {
  const std::string normal = Normalized(key);
  auto at = std::lower_bound(keys_.begin(), keys_.end(), normal, KeyBefore);
  // lower_bound gives the first key not below the one sought, which may be a different key or the
  // end, hence both tests.
  return at != keys_.end() && CompareText(at->first, normal) == 0 ? at->second : -1;
}

// An empty result means either that no segment has the key or that the one found has no valid
// identifier of this kind.
std::string TSTFList::IdentifierOfKind(const std::string& key, uint8_t kind) {
  const int32_t at = IndexOf(key);
  if (at < 0) return {};
  return FirstOfKind(items_[static_cast<size_t>(at)]->GetStaff_ID_Code_List().get(), kind);
}

std::string TSTFList::GetProviderNumber(const std::string& key) { return IdentifierOfKind(key, cxProviderNumber); }
std::string TSTFList::GetQuendrixID(const std::string& key) { return IdentifierOfKind(key, cxQuendrix); }

void TSTFList::AssignItem(int32_t index, ISTF* source) {
  CheckIndex(index);
  AssignSTF(source, items_[static_cast<size_t>(index)].get());
  // The overwritten segment may have given up a key that a later one also carries; only a full
  // rebuild hands it on.
  Reindex();
}
