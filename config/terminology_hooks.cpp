// The GnuPG values kept by name as base64 text.
#include <string>

#include "config/gen/terminology.h"

std::string TGNUPGConfig::GetNamedValue(const std::string& name) {
  return ReadBase64(TConfigStore::Global, "GNUPG", name.c_str(), "");
}

void TGNUPGConfig::SetNamedValue(const std::string& name, const std::string& value) {
  WriteBase64(TConfigStore::Global, "GNUPG", name.c_str(), value);
}
