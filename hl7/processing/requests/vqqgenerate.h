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
  // or no number; 0 without an RDF.
  int32_t TotalFieldWidth();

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
