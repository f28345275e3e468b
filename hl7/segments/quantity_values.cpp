// The hand-written operations of the multiplexed array (hook bindings of
// hl7/tables/quantity.tsv): one cached string list per repetition.

#include <memory>
#include <string>

#include "hl7/segments/gen/quantity.h"
#include "platform/sysutils.h"

// The returned list stays owned by rows_: the next call for the same index clears and refills it,
// and a change in the number of repetitions destroys it, so a caller must not free it or hold on
// to it.
TStringList* THL7MA::GetValues(int32_t index) {
  if (index < 0) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  const auto rows = static_cast<size_t>(GetRepeatCount());
  // An index past the last repetition leaves more lists than repetitions: with 2 repetitions
  // GetValues(4) grows rows_ to 5, and the next call starts again from 2.
  if (rows_.size() != rows) {
    rows_.clear();
    for (size_t i = 0; i < rows; ++i) rows_.push_back(std::make_unique<TStringList>());
  }
  while (rows_.size() <= static_cast<size_t>(index)) rows_.push_back(std::make_unique<TStringList>());
  TStringList* row = rows_[static_cast<size_t>(index)].get();
  row->Clear();
  SetRepetition(index + 1);
  const int32_t count = GetComponentCount();
  for (int32_t i = 1; i <= count; ++i) row->Add(GetComponentValue(i, 0));
  // A repetition holding one number has no component list to count.
  if (count == 0)
    if (std::string value = GetComponentValue(1, 0); !value.empty()) row->Add(value);
  return row;
}

void THL7MA::ClearValues() {
  Ref<IHL7Message> message = GetMessage();
  // Deleting from the last repetition down keeps the numbers of those still to be deleted
  // unchanged.
  for (int32_t r = GetCount(); r >= 1; --r) message->DeleteFieldItem(GetSegmentIndex(), FieldNo(), r);
  rows_.clear();
}

int32_t THL7MA::GetCount() { return GetRepeatCount(); }

// Components past the end of the list are not written, and a null list just moves the repetition.
void THL7MA::SetValues(int32_t index, const TStringList* values) {
  SetRepetition(index + 1);
  if (!values) return;
  for (int32_t i = 0; i < values->Count(); ++i) SetComponentValue(values->Strings(i), i + 1, 0);
}

void THL7MA::SetItemValue(int32_t index, int32_t item, const std::string& value) {
  SetRepetition(index + 1);
  SetComponentValue(value, item + 1, 0);
}
