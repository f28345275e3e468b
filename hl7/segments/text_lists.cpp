// The hand-written operations of SMA's component 3, a list of texts held as
// its subcomponents (hook bindings of hl7/tables/composites-more.tsv).
#include "hl7/segments/gen/composites-more.h"
#include "platform/classes.h"

void THL7SMA::ClearComponent3() {
  // The empty writes must take effect; the switch stays on for later writes.
  GetMessage()->SetClearSubItemsOnWrite(true);
  const int32_t n = Component3Count();
  for (int32_t s = 1; s <= n; ++s) SetComponentValue(std::string(), 3, s);
}

void THL7SMA::GetComponent3List(TStringList* list) {
  const int32_t n = Component3Count();
  for (int32_t s = 1; s <= n; ++s) list->Add(GetComponentValue(3, s));
}

std::string THL7SMA::GetComponent3Item(int32_t index) { return GetComponentValue(3, index + 1); }

void THL7SMA::SetComponent3Item(int32_t index, const std::string& value) { SetComponentValue(value, 3, index + 1); }

int32_t THL7SMA::Component3Count() {
  // The raw count sees no subcomponents in a component without "&"; its one
  // value is still an item, or a copy would drop it.
  const int32_t n = GetSubComponentCount(3);
  return n == 0 && !GetComponentValue(3, 1).empty() ? 1 : n;
}
