#include "framework/core/interfacemap.h"

#include <utility>

TInterfaceMap::TInterfaceMap() {
  names_.SetSorted(false);
  names_.SetDuplicates(dupAccept);
  names_.SetCaseSensitive(false);
}

int32_t TInterfaceMap::Add(const std::string& name, IInterface* intf) {
  items_.reserve(items_.size() + 1);  // so that the two lists cannot part on a failed growth
  const int32_t index = names_.Add(UpperCase(name));
  items_.emplace_back(intf);
  return index;
}

Ref<IInterface> TInterfaceMap::Find(const std::string& name) const {
  const int32_t index = IndexOf(name);
  return index < 0 ? Ref<IInterface>() : items_[index];
}

bool TInterfaceMap::Extract(const std::string& name, Ref<IInterface>& intf) {
  const int32_t index = IndexOf(name);
  if (index < 0) {
    intf = nullptr;
    return false;
  }
  intf = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  names_.Delete(index);
  return true;
}

void TInterfaceMap::Delete(int32_t index) {
  names_.Strings(index);  // the index check, before anything changes
  Ref<IInterface> gone = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  names_.Delete(index);
}

void TInterfaceMap::Clear() {
  // Released after the map is empty: a released object may look at the map.
  std::vector<Ref<IInterface>> gone;
  gone.swap(items_);
  names_.Clear();
}

std::string TInterfaceMap::GetNamePart(int32_t index) const { return names_.Names(index); }

Ref<IInterface> TInterfaceMap::GetItem(int32_t index) const {
  names_.Strings(index);
  return items_[index];
}

void TInterfaceMap::Replace(int32_t index, const std::string& name, IInterface* intf) {
  names_.Put(index, name);
  Ref<IInterface> old = std::exchange(items_[index], Ref<IInterface>(intf));
}
