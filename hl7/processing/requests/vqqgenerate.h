#pragma once
// TdmVQQ: virtual-table queries (VQQ^Q01) for the terminology server, a
// LOINC search by text and a coded-element search, sent as a batch; the
// reply is a tabular response whose RDF and RDT segments it finds.
// SortCodedValueList: coded values put in their own order.
//
//   TdmVQQ vqq(nullptr);
//   vqq.BuildLOINCSearch("glucose", 500);
//   std::string reply;
//   vqq.Execute(0, "DEFAULT", reply);
//   for (int32_t i = vqq.FirstRDTIndex(); i >= 0 && i <= vqq.LastRDTIndex(); ++i) ...
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "hl7/processing/requests/hl7combo.h"
#include "hl7/typed/gen/coded.h"
#include "platform/classes.h"
#include "platform/interface.h"

// The coded values' ordering: a negative, zero or positive number as this
// value sorts before, with or after other.
struct IebComparable : IInterface {
  static constexpr TGUID IID = MakeGUID("{DB1FD056-0E0D-4185-926C-C478C2B5536E}");
  using Parent = IInterface;
  virtual int32_t CompareTo(IInterface* other) = 0;
};

class TdmVQQ : public THL7Combo {
 public:
  explicit TdmVQQ(TComponent* owner);

  // The message emptied and the three indexes -1.
  void Clear() override;
  // The inherited reply check, then the RDF and RDT segments found.
  void CheckResponse() override;

  // VTQ "LOINC_SEARCH": the text, the row limit.
  void BuildLOINCSearch(const std::string& searchText, int32_t maximumRows);
  // VTQ "CE_SEARCH": the code's identifier, text and coding system, the row limit.
  void BuildCESearch(IHL7CE* code, int32_t maximumRows);

  // The reply's RDF-2 column widths added up, 15 for a width that is empty
  // or no number; 0 without an RDF. Raises EHL7Exception for a negative width.
  int64_t TotalFieldWidth();

  int32_t RDFIndex() const { return rdfIndex_; }
  int32_t FirstRDTIndex() const { return firstRDTIndex_; }
  int32_t LastRDTIndex() const { return lastRDTIndex_; }

 private:
  void BuildQuery(const std::string& queryName, const std::vector<std::string>& criteria);

  int32_t rdfIndex_ = -1;
  int32_t firstRDTIndex_ = -1;
  int32_t lastRDTIndex_ = -1;
};

// Sorts list in place, ascending by the items' IebComparable, by the
// classic quicksort (the middle item as pivot; not stable); fewer than two
// items are left alone. An item without IebComparable raises EIntfCastError
// before anything moves.
void SortCodedValueList(IInterfaceList& list);

namespace vqq_detail {
// The classic partition steps; the smaller part is sorted by recursion and
// the larger by the loop, so the depth stays below log2 of the count
// whatever the order (which part goes first does not change the result).
template <class T, class Compare>
void QuickSort(std::vector<T>& items, int32_t left, int32_t right, Compare& compare) {
  while (left < right) {
    int32_t i = left;
    int32_t j = right;
    int32_t pivot = static_cast<int32_t>((static_cast<uint32_t>(left) + static_cast<uint32_t>(right)) >> 1);
    do {
      while (compare(items[i], items[pivot]) < 0) ++i;
      while (compare(items[j], items[pivot]) > 0) --j;
      if (i <= j) {
        if (i != j) std::swap(items[i], items[j]);
        if (pivot == i)
          pivot = j;
        else if (pivot == j)
          pivot = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (j - left < right - i) {
      if (left < j) QuickSort(items, left, j, compare);
      left = i;
    } else {
      if (i < right) QuickSort(items, i, right, compare);
      right = j;
    }
  }
}
}  // namespace vqq_detail

// SortCodedValueList's steps over the caller's own items, compare(a, b)
// answering as a's CompareTo(b) would: the same answers give the same
// order. For callers that read each item's sort key once rather than
// asking its interface at every comparison.
template <class T, class Compare>
void SortLikeCodedValues(std::vector<T>& items, Compare compare) {
  if (items.size() < 2) return;
  vqq_detail::QuickSort(items, 0, static_cast<int32_t>(items.size()) - 1, compare);
}
