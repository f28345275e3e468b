/*
 * Turns a help context into a page lookup, then either a warning box and an early return or a form
 * filled before it runs; file dialogs reach the same path through a callback.
 */
#include "ide/common_ui/helpview.h"

#include "framework/ui/filedialogs.h"
#include "framework/ui/helpform.h"
#include "ide/help.h"
#include "platform/dialogs.h"
#include "platform/streams.h"

void ShowHelpContext(int32_t context, QWidget* parent) {
  const auto page = HelpPage(context);
  if (!page) {
    MessageBox(MissingHelpText(context), "Zudaz Help", MB_OK | MB_ICONWARNING);
    return;
  }
  THelpForm form(parent);
  form.setObjectName("HelpForm");
  TStringStream stream(*page);
  form.SetHTML(stream);
  form.exec();
}

void RegisterIdeHelp() {
  SetFileDialogHelp([](int context, QWidget* parent) { ShowHelpContext(context, parent); });
}
