/*
 * Wraps the SNOMED CT and LOINC pickers as wizard lookup providers: a pick becomes one item, a
 * cancelled pick gives false and a null item, and RegisterTerminologyWizardLookups makes both
 * known to the wizard.
 */
#include "ide/wizard/terminologylookups.h"

#include "zudaz/wizardpickers.h"

bool TSnomedWizardLookup::Lookup(Ref<IZudazWizardLookupItem>& item) {
  // Cleared before the picker runs, so a cancelled pick cannot leave an earlier item with the
  // caller.
  item = nullptr;
  std::string text;
  // The explorer answers "-1" when nothing was chosen.
  if (!SelectSnomedConcept(text) || text.empty() || text == "-1") return false;
  item = Ref<IZudazWizardLookupItem>(new TGenericWizardLookupItem);
  item->SetText(text);
  return true;
}

bool TSnomedWizardLookup::GetValues(const std::string&, Ref<IZudazWizardLookupList>& list) {
  // The list is made even when empty, so the caller can read it without a null check.
  list = Ref<IZudazWizardLookupList>(new TZudazWizardLookupList);
  return false;
}

bool TLOINCWizardLookup::Lookup(Ref<IZudazWizardLookupItem>& item) {
  item = nullptr;
  std::string code, second, sixth;
  if (!SelectLOINCCode(code, second, sixth)) return false;
  item = Ref<IZudazWizardLookupItem>(new TGenericWizardLookupItem);
  item->SetText(code);
  item->AddValue(second);
  item->AddValue(sixth);
  return true;
}

bool TLOINCWizardLookup::GetValues(const std::string&, Ref<IZudazWizardLookupList>& list) {
  list = Ref<IZudazWizardLookupList>(new TZudazWizardLookupList);
  return false;
}

void RegisterTerminologyWizardLookups() {
  RegisterZudazWizardLookup(Ref<IZudazWizardLookup>(new TSnomedWizardLookup));
  RegisterZudazWizardLookup(Ref<IZudazWizardLookup>(new TLOINCWizardLookup));
}
