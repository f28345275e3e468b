#include "config/launch/configwiki.h"

#include <cerrno>
#include <optional>
#include <vector>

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

namespace {

// Long enough for xdg-open to hand the page to a running browser or to find
// none; a browser it runs itself (its generic road) is not waited for.
constexpr uint32_t kOpenerWait = 2000;
// setsid's exit code when the program it was to run is not there.
constexpr int kNotFound = 127;

}  // namespace

void TConfigWiki::OpenPage(const std::string& item, const std::string& section) {
  const std::string address = ConfigHelpAddress(ChangeFileExt(ExecutableName(), ""), item, section);
  const std::string failed = "The help page could not be opened: ";
  const std::string where = ". Open it in a web browser: " + address;
  const std::string missing = failed + "xdg-open, which opens it in the desktop's browser, is not installed" + where;
  // In a session of its own (setsid), so that a browser it starts does not
  // share this program's terminal and its signals; without setsid, directly.
  std::optional<TChildProcess> opener;
  try {
    opener.emplace("setsid", std::vector<std::string>{"-w", "xdg-open", address});
  } catch (const EProcessError&) {
    try {
      opener.emplace("xdg-open", std::vector<std::string>{address});
    } catch (const EProcessError& e) {
      if (e.Error() == ENOENT) throw EWinExError(missing, e.Error());
      throw EWinExError(failed + "xdg-open could not start (" + e.Message() + ")" + where, e.Error());
    }
  }
  // Still running after the wait: a browser it started, left to run (and
  // reaped in the background once it ends).
  if (opener->Wait(kOpenerWait) != wrSignaled) return;
  const int code = opener->ExitCode();
  if (code == 0) return;
  if (code == kNotFound) throw EWinExError(missing, code);
  throw EWinExError(failed + (code == 3 ? "no web browser was found" : "xdg-open failed") + " (xdg-open exit code " +
                        std::to_string(code) + ")" + where,
                    code);
}

void ShowConfigHelp(const std::string& item, const std::string& section) {
  TConfigWiki wiki;
  wiki.OpenPage(item, section);
}
