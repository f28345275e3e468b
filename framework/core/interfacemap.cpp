#include "framework/core/interfacemap.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace {

// The slot of table holding an index whose name is SameText to name, or the
// empty slot where such an index would go. table's size is a power of two
// and some of its slots are empty.
size_t Probe(const std::vector<int32_t>& table, const TStringList& names, std::string_view name) {
  const size_t mask = table.size() - 1;
  size_t slot = TSameTextHash()(name) & mask;
  while (table[slot] >= 0 && !TSameTextEqual()(names.Strings(table[slot]), name)) slot = (slot + 1) & mask;
  return slot;
}

}  // namespace

TInterfaceMap::TInterfaceMap() {
  names_.SetSorted(false);
  names_.SetDuplicates(dupAccept);
  names_.SetCaseSensitive(false);
}

size_t TInterfaceMap::SlotOf(const std::string& name) const { return Probe(slots_, names_, name); }

void TInterfaceMap::IndexEntry(int32_t index) {
  const size_t slot = SlotOf(names_.Strings(index));
  if (slots_[slot] == kEmpty) slots_[slot] = index;  // an earlier entry of the name stays first
}

void TInterfaceMap::Rehash(size_t slotCount) {
  assert((slotCount & (slotCount - 1)) == 0 && slotCount > static_cast<size_t>(Count()));
  std::vector<int32_t> table(slotCount, kEmpty);
  for (int32_t i = 0; i < Count(); ++i) {
    const size_t slot = Probe(table, names_, names_.Strings(i));
    if (table[slot] == kEmpty) table[slot] = i;
  }
  slots_.swap(table);
}

void TInterfaceMap::Reindex() {
  if (slots_.empty()) return;
  std::fill(slots_.begin(), slots_.end(), kEmpty);
  for (int32_t i = 0; i < Count(); ++i) IndexEntry(i);
}

int32_t TInterfaceMap::IndexOf(const std::string& name) const {
  if (slots_.empty()) return names_.IndexOf(name);
  return slots_[SlotOf(name)];
}

int32_t TInterfaceMap::Add(const std::string& name, IInterface* intf) {
  // Everything that allocates comes before anything changes, so that a
  // failed growth cannot part the lists. The room doubles, so that adding
  // stays linear overall.
  if (items_.size() == items_.capacity()) items_.reserve(items_.empty() ? 8 : items_.size() * 2);
  const size_t needed = static_cast<size_t>(Count()) + 1;
  if (slots_.empty() ? needed >= static_cast<size_t>(kIndexFrom) : needed * 2 > slots_.size())
    Rehash(std::max<size_t>(64, slots_.size() * 2));
  const int32_t index = names_.Add(UpperCase(name));
  assert(index == static_cast<int32_t>(items_.size()));
  items_.emplace_back(intf);
  if (!slots_.empty()) IndexEntry(index);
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
  Reindex();
  return true;
}

void TInterfaceMap::Delete(int32_t index) {
  names_.Strings(index);  // the index check, before anything changes
  Ref<IInterface> gone = std::move(items_[index]);
  items_.erase(items_.begin() + index);
  names_.Delete(index);
  Reindex();
}

void TInterfaceMap::Clear() {
  // Released after the map is empty: a released object may look at the map.
  std::vector<Ref<IInterface>> gone;
  gone.swap(items_);
  names_.Clear();
  std::vector<int32_t>().swap(slots_);
}

std::string TInterfaceMap::GetNamePart(int32_t index) const { return names_.Names(index); }

Ref<IInterface> TInterfaceMap::GetItem(int32_t index) const {
  names_.Strings(index);
  return items_[index];
}

void TInterfaceMap::Replace(int32_t index, const std::string& name, IInterface* intf) {
  names_.Put(index, name);
  Reindex();
  Ref<IInterface> old = std::exchange(items_[index], Ref<IInterface>(intf));
}
