#include "terminology/forms/register.h"

#include <mutex>

#include "terminology/forms/loincsearch.h"
#include "zudaz/wizardpickers.h"

void RegisterTerminologyUi() {
  static std::once_flag once;
  std::call_once(once, [] { SetLOINCCodeSelector(&TfrmLOINCSearch::SelectLOINCCode); });
}
