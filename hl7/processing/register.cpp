/*
 * Runs the start-up registrations of message processing one after another in a fixed order,
 * beginning with the built-in resources.
 */
#include "hl7/processing/register.h"

#include <mutex>

#include "hl7/processing/requests/tbrcreate.h"
#include "hl7/processing/requests/virtualfiles.h"
#include "hl7/processing/report_text/pitlines.h"
#include "hl7/processing/modifiers/modifier.h"
#include "hl7/processing/modifiers/contentmodifiers.h"
#include "hl7/processing/modifiers/headermodifiers.h"
#include "hl7/processing/modifiers/sourceexceptions.h"
#include "hl7/processing/modifiers/rebuilding.h"
#include "hl7/processing/security.h"
#include "hl7/processing/stfcache.h"

void RegisterHL7ProcessingResources();

void RegisterHL7Processing() {
  // A concurrent caller waits here until the first run has finished. If a step throws, the flag
  // stays unset, and the next call runs the list again from its top.
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterHL7ProcessingResources();
    RegisterHL7Security();
    RegisterSTFCache();
    InstallTabularResponses();
    RegisterVirtualFiles();
    RegisterSpecificFormatting();
    RegisterMessageModifiers();
    RegisterHeaderModifiers();
    RegisterContentModifiers();
    RegisterMessageSourceExceptions();
    RegisterRebuildingModifiers();
  });
}
