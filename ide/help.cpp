#include "ide/help.h"

#include "platform/resources.h"

std::optional<std::string> HelpPage(int32_t context) {
  auto page = platform::FindResource("HELP", "CONTEXT_" + std::to_string(context));
  if (!page) return std::nullopt;
  return std::string(page->begin(), page->end());
}

std::string MissingHelpText(int32_t context) {
  return "There is no help page for help context " + std::to_string(context) + ".";
}
