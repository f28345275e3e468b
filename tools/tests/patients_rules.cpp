// The hand-written rules of Ward::Patients.
#include "ward/TPatient.h"
#include "ward/TPatients.h"

// An element of another class reads as absent.
Ref<TPatient> TPatients::GetPatient(int32_t Index) { return Supports<TPatient>(GetItems(Index)); }
