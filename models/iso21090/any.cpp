// The hand-written rules of ANY: the null-flavour fallback and identity equality.
#include "iso21090/TANY.h"
#include "iso21090/TBL.h"
#include "zudaz/runtime/oclscalar.h"

Ref<IOCLString> TANY::GetnullFlavor() {
  // An undefined value without a stored flavour explains itself with its
  // error chain, read afresh each time.
  if (nullFlavor_) return nullFlavor_;
  if (GetunDefined()) return TOCLString::Create(GetExceptionMessage());
  return {};
}
Ref<TBL> TANY::equals(const Ref<TANY>& other) {
  return TBL::CreateValued(TOCLBoolean::FromBoolean(isEqual(Ref<IOCLAny>(other))));
}
