#pragma once
// Message boxes. The core libraries show them through a hook that the user
// interface installs; without one the text goes to standard error.
#include <cstdint>
#include <functional>
#include <string>

enum : uint32_t { MB_OK = 0x0, MB_ICONINFORMATION = 0x40 };
enum : int32_t { IDOK = 1 };

// Shows text under caption with the buttons of flags; answers the button pressed.
using TMessageBoxHook = std::function<int32_t(const std::string& text, const std::string& caption, uint32_t flags)>;

// Installs the user interface's message box; an empty hook removes it.
void SetMessageBoxHook(TMessageBoxHook hook);
// Through the hook; without one writes "caption: text" to standard error and
// answers IDOK.
int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t flags = MB_OK);
