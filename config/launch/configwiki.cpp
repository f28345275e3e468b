#include "config/launch/configwiki.h"

#include "platform/process.h"

const char* const kConfigWikiBase = "http://help.zudaz.org/index.php/";

std::string ConfigHelpAddress(const std::string& programName, const std::string& item, const std::string& section) {
  std::string cleaned;
  for (const char c : item) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      cleaned.push_back(c);
    else if (c == ' ')
      cleaned.push_back('_');
  }
  std::string address = kConfigWikiBase + programName;
  if (item.empty() && section.empty()) return address;
  if (section.empty()) return address + "/" + cleaned;
  return address + "/" + section + "/" + cleaned;
}

TConfigWiki::TConfigWiki() { launcher_.SetCheckExists(false); }

void TConfigWiki::OpenPage(const std::string& item, const std::string& section) {
  launcher_.SetFileName(ConfigHelpAddress(ChangeFileExt(ExecutableName(), ""), item, section));
  launcher_.SetAction("Open");
  launcher_.SetCaptureScreen(false);
  launcher_.SetTimeout(kInfiniteWait);
  launcher_.Execute();
}

void ShowConfigHelp(const std::string& item, const std::string& section) {
  TConfigWiki wiki;
  wiki.OpenPage(item, section);
}
