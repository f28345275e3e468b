#pragma once
// Help pages of configuration items on the product's help wiki:
// <base><program>/<section>/<item>, the item reduced to letters, digits and
// "_" for blanks ("Mail & SMTP (2)" gives "Mail__SMTP_2").
//   ShowConfigHelp("Server Setup", "Configuration");
#include <string>

#include "config/launch/launcher.h"

// Where the help wiki's pages start.
extern const char* const kConfigWikiBase;

// The page's address for a program name (without folder and extension).
std::string ConfigHelpAddress(const std::string& programName, const std::string& item, const std::string& section);

class TConfigWiki : public TObject {
 public:
  // Opens the page of this program's item in the desktop's browser through
  // xdg-open, started in a session of its own, and returns at once: a
  // browser it runs itself goes on running. The opener is waited for (two
  // seconds at most) off the calling thread; when it is missing or ends
  // with an error (3: no browser) a box on the main thread (its queue,
  // platform/mainthread.h) names the page's address. Raises EWinExError,
  // with the same text, when xdg-open cannot be started at all.
  void OpenPage(const std::string& item, const std::string& section);
};

void ShowConfigHelp(const std::string& item, const std::string& section);
