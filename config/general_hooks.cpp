// The operations of the general settings that are not one key each.
#include "config/frameworkconfig.h"
#include "config/gen/general.h"
#include "hl7/segments/textcodecs.h"

// Stripped RTF is never shown as RTF, whatever USE_RTF_DISPLAY holds.
bool TGeneralConfig::GetUseRTFDisplay() {
  if (GetStripRTFDisplay()) return false;
  return ReadBool(TConfigStore::Global, "PIRROW", "USE_RTF_DISPLAY", true);
}

// The stored designator, or else the site's assigning facility, read from
// the default framework whichever framework this area belongs to.
Ref<IHL7HD> TGeneralConfig::GetPIDEntityIdentifierHD() {
  TConfigReadGuard guard;
  if (Ref<IHL7HD> stored = THDToText().TextToHD(ReadString(TConfigStore::Global, "CORVANE", "PID_EntityIdentifierHD", "")))
    return stored;
  return GetFrameworkConfig()->GetHL7Identity()->GetAssigningFacility();
}
