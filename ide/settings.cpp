/*
 * Moves settings between TIdeSettings and an ini file through one table, kKeys, that pairs each
 * key name with a member of the struct. Reading, full writing and changed-only writing all loop
 * over it, so a field added to the struct is neither read nor saved until it has a row there.
 * Defaults are built from the folder and stand in for absent keys on reading. Written values reach
 * the file at UpdateFile.
 */
#include "ide/settings.h"

#include "framework/settings/safeini.h"
#include "platform/sysutils.h"

namespace {
constexpr const char* kFileName = "tarvik.ini";

// Stops at one character, so the root folder "/" stays "/" instead of becoming empty; "/opt/x//"
// gives "/opt/x".
std::string WithoutTrailingDelimiter(std::string path) {
  while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
  return path;
}
}  // namespace

std::string IdeSettingsFileName(const std::string& folder) { return IncludeTrailingPathDelimiter(folder) + kFileName; }

TIdeSettings DefaultIdeSettings(const std::string& folder) {
  const std::string dir = IncludeTrailingPathDelimiter(folder);
  TIdeSettings s;
  // Always quoted, so a folder with blanks stays one entry.
  s.SearchPath = "\"" + WithoutTrailingDelimiter(dir) + "\"";
  s.DefaultModelName = "None";
  s.RemotePID = "8";
  s.RemoteHost = "localhost:2511";
  s.VMRRootDir = dir + "nhin";
  s.TemplateFile = dir + "ZudazTemplates.xml";
  return s;
}

namespace {
// The pointer to member lets one loop reach the same field in several objects, as in
// before.*key.field and now.*key.field.
struct TIdeSettingsKey {
  const char* name;
  std::string TIdeSettings::*field;
};
// In writing order.
constexpr TIdeSettingsKey kKeys[] = {
    {"DefaultModelName", &TIdeSettings::DefaultModelName}, {"SearchPath", &TIdeSettings::SearchPath},
    {"RemotePID", &TIdeSettings::RemotePID},               {"RemoteHost", &TIdeSettings::RemoteHost},
    {"VMRRootDir", &TIdeSettings::VMRRootDir},             {"TemplateFile", &TIdeSettings::TemplateFile},
};
}  // namespace

TIdeSettings ReadIdeSettings(const std::string& fileName, const std::string& folder) {
  const TIdeSettings d = DefaultIdeSettings(folder);
  TSafeMemIniFile ini(fileName);
  TIdeSettings s;
  for (const TIdeSettingsKey& key : kKeys) s.*key.field = ini.ReadString(kIdeSettingsSection, key.name, d.*key.field);
  return s;
}

void WriteIdeSettings(const std::string& fileName, const TIdeSettings& s) {
  TSafeMemIniFile ini(fileName);
  for (const TIdeSettingsKey& key : kKeys) ini.WriteString(kIdeSettingsSection, key.name, s.*key.field);
  ini.UpdateFile();
}

bool WriteChangedIdeSettings(const std::string& fileName, const TIdeSettings& before, const TIdeSettings& now) {
  bool changed = false;
  for (const TIdeSettingsKey& key : kKeys) changed = changed || before.*key.field != now.*key.field;
  if (!changed) return false;
  // Read now, not at start: the other program's keys are kept as they are in the file.
  TSafeMemIniFile ini(fileName);
  // The test compares before with now, not with the file: if both hold RemotePID "8" while the
  // file has come to say "9", the "9" stays.
  for (const TIdeSettingsKey& key : kKeys)
    if (before.*key.field != now.*key.field) ini.WriteString(kIdeSettingsSection, key.name, now.*key.field);
  ini.UpdateFile();
  return true;
}

// Only the exact spelling "None" means no model; "none" would be handed on as a model name.
std::string DefaultModelOfSetting(const std::string& defaultModelName) {
  return defaultModelName.empty() || defaultModelName == "None" ? std::string() : defaultModelName;
}
