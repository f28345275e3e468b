// The operations of the general settings that are not one key each.
#include "config/gen/general.h"

// Stripped RTF is never shown as RTF, whatever USE_RTF_DISPLAY holds.
bool TGeneralConfig::GetUseRTFDisplay() {
  if (GetStripRTFDisplay()) return false;
  return ReadBool(TConfigStore::Global, "PIRROW", "USE_RTF_DISPLAY", true);
}
