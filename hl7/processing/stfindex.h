#pragma once
// The staff cache's index: for each identifier of each cached record, the
// name it is found by (a normalised provider number or a local id) and the
// store segment of the record. Replacing a
// record costs the entries of that record, not a pass over the index: a
// dropped segment's entries are marked dead and the index is compacted once
// half of it is dead.
//
//   TSTFIndex index;
//   index.Add("049871AX", 1);
//   int32_t segment = index.FindSegment("049871ax");   // 1
//   index.DropSegment(1);                              // before re-adding it
//
// Not thread-safe: the cache calls it under its lock.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

class TSTFIndex {
 public:
  void Clear();
  // An entry for segment, after every other; the first live entry of a name
  // (compared without case) is the one FindSegment answers.
  void Add(const std::string& name, int32_t segment);
  // Every entry of segment gone.
  void DropSegment(int32_t segment);
  // The segment of the first live entry of name, -1 for none.
  int32_t FindSegment(const std::string& name) const;
  // The segment of a live entry whose name starts with prefix (with case),
  // other than except; -1 for none.
  int32_t FindOtherWithPrefix(const std::string& prefix, int32_t except) const;
  // The names of the live entries, in index order.
  std::vector<std::string> Names() const;
  size_t Size() const { return entries_.size() - dead_; }

 private:
  struct TEntry {
    std::string Name;
    int32_t Segment;
    bool Live;
  };
  void Compact();

  std::vector<TEntry> entries_;
  size_t dead_ = 0;
  // Upper-cased name to the positions of its live entries, ascending.
  std::unordered_map<std::string, std::vector<size_t>> byName_;
  // Exact name to a live position, for the prefix search.
  std::multimap<std::string, size_t> ordered_;
  // Segment to the positions of its live entries.
  std::unordered_map<int32_t, std::vector<size_t>> bySegment_;
};
