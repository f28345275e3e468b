#pragma once
// The rules every conversion of the patient record shares: the getter that
// builds a property once, the display language of the strings it makes,
// concept values, the term-map translations and the texts of optional
// extract values that make up term-map keys.
//
//   return BuildOnce(Allergies_, [&](TSequence_Allergy_& into) { ... append each entry ... });
#include <functional>
#include <string>
#include <vector>

#include "iso21090/TED.h"
#include "iso21090/TST.h"
#include "iso21090/TSequence_ST_.h"
#include "iso21090/TXReference.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/vmr/conversionhelpers.h"

namespace kzvmr {

// An ST in the record's display language.
Ref<TST> DisplayText(TSinglePatient& record, const Ref<IOCLString>& value);
// A concept of code in the system (oid, name), named by display (none when
// absent); every other property unset.
Ref<TCD> NewConcept(TSinglePatient& record, const Ref<IOCLString>& code, const Ref<IOCLString>& systemOid,
                    const Ref<IOCLString>& systemName, const Ref<IOCLString>& display);

// Appends the SNOMED CT and then the LOINC concept the term map holds for
// key (each only when its code is not empty); nothing for an unknown key.
void AddTermMapTranslations(TSinglePatient& record, const std::string& key, TSequence_CD_& target);

// The term-map key formats: the contract between the conversions and the
// map's file. Each "%s" takes one part's text unchanged.
enum class TTermKey {
  Med,
  MedProductClass,
  Allergy,
  AllergyDrugIngredient,
  ProblemIcd,
  ProcedureType,
  LabTest,
  LabTestResult,
  VisitReasonNarrative,
};
struct TTermKeyFormat {
  TTermKey kind;
  const char* format;
  int parts;
};
inline constexpr TTermKeyFormat kTermKeyFormats[] = {
    {TTermKey::Med, "#med:%s:%s:%s:%s:%s:%s:%s:%s:%s:%s", 10},
    {TTermKey::MedProductClass, "#med.product.class:%s:%s:%s", 3},
    {TTermKey::Allergy, "#allergy:%s:%s", 2},
    {TTermKey::AllergyDrugIngredient, "#allergy.drugIngredients.drugIngredient:%s:%s:%s", 3},
    {TTermKey::ProblemIcd, "#problem.icd:%s:%s", 2},
    {TTermKey::ProcedureType, "#procedure.type:%s:%s:", 2},
    {TTermKey::LabTest, "#lab.test:%s:%s:%s:%s", 4},
    {TTermKey::LabTestResult, "#lab.test&result:%s:%s:%s:%s:%s:%s", 6},
    {TTermKey::VisitReasonNarrative, "#visit.reason&narrative:%s:%s:%s", 3},
};
// The key of that format with parts in order; std::invalid_argument when
// the count of parts differs from the format's.
std::string TermKey(TTermKey kind, const std::vector<std::string>& parts);

}  // namespace kzvmr
