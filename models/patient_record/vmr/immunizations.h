#pragma once
// The immunizations: the CPT code named by the vaccine, contraindication,
// reaction, series and whether it is complete, the date, facility and
// provider.
#include <string>

#include "kzvmr/kzvmr.h"
#include "nhin/nhin.h"

namespace kzvmr {

Ref<TImmunization> ConvertImmunization(TSinglePatient& record, const Ref<nhin::Timmunization>& immunization);
// Exactly "COMPLETE" or "BOOSTER".
bool IsSeriesComplete(const std::string& series);
// The immunization provider's name: the text before the first comma is the
// given name, the rest the family name; without a comma all of it is the
// family name.
Ref<TPersonName> PersonNameFromText(const std::string& text);

}  // namespace kzvmr
