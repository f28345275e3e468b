// The medication lists: every extract medication, the active ones as the
// same objects, and the planned care's own conversions of them.
#include "models/patient_record/vmr/medications.h"
#include "models/patient_record/vmr/observations.h"
#include "models/patient_record/vmr/patientroot.h"

namespace kzvmr {

namespace {

// The extract's medications, or nothing.
Ref<nhin::TSequence_med_> Meds(TSinglePatient& record) {
  Ref<nhin::Iresults> raw = record.Getraw();
  Ref<nhin::Tmeds> meds = raw ? raw->Getmeds() : nullptr;
  return meds ? meds->Getmed() : nullptr;
}

}  // namespace

// Both lists of one pass, stored together once it has finished. A med
// without a status is not active.
Ref<TSequence_Medication_> TSinglePatient::GetSubstanceAdministration() {
  if (SubstanceAdministration_) return SubstanceAdministration_;
  Ref<TSequence_Medication_> all(new TSequence_Medication_);
  Ref<TSequence_Medication_> active(new TSequence_Medication_);
  ForEachEntry(Meds(*this), [&](const Ref<nhin::Tmed>& med) {
    if (!med) return;
    Ref<TMedication> m = ConvertMedication(*this, med);
    Append(*all, m);
    if (med->Getstatus() && med->Getstatus()->GetasString() == "active") Append(*active, m);
  });
  ActiveMedication_ = active;
  SubstanceAdministration_ = all;
  return SubstanceAdministration_;
}

Ref<TSequence_Medication_> TSinglePatient::GetActiveMedication() {
  GetSubstanceAdministration();
  return ActiveMedication_;
}

// Planned care holds medications only for an extract with visits; its
// other four lists stay empty.
Ref<TPlanned> TSinglePatient::GetScheduled() {
  if (Scheduled_) return Scheduled_;
  Ref<TSequence_Medication_> medication(new TSequence_Medication_);
  Ref<TPlanned> planned = TPlanned::CreateValued(Ref<TSequence_Procedure_>(new TSequence_Procedure_),
                                                 Ref<TSequence_Order_>(new TSequence_Order_),
                                                 Ref<TSequence_Order_>(new TSequence_Order_),
                                                 Ref<TSequence_Order_>(new TSequence_Order_), medication);
  Ref<nhin::Iresults> raw = Getraw();
  Ref<nhin::Tvisits> visits = raw ? raw->Getvisits() : nullptr;
  if (visits && visits->Getvisit())
    ForEachEntry(Meds(*this), [&](const Ref<nhin::Tmed>& med) {
      if (med) Append(*medication, ConvertMedication(*this, med));
    });
  Scheduled_ = planned;
  return Scheduled_;
}

}  // namespace kzvmr
