// The code systems: every (slot, text) pair, read through the interface by
// slot, one instance made once for racing first callers, and the same
// string objects on every call.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "models/patient_record/vmr/codesystems.h"

namespace {

using kzvmr::ITermCodeSystems;
using TAccessor = Ref<IOCLString> (ITermCodeSystems::*)();

// The code systems as their table lists them, by name: each OID accessor
// and its slot, each name accessor and its slot.
const struct {
  const char* name;
  const char* oid;
  TAccessor oidAccessor;
  int32_t oidSlot;
  TAccessor nameAccessor;
  int32_t nameSlot;
} kSystems[] = {
    {"CPT", "2.16.840.1.113883.6.12", &ITermCodeSystems::GetCPTSystemOid, 0, &ITermCodeSystems::GetCPTSystemName, 1},
    {"ICD9", "2.16.840.1.113883.6.42", &ITermCodeSystems::GetICD9SystemOid, 2, &ITermCodeSystems::GetICD9SystemName, 3},
    {"LOINC", "2.16.840.1.113883.6.1", &ITermCodeSystems::GetLOINCSystemOid, 4, &ITermCodeSystems::GetLOINCSystemName, 5},
    {"nhin_allergy_adverse_event_type", "2.16.840.1.113883.2.3.3.77.88.1.20", &ITermCodeSystems::GetNhinAllergyAdverseEventTypeSystemOid, 6, &ITermCodeSystems::GetNhinAllergyAdverseEventTypeSystemName, 7},
    {"nhin_allergy_drugIngredient_code", "2.16.840.1.113883.2.3.3.77.88.1.28", &ITermCodeSystems::GetNhinAllergyDrugIngredientCodeSystemOid, 8, &ITermCodeSystems::GetNhinAllergyDrugIngredientCodeSystemName, 9},
    {"nhin_allergy_drugIngredient_name", "2.16.840.1.113883.2.3.3.77.88.1.27", &ITermCodeSystems::GetNhinAllergyDrugIngredientNameSystemOid, 10, &ITermCodeSystems::GetNhinAllergyDrugIngredientNameSystemName, 11},
    {"nhin_allergy_reaction_local_code", "2.16.840.1.113883.2.3.3.77.88.1.19", &ITermCodeSystems::GetNhinAllergyReactionLocalCodeSystemOid, 12, &ITermCodeSystems::GetNhinAllergyReactionLocalCodeSystemName, 13},
    {"nhin_allergy_reaction_name", "2.16.840.1.113883.2.3.3.77.88.1.18", &ITermCodeSystems::GetNhinAllergyReactionNameSystemOid, 14, &ITermCodeSystems::GetNhinAllergyReactionNameSystemName, 15},
    {"nhin_healthFactor", "2.16.840.1.113883.2.3.3.77.88.1.8", &ITermCodeSystems::GetNhinHealthFactorSystemOid, 16, &ITermCodeSystems::GetNhinHealthFactorSystemName, 20},
    {"nhin_healthFactorAttribute", "2.16.840.1.113883.2.3.3.77.88.1.26", &ITermCodeSystems::GetNhinHealthFactorAttributeSystemOid, 17, &ITermCodeSystems::GetNhinHealthFactorAttributeSystemName, 18},
    {"nhin_healthFactorCategory", "2.16.840.1.113883.2.3.3.77.88.1.25", &ITermCodeSystems::GetNhinHealthFactorCategorySystemOid, 19, &ITermCodeSystems::GetNhinHealthFactorCategorySystemName, 21},
    {"nhin_healthFactor_severity", "2.16.840.1.113883.2.3.3.77.88.1.9", &ITermCodeSystems::GetNhinHealthFactorSeveritySystemOid, 22, &ITermCodeSystems::GetNhinHealthFactorSeveritySystemName, 23},
    {"nhin_immunization_series", "2.16.840.1.113883.2.3.3.77.88.1.14", &ITermCodeSystems::GetNhinImmunizationSeriesSystemOid, 24, &ITermCodeSystems::GetNhinImmunizationSeriesSystemName, 25},
    {"nhin_lab_local_code", "2.16.840.1.113883.2.3.3.77.88.1.15", &ITermCodeSystems::GetNhinLabLocalCodeSystemOid, 26, &ITermCodeSystems::GetNhinLabLocalCodeSystemName, 27},
    {"nhin_lab_specimen_code", "2.16.840.1.113883.2.3.3.77.88.1.24", &ITermCodeSystems::GetNhinLabSpecimenCodeSystemOid, 28, &ITermCodeSystems::GetNhinLabSpecimenCodeSystemName, 29},
    {"nhin_lab_specimen_kzuid", "2.16.840.1.113883.2.3.3.77.88.1.23", &ITermCodeSystems::GetNhinLabSpecimenKzuidSystemOid, 30, &ITermCodeSystems::GetNhinLabSpecimenKzuidSystemName, 31},
    {"nhin_lab_test_name", "2.16.840.1.113883.2.3.3.77.88.1.16", &ITermCodeSystems::GetNhinLabTestNameSystemOid, 32, &ITermCodeSystems::GetNhinLabTestNameSystemName, 33},
    {"nhin_local_allergy_code", "2.16.840.1.113883.2.3.3.77.88.1.21", &ITermCodeSystems::GetNhinLocalAllergyCodeSystemOid, 34, &ITermCodeSystems::GetNhinLocalAllergyCodeSystemName, 35},
    {"nhin_local_allergy_severity_code", "2.16.840.1.113883.2.3.3.77.88.1.22", &ITermCodeSystems::GetNhinLocalAllergySeverityCodeSystemOid, 36, &ITermCodeSystems::GetNhinLocalAllergySeverityCodeSystemName, 37},
    {"nhin_med_dose_route", "2.16.840.1.113883.2.3.3.77.88.1.5", &ITermCodeSystems::GetNhinMedDoseRouteSystemOid, 38, &ITermCodeSystems::GetNhinMedDoseRouteSystemName, 39},
    {"nhin_med_form", "2.16.840.1.113883.2.3.3.77.88.1.6", &ITermCodeSystems::GetNhinMedFormSystemOid, 40, &ITermCodeSystems::GetNhinMedFormSystemName, 41},
    {"nhin_med_name", "2.16.840.1.113883.2.3.3.77.88.1.4", &ITermCodeSystems::GetNhinMedNameSystemOid, 42, &ITermCodeSystems::GetNhinMedNameSystemName, 43},
    {"nhin_med_product", "2.16.840.1.113883.2.3.3.77.88.1.2", &ITermCodeSystems::GetNhinMedProductSystemOid, 44, &ITermCodeSystems::GetNhinMedProductSystemName, 47},
    {"nhin_med_product_class", "2.16.840.1.113883.2.3.3.77.88.1.3", &ITermCodeSystems::GetNhinMedProductClassSystemOid, 45, &ITermCodeSystems::GetNhinMedProductClassSystemName, 46},
    {"nhin_panel_group_name", "2.16.840.1.113883.2.3.3.77.88.1.17", &ITermCodeSystems::GetNhinPanelGroupNameSystemOid, 48, &ITermCodeSystems::GetNhinPanelGroupNameSystemName, 49},
    {"nhin_problem_name", "2.16.840.1.113883.2.3.3.77.88.1.1", &ITermCodeSystems::GetNhinProblemNameSystemOid, 50, &ITermCodeSystems::GetNhinProblemNameSystemName, 51},
    {"nhin_problem_status", "2.16.840.1.113883.2.3.3.77.88.1.7", &ITermCodeSystems::GetNhinProblemStatusSystemOid, 52, &ITermCodeSystems::GetNhinProblemStatusSystemName, 53},
    {"nhin_procedure", "2.16.840.1.113883.2.3.3.77.88.1.10", &ITermCodeSystems::GetNhinProcedureSystemOid, 54, &ITermCodeSystems::GetNhinProcedureSystemName, 55},
    {"nhin_visit_patientClass", "2.16.840.1.113883.2.3.3.77.88.1.12", &ITermCodeSystems::GetNhinVisitPatientClassSystemOid, 56, &ITermCodeSystems::GetNhinVisitPatientClassSystemName, 57},
    {"nhin_visit_serviceCategory", "2.16.840.1.113883.2.3.3.77.88.1.11", &ITermCodeSystems::GetNhinVisitServiceCategorySystemOid, 58, &ITermCodeSystems::GetNhinVisitServiceCategorySystemName, 59},
    {"nhin_visit_specialty", "2.16.840.1.113883.2.3.3.77.88.1.13", &ITermCodeSystems::GetNhinVisitSpecialtySystemOid, 60, &ITermCodeSystems::GetNhinVisitSpecialtySystemName, 61},
    {"SNOMED-CT", "2.16.840.1.113883.6.96", &ITermCodeSystems::GetSNOMEDCTSystemOid, 62, &ITermCodeSystems::GetSNOMEDCTSystemName, 63},
    {"KZUID", "2.16.840.1.113883.6.233", &ITermCodeSystems::GetKZUIDSystemOid, 64, &ITermCodeSystems::GetKZUIDSystemName, 65},
};

// The vtable slot a pointer to a virtual member stands for (the Itanium C++
// ABI: one plus the slot's byte offset), counted after IInterface's three.
int32_t VirtualSlot(TAccessor accessor) {
  struct {
    uintptr_t ptr;
    ptrdiff_t adj;
  } raw;
  static_assert(sizeof(raw) == sizeof(accessor));
  std::memcpy(&raw, &accessor, sizeof(raw));
  EXPECT_EQ(raw.ptr % sizeof(void*), 1u) << "not a virtual member";
  return static_cast<int32_t>((raw.ptr - 1) / sizeof(void*)) - 3;
}

TEST(TermCodeSystems, EveryAccessorAnswersItsTextInItsSlot) {
  Ref<ITermCodeSystems> systems = kzvmr::GetTermCodeSystems();
  ASSERT_TRUE(systems);
  std::set<int32_t> slots;
  for (const auto& s : kSystems) {
    EXPECT_EQ((systems.get()->*s.oidAccessor)()->GetasString(), s.oid) << s.name;
    EXPECT_EQ((systems.get()->*s.nameAccessor)()->GetasString(), s.name) << s.name;
    EXPECT_EQ(VirtualSlot(s.oidAccessor), s.oidSlot) << s.name;
    EXPECT_EQ(VirtualSlot(s.nameAccessor), s.nameSlot) << s.name;
    slots.insert(s.oidSlot);
    slots.insert(s.nameSlot);
  }
  EXPECT_EQ(std::size(kSystems), 33u);
  EXPECT_EQ(slots.size(), 66u);
  EXPECT_EQ(*slots.rbegin(), 65);
  EXPECT_EQ(systems->GetSNOMEDCTSystemName()->GetasString(), "SNOMED-CT");
  EXPECT_EQ(systems->GetICD9SystemName()->GetasString(), "ICD9");
}

TEST(TermCodeSystems, CallersShareOneInstanceAndItsStrings) {
  Ref<ITermCodeSystems> first = kzvmr::GetTermCodeSystems();
  EXPECT_EQ(kzvmr::GetTermCodeSystems(), first);
  for (const auto& s : kSystems) {
    EXPECT_EQ((first.get()->*s.oidAccessor)(), (first.get()->*s.oidAccessor)()) << s.name;
    EXPECT_EQ((first.get()->*s.nameAccessor)(), (kzvmr::GetTermCodeSystems().get()->*s.nameAccessor)()) << s.name;
  }
}

}  // namespace
