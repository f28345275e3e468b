/*
 * Keeps integers in insertion order, duplicates included; access by index passes CheckIndex, which
 * throws before anything changes.
 */
#include "framework/core/integerlist.h"

#include <algorithm>

#include "platform/sysutils.h"

int32_t TIntegerList::Add(int32_t value) {
  items_.push_back(value);
  return Count() - 1;
}

int32_t TIntegerList::IndexOf(int32_t value) const {
  // A linear search that stops at the first match: in 5, 7, 7 the value 7 gives 1.
  const auto it = std::find(items_.begin(), items_.end(), value);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void TIntegerList::CheckIndex(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

int32_t TIntegerList::GetItem(int32_t index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

void TIntegerList::SetItem(int32_t index, int32_t value) {
  CheckIndex(index);
  items_[static_cast<size_t>(index)] = value;
}

void TIntegerList::Delete(int32_t index) {
  CheckIndex(index);
  // Later items move down by one, so indexes held past this point become stale.
  items_.erase(items_.begin() + index);
}
