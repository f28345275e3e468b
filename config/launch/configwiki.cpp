#include "config/launch/configwiki.h"

#include <cerrno>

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

}  // namespace

TConfigWiki::TConfigWiki() { launcher_.SetCheckExists(false); }

void TConfigWiki::OpenPage(const std::string& item, const std::string& section) {
  const std::string address = ConfigHelpAddress(ChangeFileExt(ExecutableName(), ""), item, section);
  launcher_.SetFileName(address);
  launcher_.SetAction("Open");
  launcher_.SetCaptureScreen(false);
  launcher_.SetTimeout(kOpenerWait);
  bool ended = false;
  launcher_.OnFinished = [&ended](TObject*) { ended = true; };
  const std::string where = ". Open it in a web browser: " + address;
  try {
    launcher_.Execute();
  } catch (const EWinExError& e) {
    launcher_.OnFinished = nullptr;
    throw EWinExError("The help page could not be opened: xdg-open, which opens it in the desktop's browser, " +
                          (e.Code() == ENOENT ? std::string("is not installed") : "could not start (" + e.Message() + ")") +
                          where,
                      e.Code());
  }
  launcher_.OnFinished = nullptr;
  // Still running after the wait: a browser it started, left to run.
  if (!ended || launcher_.ExitCode() == 0) return;
  const int32_t code = launcher_.ExitCode();
  throw EWinExError(std::string("The help page could not be opened: ") +
                        (code == 3 ? "no web browser was found" : "xdg-open failed") + " (xdg-open exit code " +
                        std::to_string(code) + ")" + where,
                    code);
}

void ShowConfigHelp(const std::string& item, const std::string& section) {
  TConfigWiki wiki;
  wiki.OpenPage(item, section);
}
