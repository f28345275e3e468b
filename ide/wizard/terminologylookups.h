#pragma once
// The wizard's terminology providers "SNOMED-CT" (a concept picked in the
// SNOMED CT explorer) and "LOINC" (a code picked in the LOINC search form).
// Both forms belong to the terminology subsystem, which installs the two
// pickers; without a picker a lookup picks nothing. Neither lists items for
// a key, so they serve "LookupDialog" parameters.
//
//   SetLOINCCodePicker([](TLOINCPick& pick) { ...; return true; });
//   RegisterTerminologyWizardLookups();   // once, when the main window is made
#include <functional>
#include <string>

#include "zudaz/wizardlookup.h"

// The row chosen in the LOINC search form: its code and the first and
// fifth detail columns.
struct TLOINCPick {
  std::string Code;
  std::string FirstDetail;
  std::string FifthDetail;
};

// Shows the picker modally; true with the concept's text, or false.
using TSnomedConceptPicker = std::function<bool(std::string& conceptText)>;
using TLOINCCodePicker = std::function<bool(TLOINCPick& pick)>;

// Installed by the terminology subsystem; an empty picker removes it.
void SetSnomedConceptPicker(TSnomedConceptPicker picker);
void SetLOINCCodePicker(TLOINCCodePicker picker);

class TSnomedWizardLookup : public Implements<TebInterfacedObject, IZudazWizardLookup> {
 public:
  std::string GetName() override { return "SNOMED-CT"; }
  // A pick of "-1" or an empty text is no pick.
  bool Lookup(Ref<IZudazWizardLookupItem>& item) override;
  // An empty list and false.
  bool GetValues(const std::string& key, Ref<IZudazWizardLookupList>& list) override;
};

class TLOINCWizardLookup : public Implements<TebInterfacedObject, IZudazWizardLookup> {
 public:
  std::string GetName() override { return "LOINC"; }
  // The item's text is the code; its values 0 and 1 the first and fifth details.
  bool Lookup(Ref<IZudazWizardLookupItem>& item) override;
  bool GetValues(const std::string& key, Ref<IZudazWizardLookupList>& list) override;
};

// Registers one of each with the wizard's lookup registry.
void RegisterTerminologyWizardLookups();
