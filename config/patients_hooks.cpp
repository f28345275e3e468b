// The imported ePIT settings: written with their own type, read as the
// store's text.
#include <string>

#include "config/gen/patients.h"

namespace {
// The getter and the four setters share this one global section, and the value's type is not part
// of the key, so two setters given the same name address the same entry.
const char* const kImported = "EPIT_IMPORTED_SETTINGS";
}  // namespace

// An unknown name answers the empty string, so a caller cannot tell it from a name stored with
// empty text.
std::string TePITConfig::GetImportedSetting(const std::string& name) {
  TConfigReadGuard guard;
  return Storage(TConfigStore::Global)->ReadString(kImported, name, "");
}

// The write is committed before the guard goes out of scope, and the typed setters below keep the
// same order.
void TePITConfig::SetImportedString(const std::string& name, const std::string& value) {
  TConfigWriteGuard guard(Framework().get());
  Storage(TConfigStore::Global)->WriteString(kImported, name, value);
  guard.Commit();
}

void TePITConfig::SetImportedBool(const std::string& name, bool value) {
  TConfigWriteGuard guard(Framework().get());
  Storage(TConfigStore::Global)->WriteBool(kImported, name, value);
  guard.Commit();
}

void TePITConfig::SetImportedDateTime(const std::string& name, TDateTime value) {
  TConfigWriteGuard guard(Framework().get());
  Storage(TConfigStore::Global)->WriteDateTime(kImported, name, value);
  guard.Commit();
}

void TePITConfig::SetImportedFloat(const std::string& name, double value) {
  TConfigWriteGuard guard(Framework().get());
  Storage(TConfigStore::Global)->WriteFloat(kImported, name, value);
  guard.Commit();
}
