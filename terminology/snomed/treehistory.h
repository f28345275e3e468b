#pragma once
// The browse history of the terminology windows: the tree roots a window
// showed, oldest first, at most 20, with a position that Back and Next move
// through. The pickers hold each root once; the explorer's history
// (TBrowseHistory) appends a root shown again as a new entry.
//
//   TSMBrowseHistory history;
//   history.Add(result);                 // a root already held changes nothing
//   if (history.CanGoBack()) root = history.GoBack();
//   history.ResetToEnd();                // one past the last: Back gives the last
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "platform/interface.h"
#include "terminology/snomed/icdobjects.h"
#include "terminology/snomed/smtypes.h"

template <class T>
class TTreeBrowseHistory {
 public:
  static constexpr int32_t kMaxCount = 20;

  // repeats: Add appends an item already held once more.
  explicit TTreeBrowseHistory(bool repeats = false) : repeats_(repeats) {}

  // Appends item unless the same object is already held (and repeats are
  // off); the oldest go while more than kMaxCount are held; the position
  // moves to the last.
  void Add(const Ref<T>& item) {
    if (!item) return;
    if (!repeats_ && std::find(items_.begin(), items_.end(), item) != items_.end()) return;
    items_.push_back(item);
    while (Count() > kMaxCount) items_.erase(items_.begin());
    index_ = Count() - 1;
  }
  void ResetToEnd() { index_ = Count(); }
  bool CanGoBack() const { return index_ > 0; }
  bool CanGoNext() const { return index_ < Count() - 1; }
  // EListError when there is no earlier (later) item: the actions that call
  // them are disabled then.
  Ref<T> GoBack() {
    if (!CanGoBack()) throw EListError("List index out of bounds (" + std::to_string(index_ - 1) + ")");
    return items_[static_cast<size_t>(--index_)];
  }
  Ref<T> GoNext() {
    if (!CanGoNext()) throw EListError("List index out of bounds (" + std::to_string(index_ + 1) + ")");
    return items_[static_cast<size_t>(++index_)];
  }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  int32_t Index() const { return index_; }
  const Ref<T>& Item(int32_t index) const { return items_.at(static_cast<size_t>(index)); }

 private:
  const bool repeats_;
  std::vector<Ref<T>> items_;
  int32_t index_ = -1;
};

using TSMBrowseHistory = TTreeBrowseHistory<ISMTreeData>;
using TICDBrowsehistory = TTreeBrowseHistory<IICDTreeData>;

// The explorer's history: every root shown is a new entry.
class TBrowseHistory : public TTreeBrowseHistory<ISMTreeData> {
 public:
  TBrowseHistory() : TTreeBrowseHistory<ISMTreeData>(true) {}
};
