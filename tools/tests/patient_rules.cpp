// The hand-written rules of Ward::Patient.
#include "ward/TPatient.h"

int32_t TPatient::GetbedIndex() { return 7; }
