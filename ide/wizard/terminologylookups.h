#pragma once
// The wizard's terminology providers "SNOMED-CT" (a concept picked in the
// SNOMED CT explorer) and "LOINC" (a code picked in the LOINC search form).
// Both forms belong to the terminology subsystem, whose registration
// installs them as the selectors of zudaz/wizardpickers.h; without a
// selector a lookup picks nothing. Neither lists items for a key, so they
// serve "LookupDialog" parameters.
//
//   SetLOINCCodeSelector(&TfrmLOINCSearch::SelectLOINCCode);  // RegisterTerminologyUi
//   RegisterTerminologyWizardLookups();   // once, when the main window is made
#include <string>

#include "zudaz/wizardlookup.h"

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
  // The item's text is the code; its values 0 and 1 the search's second and sixth columns.
  bool Lookup(Ref<IZudazWizardLookupItem>& item) override;
  bool GetValues(const std::string& key, Ref<IZudazWizardLookupList>& list) override;
};

// Registers one of each with the wizard's lookup registry.
void RegisterTerminologyWizardLookups();
