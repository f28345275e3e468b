/*
 * Holds the oids and names of the code systems that the record conversions put on their codes, and
 * gives them out through one shared object. The object is made on the first call of
 * GetTermCodeSystems and kept in an atomic pointer that owns one reference; later calls read the
 * pointer without taking the lock. Each getter returns one fixed place of a single array, so the
 * getters and the order of the array have to change together. A static object gives the reference
 * back when the process ends.
 */
#include "models/patient_record/vmr/codesystems.h"

#include <atomic>
#include <mutex>

#include "framework/core/creationlock.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

namespace {

// Nothing writes to the texts after construction, so one instance can serve all threads without a
// lock. The getters hand out the stored string objects themselves, not new ones, so callers share
// them.
class TTermCodeSystems final : public Implements<TebInterfacedObject, ITermCodeSystems> {
 public:
  // In most pairs the oid has the even index and the name the odd one after it: 0 and 1 here, 2
  // and 3 for the next system.
  Ref<IOCLString> GetCPTSystemOid() override { return texts_[0]; }
  Ref<IOCLString> GetCPTSystemName() override { return texts_[1]; }
  Ref<IOCLString> GetICD9SystemOid() override { return texts_[2]; }
  Ref<IOCLString> GetICD9SystemName() override { return texts_[3]; }
  Ref<IOCLString> GetLOINCSystemOid() override { return texts_[4]; }
  Ref<IOCLString> GetLOINCSystemName() override { return texts_[5]; }
  Ref<IOCLString> GetNhinAllergyAdverseEventTypeSystemOid() override { return texts_[6]; }
  Ref<IOCLString> GetNhinAllergyAdverseEventTypeSystemName() override { return texts_[7]; }
  Ref<IOCLString> GetNhinAllergyDrugIngredientCodeSystemOid() override { return texts_[8]; }
  Ref<IOCLString> GetNhinAllergyDrugIngredientCodeSystemName() override { return texts_[9]; }
  Ref<IOCLString> GetNhinAllergyDrugIngredientNameSystemOid() override { return texts_[10]; }
  Ref<IOCLString> GetNhinAllergyDrugIngredientNameSystemName() override { return texts_[11]; }
  Ref<IOCLString> GetNhinAllergyReactionLocalCodeSystemOid() override { return texts_[12]; }
  Ref<IOCLString> GetNhinAllergyReactionLocalCodeSystemName() override { return texts_[13]; }
  Ref<IOCLString> GetNhinAllergyReactionNameSystemOid() override { return texts_[14]; }
  Ref<IOCLString> GetNhinAllergyReactionNameSystemName() override { return texts_[15]; }
  // The health factor entries break the pairing. The factor has its oid at 16 and its name at 20,
  // the category has 19 and 21, and the attribute between them 17 and 18. From 22 on, oid and name
  // are neighbours again.
  Ref<IOCLString> GetNhinHealthFactorSystemOid() override { return texts_[16]; }
  Ref<IOCLString> GetNhinHealthFactorAttributeSystemOid() override { return texts_[17]; }
  Ref<IOCLString> GetNhinHealthFactorAttributeSystemName() override { return texts_[18]; }
  Ref<IOCLString> GetNhinHealthFactorCategorySystemOid() override { return texts_[19]; }
  Ref<IOCLString> GetNhinHealthFactorSystemName() override { return texts_[20]; }
  Ref<IOCLString> GetNhinHealthFactorCategorySystemName() override { return texts_[21]; }
  Ref<IOCLString> GetNhinHealthFactorSeveritySystemOid() override { return texts_[22]; }
  Ref<IOCLString> GetNhinHealthFactorSeveritySystemName() override { return texts_[23]; }
  Ref<IOCLString> GetNhinImmunizationSeriesSystemOid() override { return texts_[24]; }
  Ref<IOCLString> GetNhinImmunizationSeriesSystemName() override { return texts_[25]; }
  Ref<IOCLString> GetNhinLabLocalCodeSystemOid() override { return texts_[26]; }
  Ref<IOCLString> GetNhinLabLocalCodeSystemName() override { return texts_[27]; }
  Ref<IOCLString> GetNhinLabSpecimenCodeSystemOid() override { return texts_[28]; }
  Ref<IOCLString> GetNhinLabSpecimenCodeSystemName() override { return texts_[29]; }
  Ref<IOCLString> GetNhinLabSpecimenKzuidSystemOid() override { return texts_[30]; }
  Ref<IOCLString> GetNhinLabSpecimenKzuidSystemName() override { return texts_[31]; }
  Ref<IOCLString> GetNhinLabTestNameSystemOid() override { return texts_[32]; }
  Ref<IOCLString> GetNhinLabTestNameSystemName() override { return texts_[33]; }
  Ref<IOCLString> GetNhinLocalAllergyCodeSystemOid() override { return texts_[34]; }
  Ref<IOCLString> GetNhinLocalAllergyCodeSystemName() override { return texts_[35]; }
  Ref<IOCLString> GetNhinLocalAllergySeverityCodeSystemOid() override { return texts_[36]; }
  Ref<IOCLString> GetNhinLocalAllergySeverityCodeSystemName() override { return texts_[37]; }
  Ref<IOCLString> GetNhinMedDoseRouteSystemOid() override { return texts_[38]; }
  Ref<IOCLString> GetNhinMedDoseRouteSystemName() override { return texts_[39]; }
  Ref<IOCLString> GetNhinMedFormSystemOid() override { return texts_[40]; }
  Ref<IOCLString> GetNhinMedFormSystemName() override { return texts_[41]; }
  Ref<IOCLString> GetNhinMedNameSystemOid() override { return texts_[42]; }
  Ref<IOCLString> GetNhinMedNameSystemName() override { return texts_[43]; }
  // A second break in the pairing: the product has its oid at 44 and its name at 47, with the oid
  // and name of the product class at 45 and 46 between them.
  Ref<IOCLString> GetNhinMedProductSystemOid() override { return texts_[44]; }
  Ref<IOCLString> GetNhinMedProductClassSystemOid() override { return texts_[45]; }
  Ref<IOCLString> GetNhinMedProductClassSystemName() override { return texts_[46]; }
  Ref<IOCLString> GetNhinMedProductSystemName() override { return texts_[47]; }
  Ref<IOCLString> GetNhinPanelGroupNameSystemOid() override { return texts_[48]; }
  Ref<IOCLString> GetNhinPanelGroupNameSystemName() override { return texts_[49]; }
  Ref<IOCLString> GetNhinProblemNameSystemOid() override { return texts_[50]; }
  Ref<IOCLString> GetNhinProblemNameSystemName() override { return texts_[51]; }
  Ref<IOCLString> GetNhinProblemStatusSystemOid() override { return texts_[52]; }
  Ref<IOCLString> GetNhinProblemStatusSystemName() override { return texts_[53]; }
  Ref<IOCLString> GetNhinProcedureSystemOid() override { return texts_[54]; }
  Ref<IOCLString> GetNhinProcedureSystemName() override { return texts_[55]; }
  Ref<IOCLString> GetNhinVisitPatientClassSystemOid() override { return texts_[56]; }
  Ref<IOCLString> GetNhinVisitPatientClassSystemName() override { return texts_[57]; }
  Ref<IOCLString> GetNhinVisitServiceCategorySystemOid() override { return texts_[58]; }
  Ref<IOCLString> GetNhinVisitServiceCategorySystemName() override { return texts_[59]; }
  Ref<IOCLString> GetNhinVisitSpecialtySystemOid() override { return texts_[60]; }
  Ref<IOCLString> GetNhinVisitSpecialtySystemName() override { return texts_[61]; }
  Ref<IOCLString> GetSNOMEDCTSystemOid() override { return texts_[62]; }
  Ref<IOCLString> GetSNOMEDCTSystemName() override { return texts_[63]; }
  // The agency id is the one system here that reactions, ingredients and allergens all use for
  // their kzuid.
  Ref<IOCLString> GetKZUIDSystemOid() override { return texts_[64]; }
  Ref<IOCLString> GetKZUIDSystemName() override { return texts_[65]; }

 private:
  // Read by index alone: an entry put in or taken out shifts every later one, and the getters
  // behind it would return the wrong text without a compile error. With fewer than 66 entries the
  // last places would be null; more do not compile. The systems named nhin_ share one oid root and
  // use the last numbers 1 to 28, each once. A new one needs a number of its own, or two systems
  // could not be told apart by oid.
  Ref<IOCLString> texts_[66] = {
      TOCLString::Create("2.16.840.1.113883.6.12"),
      TOCLString::Create("CPT"),
      TOCLString::Create("2.16.840.1.113883.6.42"),
      TOCLString::Create("ICD9"),
      TOCLString::Create("2.16.840.1.113883.6.1"),
      TOCLString::Create("LOINC"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.20"),
      TOCLString::Create("nhin_allergy_adverse_event_type"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.28"),
      TOCLString::Create("nhin_allergy_drugIngredient_code"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.27"),
      TOCLString::Create("nhin_allergy_drugIngredient_name"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.19"),
      TOCLString::Create("nhin_allergy_reaction_local_code"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.18"),
      TOCLString::Create("nhin_allergy_reaction_name"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.8"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.26"),
      TOCLString::Create("nhin_healthFactorAttribute"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.25"),
      TOCLString::Create("nhin_healthFactor"),
      TOCLString::Create("nhin_healthFactorCategory"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.9"),
      TOCLString::Create("nhin_healthFactor_severity"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.14"),
      TOCLString::Create("nhin_immunization_series"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.15"),
      TOCLString::Create("nhin_lab_local_code"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.24"),
      TOCLString::Create("nhin_lab_specimen_code"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.23"),
      TOCLString::Create("nhin_lab_specimen_kzuid"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.16"),
      TOCLString::Create("nhin_lab_test_name"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.21"),
      TOCLString::Create("nhin_local_allergy_code"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.22"),
      TOCLString::Create("nhin_local_allergy_severity_code"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.5"),
      TOCLString::Create("nhin_med_dose_route"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.6"),
      TOCLString::Create("nhin_med_form"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.4"),
      TOCLString::Create("nhin_med_name"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.2"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.3"),
      TOCLString::Create("nhin_med_product_class"),
      TOCLString::Create("nhin_med_product"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.17"),
      TOCLString::Create("nhin_panel_group_name"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.1"),
      TOCLString::Create("nhin_problem_name"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.7"),
      TOCLString::Create("nhin_problem_status"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.10"),
      TOCLString::Create("nhin_procedure"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.12"),
      TOCLString::Create("nhin_visit_patientClass"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.11"),
      TOCLString::Create("nhin_visit_serviceCategory"),
      TOCLString::Create("2.16.840.1.113883.2.3.3.77.88.1.13"),
      TOCLString::Create("nhin_visit_specialty"),
      TOCLString::Create("2.16.840.1.113883.6.96"),
      TOCLString::Create("SNOMED-CT"),
      TOCLString::Create("2.16.840.1.113883.6.233"),
      TOCLString::Create("KZUID"),
  };
};

// Released when the process ends, after every caller.
std::atomic<ITermCodeSystems*> gCodeSystems{nullptr};
// Guards just the making of the table; once the pointer is set, callers do not come here.
TebCreationLock gCodeSystemsLock;

// Its destructor runs at process end. The object is defined after the lock and so is destroyed
// before it, and the atomic pointer has no destructor of its own, so it can still be used then.
struct TRelease {
  ~TRelease() {
    // The exchange takes the pointer and clears it in one step. It gives null when no caller ever
    // asked for the table, and then there is nothing to release.
    if (ITermCodeSystems* c = gCodeSystems.exchange(nullptr)) c->_Release();
  }
} gRelease;

}  // namespace

// Makes the table on first use and returns a counted reference to it; the result is not null.
Ref<ITermCodeSystems> GetTermCodeSystems() {
  // The usual path, without a lock. Acquire pairs with the release store below: a thread that sees
  // the pointer also sees the filled texts behind it.
  if (!gCodeSystems.load(std::memory_order_acquire)) {
    std::lock_guard<TebCreationLock> guard(gCodeSystemsLock);
    // Checked again under the lock, since another thread may have made the table while this one
    // waited; without it two tables could be made and the first would leak. Relaxed is enough, as
    // the lock already orders the two threads.
    if (!gCodeSystems.load(std::memory_order_relaxed)) {
      Ref<ITermCodeSystems> made(new TTermCodeSystems);
      // Detach hands the reference of the local Ref over to the global pointer. Without it the Ref
      // would release the object at the end of the block and leave the pointer dangling.
      gCodeSystems.store(made.detach(), std::memory_order_release);
    }
  }
  // The caller gets a reference of its own, and the one held by the global pointer stays until
  // TRelease gives it back.
  return Ref<ITermCodeSystems>(gCodeSystems.load(std::memory_order_acquire));
}

}  // namespace kzvmr
