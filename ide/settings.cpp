#include "ide/settings.h"

#include "framework/settings/safeini.h"
#include "platform/sysutils.h"

namespace {
constexpr const char* kFileName = "tarvik.ini";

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

TIdeSettings ReadIdeSettings(const std::string& fileName, const std::string& folder) {
  const TIdeSettings d = DefaultIdeSettings(folder);
  TSafeMemIniFile ini(fileName);
  TIdeSettings s;
  s.SearchPath = ini.ReadString(kIdeSettingsSection, "SearchPath", d.SearchPath);
  s.DefaultModelName = ini.ReadString(kIdeSettingsSection, "DefaultModelName", d.DefaultModelName);
  s.RemotePID = ini.ReadString(kIdeSettingsSection, "RemotePID", d.RemotePID);
  s.RemoteHost = ini.ReadString(kIdeSettingsSection, "RemoteHost", d.RemoteHost);
  s.VMRRootDir = ini.ReadString(kIdeSettingsSection, "VMRRootDir", d.VMRRootDir);
  s.TemplateFile = ini.ReadString(kIdeSettingsSection, "TemplateFile", d.TemplateFile);
  return s;
}

void WriteIdeSettings(const std::string& fileName, const TIdeSettings& s) {
  TSafeMemIniFile ini(fileName);
  ini.WriteString(kIdeSettingsSection, "DefaultModelName", s.DefaultModelName);
  ini.WriteString(kIdeSettingsSection, "SearchPath", s.SearchPath);
  ini.WriteString(kIdeSettingsSection, "RemotePID", s.RemotePID);
  ini.WriteString(kIdeSettingsSection, "RemoteHost", s.RemoteHost);
  ini.WriteString(kIdeSettingsSection, "VMRRootDir", s.VMRRootDir);
  ini.WriteString(kIdeSettingsSection, "TemplateFile", s.TemplateFile);
  ini.UpdateFile();
}

std::string DefaultModelOfSetting(const std::string& defaultModelName) {
  return defaultModelName.empty() || defaultModelName == "None" ? std::string() : defaultModelName;
}
