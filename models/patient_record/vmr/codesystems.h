/*
 * Gives the conversions one place to fetch the two strings that tell a reader which vocabulary a
 * code belongs to. A conversion calls GetTermCodeSystems once, then passes a system's OID and
 * name, in that order, to NewConcept or TCD::CreateValued beside the code itself. The interface
 * holds no record data and its getters take no arguments, so the choice of system rests wholly
 * with the caller. An OID getter paired with another system's name getter still compiles, because
 * both return the same string type.
 */
#pragma once
// The OID and the name of every code system the record conversions give
// their coded values: five standard systems and the extract's local ones
// under 2.16.840.1.113883.2.3.3.77.88.1. One process-wide instance, whose
// strings every caller shares.
#include "framework/core/ebobject.h"
#include "zudaz/runtime/oclintf.h"

namespace kzvmr {

// No ZUDAZ class: plain accessors, each answering the same string object
// on every call.
struct ITermCodeSystems : IInterface {
  // The interface's identity at run time; a struct copied from this one needs a GUID of its own.
  static constexpr TGUID IID = MakeGUID("{5B0E7C1D-9F2A-4C36-8E41-7D2A6B9C3F15}");
  using Parent = IInterface;
  // The order of these virtual functions sets their vtable slots, so code built against this
  // header must be rebuilt when one is added, moved or removed. The immunization conversion does
  // not take its CPT label from here: it writes the name "CPT" itself and leaves the OID out.
  virtual Ref<IOCLString> GetCPTSystemOid() = 0;
  virtual Ref<IOCLString> GetCPTSystemName() = 0;
  // Conditions use this system for their main code, whether it comes from a problem's icd or from
  // a visit's coded reason.
  virtual Ref<IOCLString> GetICD9SystemOid() = 0;
  virtual Ref<IOCLString> GetICD9SystemName() = 0;
  virtual Ref<IOCLString> GetLOINCSystemOid() = 0;
  virtual Ref<IOCLString> GetLOINCSystemName() = 0;
  virtual Ref<IOCLString> GetNhinAllergyAdverseEventTypeSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinAllergyAdverseEventTypeSystemName() = 0;
  virtual Ref<IOCLString> GetNhinAllergyDrugIngredientCodeSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinAllergyDrugIngredientCodeSystemName() = 0;
  virtual Ref<IOCLString> GetNhinAllergyDrugIngredientNameSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinAllergyDrugIngredientNameSystemName() = 0;
  virtual Ref<IOCLString> GetNhinAllergyReactionLocalCodeSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinAllergyReactionLocalCodeSystemName() = 0;
  virtual Ref<IOCLString> GetNhinAllergyReactionNameSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinAllergyReactionNameSystemName() = 0;
  // Four health-factor systems meet in one observation: category for its code, this one for its
  // value, attribute for the component's code and severity for the component's value. The OID and
  // name getters of this group are not all adjacent, so match them by name and not by position.
  virtual Ref<IOCLString> GetNhinHealthFactorSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinHealthFactorAttributeSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinHealthFactorAttributeSystemName() = 0;
  virtual Ref<IOCLString> GetNhinHealthFactorCategorySystemOid() = 0;
  virtual Ref<IOCLString> GetNhinHealthFactorSystemName() = 0;
  virtual Ref<IOCLString> GetNhinHealthFactorCategorySystemName() = 0;
  virtual Ref<IOCLString> GetNhinHealthFactorSeveritySystemOid() = 0;
  virtual Ref<IOCLString> GetNhinHealthFactorSeveritySystemName() = 0;
  virtual Ref<IOCLString> GetNhinImmunizationSeriesSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinImmunizationSeriesSystemName() = 0;
  virtual Ref<IOCLString> GetNhinLabLocalCodeSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinLabLocalCodeSystemName() = 0;
  virtual Ref<IOCLString> GetNhinLabSpecimenCodeSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinLabSpecimenCodeSystemName() = 0;
  virtual Ref<IOCLString> GetNhinLabSpecimenKzuidSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinLabSpecimenKzuidSystemName() = 0;
  virtual Ref<IOCLString> GetNhinLabTestNameSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinLabTestNameSystemName() = 0;
  virtual Ref<IOCLString> GetNhinLocalAllergyCodeSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinLocalAllergyCodeSystemName() = 0;
  virtual Ref<IOCLString> GetNhinLocalAllergySeverityCodeSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinLocalAllergySeverityCodeSystemName() = 0;
  virtual Ref<IOCLString> GetNhinMedDoseRouteSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinMedDoseRouteSystemName() = 0;
  virtual Ref<IOCLString> GetNhinMedFormSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinMedFormSystemName() = 0;
  virtual Ref<IOCLString> GetNhinMedNameSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinMedNameSystemName() = 0;
  // Here too the pair is split: the product class getters stand between the product's OID and its
  // name.
  virtual Ref<IOCLString> GetNhinMedProductSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinMedProductClassSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinMedProductClassSystemName() = 0;
  virtual Ref<IOCLString> GetNhinMedProductSystemName() = 0;
  virtual Ref<IOCLString> GetNhinPanelGroupNameSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinPanelGroupNameSystemName() = 0;
  virtual Ref<IOCLString> GetNhinProblemNameSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinProblemNameSystemName() = 0;
  virtual Ref<IOCLString> GetNhinProblemStatusSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinProblemStatusSystemName() = 0;
  virtual Ref<IOCLString> GetNhinProcedureSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinProcedureSystemName() = 0;
  virtual Ref<IOCLString> GetNhinVisitPatientClassSystemOid() = 0;
  virtual Ref<IOCLString> GetNhinVisitPatientClassSystemName() = 0;
  virtual Ref<IOCLString> GetNhinVisitServiceCategorySystemOid() = 0;
  virtual Ref<IOCLString> GetNhinVisitServiceCategorySystemName() = 0;
  virtual Ref<IOCLString> GetNhinVisitSpecialtySystemOid() = 0;
  virtual Ref<IOCLString> GetNhinVisitSpecialtySystemName() = 0;
  virtual Ref<IOCLString> GetSNOMEDCTSystemOid() = 0;
  virtual Ref<IOCLString> GetSNOMEDCTSystemName() = 0;
  // Used for translations beside a main code, as for a medication product or a visit reason; the
  // code is then the integer kzuid written as text.
  virtual Ref<IOCLString> GetKZUIDSystemOid() = 0;
  virtual Ref<IOCLString> GetKZUIDSystemName() = 0;
};

// The process-wide instance, made by the first call under a creation lock.
Ref<ITermCodeSystems> GetTermCodeSystems();

}  // namespace kzvmr
