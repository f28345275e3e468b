#include "hl7/processing/register.h"

#include <mutex>

void RegisterHL7ProcessingResources();

void RegisterHL7Processing() {
  static std::once_flag once;
  std::call_once(once, [] { RegisterHL7ProcessingResources(); });
}
