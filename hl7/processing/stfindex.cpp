/*
 * Entries sit in one growing vector, and three lookups refer to them by position: upper-cased
 * name, exact name in sorted order, and segment. Dropping a segment marks its entries dead and
 * takes them out of the lookups without moving the others, so the remaining positions stay valid.
 * Only compaction renumbers, by rebuilding everything through Add.
 */
#include "hl7/processing/stfindex.h"

#include <algorithm>
#include <cassert>

#include "platform/sysutils.h"

namespace {

// The position must be present, since erasing end() is undefined. The rest keep their order, so
// front() stays the earliest entry.
void Erase(std::vector<size_t>& positions, size_t at) {
  positions.erase(std::find(positions.begin(), positions.end(), at));
}

}  // namespace

void TSTFIndex::Clear() {
  entries_.clear();
  dead_ = 0;
  byName_.clear();
  ordered_.clear();
  bySegment_.clear();
}

void TSTFIndex::Add(const std::string& name, int32_t segment) {
  const size_t at = entries_.size();
  entries_.push_back({name, segment, true});
  byName_[UpperCase(name)].push_back(at);  // positions only grow: the list stays ascending
  ordered_.emplace(name, at);
  bySegment_[segment].push_back(at);
}

void TSTFIndex::DropSegment(int32_t segment) {
  const auto found = bySegment_.find(segment);
  if (found == bySegment_.end()) return;
  for (size_t at : found->second) {
    TEntry& entry = entries_[at];
    assert(entry.Live && entry.Segment == segment);
    entry.Live = false;
    ++dead_;
    const auto named = byName_.find(UpperCase(entry.Name));
    Erase(named->second, at);
    // FindSegment calls front() on any list it finds, so an emptied one must not stay in the map.
    if (named->second.empty()) byName_.erase(named);
    for (auto [it, end] = ordered_.equal_range(entry.Name); it != end; ++it)
      if (it->second == at) {
        // The erase invalidates the iterator, so the loop has to end here.
        ordered_.erase(it);
        break;
      }
  }
  bySegment_.erase(found);
  // With 4 entries, 2 dead do not compact (4 > 4 fails) but 3 do (6 > 4). This comes after the
  // erase above because Compact clears bySegment_ and would invalidate found.
  if (dead_ * 2 > entries_.size()) Compact();
}

int32_t TSTFIndex::FindSegment(const std::string& name) const {
  const auto found = byName_.find(UpperCase(name));
  return found == byName_.end() ? -1 : entries_[found->second.front()].Segment;
}

int32_t TSTFIndex::FindOtherWithPrefix(const std::string& prefix, int32_t except) const {
  // Names sharing a prefix are adjacent in the sorted map, so the scan stops at the first that
  // differs.
  for (auto it = ordered_.lower_bound(prefix); it != ordered_.end() && it->first.compare(0, prefix.size(), prefix) == 0;
       ++it) {
    const int32_t segment = entries_[it->second].Segment;
    if (segment != except) return segment;
  }
  return -1;
}

std::vector<std::string> TSTFIndex::Names() const {
  std::vector<std::string> names;
  names.reserve(Size());
  for (const TEntry& entry : entries_)
    if (entry.Live) names.push_back(entry.Name);
  return names;
}

void TSTFIndex::Compact() {
  std::vector<TEntry> live;
  live.reserve(Size());
  for (TEntry& entry : entries_)
    if (entry.Live) live.push_back(std::move(entry));
  // The survivors are already moved out. Clearing first makes Add number them from 0, and their
  // kept order leaves the same entry first for each name.
  Clear();
  for (TEntry& entry : live) Add(entry.Name, entry.Segment);
}
