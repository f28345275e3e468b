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
  // xdg-open, started in a session of its own and waited for two seconds at
  // most: a browser it runs itself goes on running. Raises EWinExError
  // naming the page's address when xdg-open is missing or ends with an
  // error (3: no browser).
  void OpenPage(const std::string& item, const std::string& section);
};

void ShowConfigHelp(const std::string& item, const std::string& section);
