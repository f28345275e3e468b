#pragma once
// Message boxes. The core libraries show them through a hook that the user
// interface installs; without one the text goes to standard error.
#include <cstdint>
#include <functional>
#include <string>

// Buttons (the low four bits) and an icon (the next four), or-ed together.
enum : uint32_t {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_ICONERROR = 0x10,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONINFORMATION = 0x40,
};
enum : uint32_t { kMBButtonMask = 0x0F, kMBIconMask = 0xF0 };
// The button pressed.
enum : int32_t { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

// Shows text under caption with the buttons of flags; answers the button pressed.
using TMessageBoxHook = std::function<int32_t(const std::string& text, const std::string& caption, uint32_t flags)>;

// Installs the user interface's message box; an empty hook removes it.
void SetMessageBoxHook(TMessageBoxHook hook);
// Through the hook; without one ConsoleMessageBox.
int32_t MessageBox(const std::string& text, const std::string& caption, uint32_t flags = MB_OK);
// Where nobody can answer: writes "caption: text" to standard error and
// answers the button that changes nothing (IDOK for MB_OK, IDCANCEL where
// there is a Cancel button, else IDNO).
int32_t ConsoleMessageBox(const std::string& text, const std::string& caption, uint32_t flags);

// The diagnostic log: one text sink for the messages the symbol model, the
// value runtime and the parsers write besides the framework's log service
// ("UMLID x found.  Real namey"). A receiver takes every line; without one
// the line goes to standard error.
using TDiagnosticHook = std::function<void(const std::string& text)>;

// Installs the receiver; an empty hook removes it. Answers the one it replaces,
// so that a test can put it back.
TDiagnosticHook SetDiagnosticHook(TDiagnosticHook hook);
void DiagnosticLog(const std::string& text);
