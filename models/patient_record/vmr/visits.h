#pragma once
// The patient's visits: where and when, the service category, patient
// class and specialty as concepts of the extract's local systems, the
// reason as an ICD-9 concept with the term map's codes for its texts, and
// the providers. The condition list shares the reason's term-map key.
#include <string>

#include "iso21090/TSequence_CD_.h"
#include "kzvmr/kzvmr.h"
#include "nhin/nhin.h"

namespace kzvmr {

Ref<TVisit> ConvertVisit(TSinglePatient& record, const Ref<nhin::Tvisit>& visit);
// The provider's whole name text is the family name.
Ref<TProvider> ConvertProvider(const Ref<nhin::Tprovider>& provider);

// "#visit.reason&narrative:" + code + ":" + name + ":" + narrative, each ""
// when absent (note the order: the code comes first).
std::string VisitReasonKey(const std::string& name, const std::string& code, const std::string& narrative);
// Appends the term map's codes of that key to target.
void AddVisitReasonTranslations(TSinglePatient& record, TSequence_CD_& target, const std::string& name,
                                const std::string& code, const std::string& narrative);

}  // namespace kzvmr
