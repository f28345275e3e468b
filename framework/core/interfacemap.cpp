#include "framework/core/interfacemap.h"

#include <cassert>
#include <utility>

TInterfaceMap::TInterfaceMap() {
  names_.SetSorted(false);
  names_.SetDuplicates(dupAccept);
  names_.SetCaseSensitive(false);
}

void TInterfaceMap::BuildIndex() {
  // Built aside and swapped in: a failed build leaves the map unindexed and whole.
  std::unordered_map<std::string, int32_t, TSameTextHash, TSameTextEqual> first;
  first.reserve(static_cast<size_t>(Count()) * 2);
  for (int32_t i = 0; i < Count(); ++i) first.try_emplace(names_.Strings(i), i);
  first_.swap(first);
  indexed_ = true;
}

int32_t TInterfaceMap::IndexOf(const std::string& name) const {
  if (!indexed_) return names_.IndexOf(name);
  const auto it = first_.find(name);
  return it == first_.end() ? -1 : it->second;
}

int32_t TInterfaceMap::Add(const std::string& name, IInterface* intf) {
  // Both lists get room before anything is added, so that a failed growth
  // cannot part them; the room doubles, so that adding stays linear overall.
  if (items_.size() == items_.capacity()) items_.reserve(items_.empty() ? 8 : items_.size() * 2);
  if (!indexed_ && Count() + 1 >= kIndexFrom) BuildIndex();
  const std::string stored = UpperCase(name);
  bool indexedHere = false;
  if (indexed_) indexedHere = first_.try_emplace(stored, Count()).second;
  int32_t index;
  try {
    index = names_.Add(stored);
  } catch (...) {
    if (indexedHere) first_.erase(stored);
    throw;
  }
  assert(index == static_cast<int32_t>(items_.size()));
  items_.emplace_back(intf);
  return index;
}

Ref<IInterface> TInterfaceMap::Find(const std::string& name) const {
  const int32_t index = IndexOf(name);
  return index < 0 ? Ref<IInterface>() : items_[index];
}

void TInterfaceMap::Unindex(int32_t index, const std::string& name, bool shifted) {
  if (!indexed_) return;
  if (shifted)
    for (auto& entry : first_)
      if (entry.second > index) --entry.second;
  const auto it = first_.find(name);
  assert(it != first_.end());
  if (it->second != index) return;  // a later entry of the name went
  // The name's next entry, now at or after index when the entry went, after
  // index when it is being replaced.
  for (int32_t i = shifted ? index : index + 1; i < Count(); ++i)
    if (SameText(names_.Strings(i), name)) {
      it->second = i;
      return;
    }
  first_.erase(it);
}

bool TInterfaceMap::Extract(const std::string& name, Ref<IInterface>& intf) {
  const int32_t index = IndexOf(name);
  if (index < 0) {
    intf = nullptr;
    return false;
  }
  const std::string gone = names_.Strings(index);
  intf = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  names_.Delete(index);
  Unindex(index, gone, true);
  return true;
}

void TInterfaceMap::Delete(int32_t index) {
  const std::string gone = names_.Strings(index);  // the index check, before anything changes
  Ref<IInterface> released = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  names_.Delete(index);
  Unindex(index, gone, true);
}

void TInterfaceMap::Clear() {
  // Released after the map is empty: a released object may look at the map.
  std::vector<Ref<IInterface>> gone;
  gone.swap(items_);
  names_.Clear();
  first_.clear();
  indexed_ = false;
}

std::string TInterfaceMap::GetNamePart(int32_t index) const { return names_.Names(index); }

Ref<IInterface> TInterfaceMap::GetItem(int32_t index) const {
  names_.Strings(index);
  return items_[index];
}

void TInterfaceMap::Replace(int32_t index, const std::string& name, IInterface* intf) {
  const std::string old = names_.Strings(index);  // the index check, before anything changes
  bool indexedHere = false;
  if (indexed_) indexedHere = first_.try_emplace(name, index).second;
  try {
    names_.Put(index, name);
  } catch (...) {
    if (indexedHere) first_.erase(name);
    throw;
  }
  if (indexed_ && !SameText(old, name)) {
    Unindex(index, old, false);
    int32_t& first = first_.find(name)->second;
    if (first > index) first = index;
  }
  Ref<IInterface> released = std::exchange(items_[index], Ref<IInterface>(intf));
}
