/*
 * Installs four callbacks through which PKI code reaches its dialogs, then registers two
 * configuration pages. Each callback shows its dialog through RunOnGuiThread; the three that ask a
 * question turn its optional result into a plain bool, so an empty optional counts as a refusal,
 * just like a cancel.
 */
#include "security/pki/ui/register.h"

#include "config/ui/configeditor.h"
#include "framework/ui/guithread.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/toolkit/pkiobjects.h"
#include "security/pki/ui/passphrasedialogs.h"
#include "security/pki/ui/pkiconfirm.h"
#include "security/pki/ui/pkisetup.h"
#include "security/pki/ui/pkiview.h"
#include "transport/ui/configframes.h"

void RegisterSecurityPKIUi() {
  // Whichever thread asks, the dialog runs on the main thread; a worker waits for it.
  SetPKIPassphrasePrompt([](const std::string& prompt, std::string& passPhrase) {
    std::string answer;
    const std::optional<bool> asked = RunOnGuiThread([&] { return TPGPPasswordDlg::AskPassphrase(prompt, answer); });
    // passPhrase is written only after a yes. AskPassphrase empties its output on a cancel, and
    // the separate answer keeps that from reaching the caller's string.
    if (!asked || !*asked) return false;
    passPhrase = answer;
    return true;
  });
  SetPKIChangePassphrasePrompt([](std::string& current, std::string& replacement) {
    const std::optional<bool> asked =
        RunOnGuiThread([&] { return TfrmChangePP::AskChangePassphrase(current, replacement); });
    // After a cancel the optional holds false, which still tests true by itself, so its value must
    // be tested too.
    return asked && *asked;
  });
  SetPKIKeyManagerView([] {
    RunOnGuiThread([] {
      TfrmPKIView view;
      return view.exec();
    });
  });
  SetPKITokenRequest([] {
    const std::optional<bool> asked = RunOnGuiThread([] { return TfrmPKIConfirm::ConfirmTokenOrSendUnsigned(); });
    return asked && *asked;
  });
  RegisterConfigPage<TFrPKISetup>(kPKISetupFrame);
  RegisterConfigPage<TframePKIConfigOptions>(kPKIOptionsFrame);
  // Server Configuration lists PKI Setup; PKI Options opens from its Options button.
  AddApplicationConfigFrame(kFramePKISetup, [](const Ref<IFramework>& framework) {
    framework->GetEditConfig()->AddItem(kPKISetupFrame, kPKISetupCaption, 0, nullptr);
  });
}
