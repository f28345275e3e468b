// The hand-written rules of Ward::Ward.
#include "ward/TPatient.h"
#include "ward/TWard.h"

// Sets this ward on the patient passed in and returns that same reference.
Ref<TPatient> TWard::admit(const Ref<TPatient>& patient) {
  patient->Setward(Ref<TWard>(this));
  return patient;
}

// A null other yields this ward.
Ref<TWard> TWard::unionWith(const Ref<TWard>& other) { return other ? other : Ref<TWard>(this); }
