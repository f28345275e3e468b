// The hand-written rules of Ward::Inpatient.
#include "ward/TInpatient.h"
#include "ward/TWard.h"  // Get_from_ hands on a Ref of it

Ref<TWard> TInpatient::Get_from_() { return Getward(); }

std::string TInpatient::GetasString() { return "Inpatient in bed " + std::to_string(GetbedIndex()); }
