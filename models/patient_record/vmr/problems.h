#pragma once
// The patient's problem list: each extract problem with its status, its
// ICD-9 (else named) code and the term map's codes, the interval from its
// onset to its last update, and its facility.
#include <string>

#include "kzvmr/kzvmr.h"
#include "nhin/nhin.h"

namespace kzvmr {

// A new problem; the date errors of a malformed onset or update.
Ref<TProblem> ConvertProblem(TSinglePatient& record, const Ref<nhin::Tproblem>& problem);
// "#problem.icd:" + icd + ":" + name, both untrimmed.
std::string ProblemKey(const Ref<nhin::Tproblem>& problem);

}  // namespace kzvmr
