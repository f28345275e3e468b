// The hand-written operations of the person and telecom values (hook
// bindings of hl7/tables/person.tsv).

#include "framework/core/strutils.h"
#include "hl7/segments/gen/person.h"
#include "platform/sysutils.h"

namespace {

bool IsUPIN(const std::string& value) { return SameText(value, "UPIN"); }

}  // namespace

// Older senders put the name type code in component 8. Reading it moves the
// code to component 7 for good: the message is changed by the read, and
// ClearSubItemsOnWrite is left on so that component 8 really empties.
std::string THL7XPN::GetNameTypeCode() {
  const std::string code = GetNestedValue(OuterComponent(), 7, 0);
  if (!code.empty()) return code;
  const std::string moved = GetNestedValue(OuterComponent(), 8, 0);
  if (moved.empty()) return code;
  SetNameTypeCode(moved);
  GetMessage()->SetClearSubItemsOnWrite(true);
  SetNestedValue(OuterComponent(), std::string(), 8, 0);
  return moved;
}

// A "UPIN" check digit (any letter case) is really the identifier type.
void THL7XCN::SetIdentifierCheckDigit(const std::string& value) {
  if (IsUPIN(value)) {
    SetIdentifierTypeCode(value);
    SetNestedValue(OuterComponent(), std::string(), 11, 0);
    return;
  }
  SetNestedValue(OuterComponent(), value, 11, 0);
}

void THL7XCN::SetCheckDigit(const std::string& value) { SetIdentifierCheckDigit(value); }

std::string THL7XCN::GetIdentifierTypeCode() {
  const std::string code = GetNestedValue(OuterComponent(), 13, 0);
  return code.empty() ? GetIdentifierCheckDigit() : code;
}

std::string THL7XTN::GetPhoneNumber() { return DigitsOnly(GetNestedValue(OuterComponent(), 7, 0)); }

void THL7XTN::SetPhoneNumber(const std::string& value) { SetNestedValue(OuterComponent(), DigitsOnly(value), 7, 0); }
