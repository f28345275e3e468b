// The hand-written operations of the query input parameter list and the
// date range (hook bindings of hl7/tables/composite.tsv).

#include "hl7/segments/gen/composite.h"

// The QIP getters read with formatted-text wrapping off and put the
// message's setting back afterwards.
std::string THL7QIP::GetFieldName() {
  const auto unwrapped = HL7WrapFor(GetMessage(), false);
  return GetComponentValue(1, 0);
}

// The values are the subcomponents of component 2 up to the first empty one.
TStringList* THL7QIP::GetValueList() {
  const auto unwrapped = HL7WrapFor(GetMessage(), false);
  list_.Clear();
  for (int32_t s = 1;; ++s) {
    std::string value = GetComponentValue(2, s);
    if (value.empty()) break;
    list_.Add(value);
  }
  return &list_;
}

// A shorter list leaves the stored values beyond it.
void THL7QIP::SetValueList(const TStringList* value) {
  if (!value) return;
  for (int32_t i = 0; i < value->Count(); ++i) SetComponentValue(value->Strings(i), 2, i + 1);
}

std::string THL7QIP::GetListValue(int32_t index) {
  const auto unwrapped = HL7WrapFor(GetMessage(), false);
  return GetComponentValue(2, index + 1);
}

void THL7QIP::SetListValue(int32_t index, const std::string& value) { SetComponentValue(value, 2, index + 1); }

std::string THL7DR::GetRangeStartDate() { return start_.GetFormattedTime(); }
void THL7DR::SetRangeStartDate(const std::string& value) { start_.SetFormattedTime(value); }
std::string THL7DR::GetRangeEndDate() { return end_.GetFormattedTime(); }
void THL7DR::SetRangeEndDate(const std::string& value) { end_.SetFormattedTime(value); }
