/*
 * Builds virtual-table queries as a six-segment batch, locates the table in the reply and sorts
 * lists of coded values. Both searches go through BuildQuery, which clears the previous state;
 * after the exchange CheckResponse records where RDF and the RDT rows lie, and TotalFieldWidth
 * relies on that index. The sort is separate and works on any list whose items can be compared.
 */
#include "hl7/processing/requests/vqqgenerate.h"

#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/core/hl7reg.h"
#include "hl7/processing/segmentwriting.h"
#include "hl7/typed/gen/composite.h"
#include "hl7/typed/gen/tabular.h"
#include "platform/sysutils.h"

namespace {

// Raw segment indexes of the request batch: FHS, BHS, MSH, VTQ, BTS, FTS.
constexpr int32_t kMSH = 2;
constexpr int32_t kVTQ = 3;
// Counted for a column whose width is missing or not a number, so "10", "" and "wide" total 10 +
// 15 + 15 = 40.
constexpr int32_t kWidthOfUnknown = 15;

}  // namespace

TdmVQQ::TdmVQQ(TComponent* owner) : THL7Combo(owner) { Clear(); }

void TdmVQQ::Clear() {
  THL7Combo::Clear();
  rdfIndex_ = firstRDTIndex_ = lastRDTIndex_ = -1;
}

void TdmVQQ::CheckResponse() {
  THL7Combo::CheckResponse();
  // Reset before the scan, so a reply without a table does not keep the positions of an earlier
  // one.
  rdfIndex_ = firstRDTIndex_ = lastRDTIndex_ = -1;
  THL7MsgTranslator& translator = *GetHL7Decoder();
  const int32_t count = translator.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string id = translator.GetSegmentName(i);
    if (id == "RDF") {
      // With several RDF segments the last one counts, while the first RDT index is set once.
      rdfIndex_ = i;
    } else if (id == "RDT") {
      if (firstRDTIndex_ == -1) firstRDTIndex_ = i;
      lastRDTIndex_ = i;
    }
  }
}

void TdmVQQ::BuildQuery(const std::string& queryName, const std::vector<std::string>& criteria) {
  Clear();
  THL7MsgTranslator& translator = *GetHL7Decoder();
  // Off while building, so that the indexes count through the whole batch, envelope included;
  // turned on again at the end.
  translator.SetIndividualMessages(false);
  AddSegment("FHS");
  AddSegment("BHS");
  AddMSH();
  AddSegment("VTQ");
  AddSegment("BTS");
  AddSegment("FTS");
  IHL7Message* message = GetHL7Message()->Message().get();
  if (message->GetSegmentCount() != 6 || message->GetSegmentName(kVTQ) != "VTQ")
    throw EIntfCastError("The virtual-table query could not build its batch");
  // MSH-9 is written as field 8 because the field separator itself counts as MSH-1. The VTQ fields
  // need no such shift.
  hl7write::WriteValue(message, kMSH, 8, 1, 1, "VQQ");
  hl7write::WriteValue(message, kMSH, 8, 1, 2, "Q01");
  hl7write::WriteValue(message, kVTQ, 1, 1, 0, GetHL7Registrar()->NewMessageID());
  hl7write::WriteValue(message, kVTQ, 3, 1, 1, queryName);
  // Only the value (component 3) of each selection criterion is set.
  for (size_t i = 0; i < criteria.size(); ++i)
    hl7write::WriteValue(message, kVTQ, 5, static_cast<int32_t>(i + 1), 3, criteria[i]);
  translator.SetIndividualMessages(true);
}

void TdmVQQ::BuildLOINCSearch(const std::string& searchText, int32_t maximumRows) {
  BuildQuery("LOINC_SEARCH", {searchText, std::to_string(maximumRows)});
}

void TdmVQQ::BuildCESearch(IHL7CE* code, int32_t maximumRows) {
  // Checked before BuildQuery clears anything, so a null code leaves the earlier query intact.
  if (!code) throw EHL7ParameterError("A coded-element search needs a coded value");
  BuildQuery("CE_SEARCH",
             {code->GetIdentifier(), code->GetText(), code->GetNameOfCodingSystem(), std::to_string(maximumRows)});
}

int64_t TdmVQQ::TotalFieldWidth() {
  if (rdfIndex_ < 0) return 0;
  Ref<IRDF> rdf = Supports<IRDF>(GetHL7Decoder()->GetSegment(rdfIndex_));
  if (!rdf) throw EIntfCastError("The RDF segment class does not answer IRDF");
  // The widths come from the server: summed in 64 bits, where no count of
  // 32-bit widths can overflow.
  int64_t total = 0;
  const int32_t columns = rdf->GetColumn_Description_Count();
  for (int32_t i = 0; i < columns; ++i) {
    int32_t width = 0;
    if (!TryStrToInt(Trim(rdf->GetColumn_Description(i)->GetMaximumColumnWidth()), width)) width = kWidthOfUnknown;
    // A negative width does parse, so it would otherwise lower the total unnoticed.
    if (width < 0)
      throw EHL7Exception("The reply's column " + std::to_string(i + 1) +
                          " has a negative width: " + std::to_string(width));
    total += width;
  }
  return total;
}

namespace {

struct TSortItem {
  Ref<IInterface> item;
  Ref<IebComparable> comparable;
};

}  // namespace

// Sorted on a copy of the items, each asked for its ordering once, then
// written back: the list's own calls take its lock and count references.
void SortCodedValueList(IInterfaceList& list) {
  const int32_t count = list.Count();
  // A list of one returns here without being asked whether its item can be compared.
  if (count < 2) return;
  std::vector<TSortItem> items(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    TSortItem& it = items[static_cast<size_t>(i)];
    it.item = list.Get(i);
    it.comparable = Supports<IebComparable>(it.item);
    if (!it.comparable) throw EIntfCastError("Interface not supported: the item cannot be compared");
  }
  // Each item is compared with the pivot, in that direction; turning it round would reverse the
  // order.
  SortLikeCodedValues(items, [](const TSortItem& item, const TSortItem& pivot) {
    return item.comparable->CompareTo(pivot.item.get());
  });
  // Nothing is written until the sort has finished, so an exception before this point leaves the
  // list as it was. Items already in place are not put again.
  for (int32_t i = 0; i < count; ++i) {
    const Ref<IInterface>& item = items[static_cast<size_t>(i)].item;
    if (list.Get(i) != item) list.Put(i, item);
  }
}
