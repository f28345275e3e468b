// The hand-written rules of Ward::WardService.
#include "ward/TPatient.h"
#include "ward/TWard.h"
#include "ward/TWardService.h"
#include "zudaz/runtime/oclscalar.h"

void TWardService::discharge(const Ref<TPatient>& patient) {
  if (patient) patient->Setward(nullptr);
}

void TWardService::move(const Ref<TPatient>& patient, const Ref<TWard>& to) {
  if (patient) patient->Setward(to);
  // A count not yet set reads as 0, so the first move stores 1; a null patient still adds to the
  // count.
  moves_ = TOCLInteger::Create((moves_ ? moves_->GetasInt64() : 0) + 1);
}
