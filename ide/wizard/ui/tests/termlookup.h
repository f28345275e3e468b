#pragma once
// A wizard lookup for the wizard's tests, known as "TERMS".
#include <string>
#include <vector>

#include "zudaz/wizardlookup.h"

// Lists three conditions; its dialog answers what picks says, in turn.
class TTermLookup : public Implements<TebInterfacedObject, IZudazWizardLookup> {
 public:
  std::string GetName() override { return "TERMS"; }
  bool Lookup(Ref<IZudazWizardLookupItem>& item) override {
    ++opened;
    if (picks.empty() || picks.front().empty()) {
      if (!picks.empty()) picks.erase(picks.begin());
      return false;
    }
    item = Ref<IZudazWizardLookupItem>(new TGenericWizardLookupItem);
    item->SetText(picks.front());
    picks.erase(picks.begin());
    return true;
  }
  bool GetValues(const std::string&, Ref<IZudazWizardLookupList>& list) override {
    list = Ref<IZudazWizardLookupList>(new TZudazWizardLookupList);
    for (const char* text : {"Diabetes", "Asthma", "Angina"}) {
      Ref<IZudazWizardLookupItem> item(new TGenericWizardLookupItem);
      item->SetText(text);
      item->AddValue(text);
      list->Add(Ref<IInterface>(item));
    }
    return true;
  }
  std::vector<std::string> picks;
  int opened = 0;
};
