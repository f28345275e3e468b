#pragma once
// The IDE's help pages, built into the program: one page per help context
// (the resource "CONTEXT_<n>" of type "HELP").
#include <cstdint>
#include <optional>
#include <string>

// The main window, the open dialog's Help button and the Model Explorer.
enum : int32_t { kHelpMainWindow = 10, kHelpOpenDialog = 12, kHelpModelExplorer = 13 };

// The page of a help context; none when the program has no page for it.
std::optional<std::string> HelpPage(int32_t context);
// The warning shown for a context without a page.
std::string MissingHelpText(int32_t context);
