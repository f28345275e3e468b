/*
 * Turns a text, a caption and MB_ flags into a QMessageBox, and the button pressed into an ID
 * code. The icon bits and the button bits of the flags are masked and matched separately, so they
 * combine freely. Building the box is kept apart from running it, and QtMessageBox does both in
 * one call on the GUI thread. When no answer comes back from there, the console box asks with the
 * same arguments.
 */
#include "framework/ui/messagebox.h"

#include <QMessageBox>
#include <memory>

#include "framework/ui/guithread.h"
#include "framework/ui/qttext.h"
#include "platform/dialogs.h"

// The box has no parent, so the caller owns it and must delete it.
QMessageBox* NewMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  auto* box = new QMessageBox;
  box->setObjectName("MessageBox");
  box->setWindowTitle(ToQString(caption));
  box->setText(ToQString(text));
  switch (flags & kMBIconMask) {
    case MB_ICONERROR:
      box->setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box->setIcon(QMessageBox::Question);
      break;
    case MB_ICONWARNING:
      box->setIcon(QMessageBox::Warning);
      break;
    case MB_ICONINFORMATION:
      box->setIcon(QMessageBox::Information);
      break;
    default:
      break;
  }
  switch (flags & kMBButtonMask) {
    case MB_OKCANCEL:
      box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      box->setEscapeButton(QMessageBox::Cancel);
      break;
    case MB_YESNOCANCEL:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      box->setEscapeButton(QMessageBox::Cancel);
      break;
    case MB_YESNO:
      box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box->setEscapeButton(QMessageBox::No);
      break;
    // MB_OK comes here, as does a button value without a case above.
    default:
      box->setStandardButtons(QMessageBox::Ok);
      box->setEscapeButton(QMessageBox::Ok);
      break;
  }
  return box;
}

int32_t QtMessageBox(const std::string& text, const std::string& caption, uint32_t flags) {
  std::optional<int32_t> answer = RunOnGuiThread([&]() -> int32_t {
    // Created, run and destroyed inside this call, since widgets may only be used on the GUI
    // thread.
    std::unique_ptr<QMessageBox> box(NewMessageBox(text, caption, flags));
    switch (box->exec()) {
      case QMessageBox::Ok:
        return IDOK;
      case QMessageBox::Yes:
        return IDYES;
      case QMessageBox::No:
        return IDNO;
      case QMessageBox::Cancel:
        return IDCANCEL;
      default:
        // Closed by the window manager: as if the escape button was pressed.
        return (flags & kMBButtonMask) == MB_OK ? IDOK : (flags & kMBButtonMask) == MB_YESNO ? IDNO : IDCANCEL;
    }
  });
  if (!answer) return ConsoleMessageBox(text, caption, flags);
  return *answer;
}
