// The columns of an RDT row (hook bindings of hl7/tables/tabular.tsv). A row
// comes as repetitions of RDT-1 or as fields; the layout is decided on every
// read, and a write always goes to the fields.
#include "hl7/segments/gen/tabular.h"

namespace {

// RDT-1 repeats more often than the segment has fields: the columns are
// its repetitions. Returns that repetition count.
int32_t RepetitionsOfFirst(THL7RDT& rdt) {
  rdt.SetFieldNo(1);
  return rdt.GetRepeatCount();
}

}  // namespace

int32_t THL7RDT::GetColumnCount() {
  const int32_t repetitions = RepetitionsOfFirst(*this);
  const int32_t fields = GetFieldCount();
  return repetitions > fields ? repetitions : fields;
}

std::string THL7RDT::GetColumn(int32_t index) {
  const bool repeated = RepetitionsOfFirst(*this) > GetFieldCount();
  SetRepetition(repeated ? index + 1 : 0);
  SetFieldNo(repeated ? 1 : index + 1);
  // Column texts are read raw; the caller's wrapping setting is back afterwards.
  const auto unwrapped = HL7WrapFor(GetMessage(), false);
  return GetComponentValue(0, 0);
}

void THL7RDT::SetColumn(int32_t index, const std::string& value) {
  SetRepetition(0);
  SetFieldNo(index + 1);
  SetComponentValue(value, 0, 0);
}
