#pragma once
// The message box of platform/dialogs.h as a Qt dialog: the buttons and the
// icon of its flags, modal on the QApplication's thread (callers on other
// threads wait for the answer); without a QApplication the console box.
#include <cstdint>
#include <string>

class QMessageBox;

int32_t QtMessageBox(const std::string& text, const std::string& caption, uint32_t flags);

// The dialog QtMessageBox shows, not yet shown.
QMessageBox* NewMessageBox(const std::string& text, const std::string& caption, uint32_t flags);
