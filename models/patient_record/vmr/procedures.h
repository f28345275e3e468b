#pragma once
// The procedures and, among them, the radiology (category "RA") and
// surgery ("SR") lists of the same objects: each with its CPT or named
// code, the term map's codes of its type, its date, facility and provider.
#include <string>

#include "kzvmr/kzvmr.h"
#include "nhin/nhin.h"

namespace kzvmr {

Ref<TProcedure> ConvertProcedure(TSinglePatient& record, const Ref<nhin::Tprocedure>& procedure);
// "#procedure.type:" + code + ":" + name + ":".
std::string ProcedureTypeKey(const Ref<nhin::Tcd>& type);
// A provider's name "FAMILY,GIVEN" split at its first comma, untrimmed;
// a name without a comma is both.
Ref<TPersonName> ProcedureProviderName(const std::string& text);

}  // namespace kzvmr
