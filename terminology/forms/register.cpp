/*
 * Hands the terminology windows and their resources to the registries through which the rest of
 * the program opens them.
 */
#include "terminology/forms/register.h"

#include <mutex>

#include "terminology/forms/loincsearch.h"
#include "terminology/forms/snomedexplorer.h"
#include "terminology/forms/snomedliteframe.h"
#include "transport/ui/configframes.h"
#include "zudaz/wizardpickers.h"

void RegisterTerminologyUiResources();

void RegisterTerminologyUi() {
  static std::once_flag once;
  // Callers arriving meanwhile wait for the first one to finish; if a step throws, the flag stays
  // unset and the next call repeats the whole list.
  std::call_once(once, [] {
    RegisterConfigPage<TFSnomedLite>(kSnomedLiteFrame);
    AddApplicationConfigFrame(kFrameSnomedLookup,
                              [](const Ref<IFramework>& fw) { RegisterSnomedLiteConfigFrame(fw); });
    SetLOINCCodeSelector(&TfrmLOINCSearch::SelectLOINCCode);
    SetSnomedConceptSelector(&TfrmSnomed::SelectSnomedConcept);
    RegisterTerminologyUiResources();
  });
}
