#include "ide/wizard/terminologylookups.h"

#include <mutex>

namespace {

struct TPickers {
  std::mutex lock;  // guards both
  TSnomedConceptPicker snomed;
  TLOINCCodePicker loinc;
};

TPickers& Pickers() {
  static TPickers pickers;
  return pickers;
}

}  // namespace

void SetSnomedConceptPicker(TSnomedConceptPicker picker) {
  std::lock_guard<std::mutex> guard(Pickers().lock);
  Pickers().snomed = std::move(picker);
}

void SetLOINCCodePicker(TLOINCCodePicker picker) {
  std::lock_guard<std::mutex> guard(Pickers().lock);
  Pickers().loinc = std::move(picker);
}

bool TSnomedWizardLookup::Lookup(Ref<IZudazWizardLookupItem>& item) {
  item = nullptr;
  TSnomedConceptPicker picker;
  {
    std::lock_guard<std::mutex> guard(Pickers().lock);
    picker = Pickers().snomed;
  }
  std::string text;
  // The explorer answers "-1" when nothing was chosen.
  if (!picker || !picker(text) || text.empty() || text == "-1") return false;
  item = Ref<IZudazWizardLookupItem>(new TGenericWizardLookupItem);
  item->SetText(text);
  return true;
}

bool TSnomedWizardLookup::GetValues(const std::string&, Ref<IZudazWizardLookupList>& list) {
  list = Ref<IZudazWizardLookupList>(new TZudazWizardLookupList);
  return false;
}

bool TLOINCWizardLookup::Lookup(Ref<IZudazWizardLookupItem>& item) {
  item = nullptr;
  TLOINCCodePicker picker;
  {
    std::lock_guard<std::mutex> guard(Pickers().lock);
    picker = Pickers().loinc;
  }
  TLOINCPick pick;
  if (!picker || !picker(pick)) return false;
  item = Ref<IZudazWizardLookupItem>(new TGenericWizardLookupItem);
  item->SetText(pick.Code);
  item->AddValue(pick.FirstDetail);
  item->AddValue(pick.FifthDetail);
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
