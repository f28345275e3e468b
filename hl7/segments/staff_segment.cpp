// The hand-written operation of the staff segment (hook binding of
// hl7/tables/next-of-kin-staff.tsv).
#include "framework/core/exceptions.h"
#include "hl7/segments/gen/next-of-kin-staff.h"

// The provider view needs the staff list's identifier rules; until they are
// here a caller learns so plainly instead of getting an empty value.
Ref<IHL7XCN> THL7STF::GetAsProviderXCN() {
  E_Factory()->RaiseError<EHL7FailedMethod>(this, "GetAsProviderXCN is not available");
  return {};
}
