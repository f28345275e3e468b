// The modifier presets and the capture search text.
#include <string>

#include "config/gen/capture.h"
#include "platform/sysutils.h"

namespace {
// A section of the global store in which each preset is one key, named after the preset.
const char* const kPresets = "CUSTOM_MODIFIERS";
}  // namespace

void TModifierConfig::DeleteCustomModifier(const std::string& name) {
  TConfigWriteGuard guard(Framework().get());
  // The deletion reaches the files only through Commit, while the guard still holds the write
  // bracket.
  Storage(TConfigStore::Global)->DeleteKey(kPresets, name);
  guard.Commit();
}

std::string TModifierConfig::GetCustomModifier(const std::string& name) {
  TConfigReadGuard guard;
  // An unknown name and a preset stored empty both read as "".
  return Storage(TConfigStore::Global)->ReadString(kPresets, name, "");
}

void TModifierConfig::SetCustomModifier(const std::string& name, const std::string& value) {
  TConfigWriteGuard guard(Framework().get());
  Storage(TConfigStore::Global)->WriteString(kPresets, name, value);
  guard.Commit();
}

// Kept and answered in lower case, whatever was written by hand.
std::string TCaptureMessage::GetSearchString() {
  // Lowering on reading too covers text that did not pass through SetSearchString.
  return LowerCase(ReadString(TConfigStore::Global, "CAPTURE SETTINGS", "SEARCH_STRING", "re:"));
}

void TCaptureMessage::SetSearchString(const std::string& value) {
  WriteString(TConfigStore::Global, "CAPTURE SETTINGS", "SEARCH_STRING", LowerCase(value));
}
