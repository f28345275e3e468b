#pragma once
// The patient's allergies: the allergen as a concept without code whose
// translations are its local, agency and standard codes, the kind of
// reaction, the severity, and reactions and drug ingredients whose first
// code is the concept and whose other codes are its translations.
#include <string>

#include "iso21090/TSequence_CD_.h"
#include "kzvmr/kzvmr.h"
#include "nhin/nhin.h"

namespace kzvmr {

// EOCLException for an adverse event type other than one of "D", "F",
// "O", "DF" or not exactly one of them, and for an absent reaction or
// ingredient entry.
Ref<TAllergy> ConvertAllergy(TSinglePatient& record, const Ref<nhin::Tallergy>& allergy);
// The type's letter as code, its display name, and one translation alike.
Ref<TCD> ConvertAllergyType(TSinglePatient& record, const Ref<nhin::TSet_String_>& types);
// The first code of the entry (name, local code, agency id; for an
// ingredient then the term map's), translated by the rest; an undefined
// concept "no translations" for an entry without any.
Ref<TCD> ConvertReaction(TSinglePatient& record, const Ref<nhin::Tcd>& reaction);
Ref<TCD> ConvertDrugIngredient(TSinglePatient& record, const Ref<nhin::Tcd>& ingredient);

// Sets on target the references source holds, shared, not copied; not the
// coding rationale, flavor or null flavor.
void CopyCD(const Ref<TCD>& source, TCD& target);

// The term-map keys of an allergen and of a drug ingredient.
std::string AllergyKey(const Ref<nhin::Tallergy>& allergy);
std::string DrugIngredientKey(const Ref<nhin::Tcd>& ingredient);

}  // namespace kzvmr
