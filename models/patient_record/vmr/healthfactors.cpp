// The health-factor step of the observation pass: the category as code,
// the factor as value and its severity as the one component.
#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/observations.h"
#include "models/patient_record/vmr/patientroot.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

// Builds one observation from one factor. Missing parts leave their fields unset, while a recorded
// date that cannot be read raises out of the whole conversion.
Ref<TObservation> ConvertHealthFactor(TSinglePatient& record, nhin::ThealthFactor& factor) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TObservation> o(new TObservation);
  o->Setid(factor.Getid());
  Ref<nhin::Tcd> category = factor.Getcategory();
  // A category needs a name to be used; one with only a code is left out.
  if (category && category->Getname()) {
    Ref<TCD> code = NewConcept(record, category->Getcode(), systems->GetNhinHealthFactorCategorySystemOid(),
                            systems->GetNhinHealthFactorCategorySystemName(), category->Getname());
    code->Settranslation(Ref<TSequence_CD_>(new TSequence_CD_));
    o->Setcode(code);
  }
  if (Ref<IOCLString> name = factor.Getname()) {
    // The factor has no separate code, so its name serves as both code and display name.
    Ref<TCD> value = NewConcept(record, name, systems->GetNhinHealthFactorSystemOid(), systems->GetNhinHealthFactorSystemName(), name);
    value->Settranslation(Ref<TSequence_CD_>(new TSequence_CD_));
    o->Setvalue(Ref<IOCLAny>(value.get()));
  }
  // Must come before the severity component, which copies its date from the observation.
  if (Ref<ITS> recorded = DateOf(factor.Getrecorded())) o->SeteffectiveDate(recorded);
  // Set even without a severity, so the component list is then empty and not absent.
  o->Setcomponents(Ref<TSequence_Observation_>(new TSequence_Observation_));
  if (Ref<IOCLString> severity = factor.Getseverity()) {
    // The component's code is the fixed word "Severity"; the factor's own severity text becomes
    // the value.
    Ref<TCD> attribute =
        NewConcept(record, Supports<IOCLString>(TOCLString::Create("Severity")),
                   systems->GetNhinHealthFactorAttributeSystemOid(), systems->GetNhinHealthFactorAttributeSystemName(),
                   nullptr);
    Ref<TCD> value = NewConcept(record, severity, systems->GetNhinHealthFactorSeveritySystemOid(),
                             systems->GetNhinHealthFactorSeveritySystemName(), severity);
    Append(*o->Getcomponents(), TObservation::CreateValued(nullptr, attribute, Ref<IOCLAny>(value.get()), nullptr,
                                                           o->GeteffectiveDate(), nullptr));
  }
  return o;
}

// Both lists receive the same object, so a later change to it shows in both. The conversion
// finishes before the first append, so a factor that raises enters neither list.
void AddHealthFactor(TObservationBuild& build, nhin::ThealthFactor& factor) {
  Ref<TObservation> o = ConvertHealthFactor(build.record, factor);
  Append(*build.observation, o);
  Append(*build.healthFactors, o);
}

}  // namespace kzvmr
