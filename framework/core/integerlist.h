#pragma once
// A list of 32-bit integers.
#include <cstdint>
#include <vector>

#include "platform/interface.h"

class TIntegerList : public TObject {
 public:
  // The new index.
  int32_t Add(int32_t value);
  // -1 when absent.
  int32_t IndexOf(int32_t value) const;
  // Raise EListError "List index out of bounds (<index>)".
  int32_t GetItem(int32_t index) const;
  void SetItem(int32_t index, int32_t value);

  // The list part.
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  void Delete(int32_t index);
  void Clear() { items_.clear(); }

 private:
  void CheckIndex(int32_t index) const;
  std::vector<int32_t> items_;
};
