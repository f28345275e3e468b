#include "security/pki/ui/register.h"

#include "framework/ui/guithread.h"
#include "security/pki/toolkit/pkiobjects.h"
#include "security/pki/ui/passphrasedialogs.h"

void RegisterSecurityPKIUi() {
  // Whichever thread asks, the dialog runs on the main thread; a worker waits for it.
  SetPKIPassphrasePrompt([](const std::string& prompt, std::string& passPhrase) {
    std::string answer;
    const std::optional<bool> asked = RunOnGuiThread([&] { return TPGPPasswordDlg::AskPassphrase(prompt, answer); });
    if (!asked || !*asked) return false;
    passPhrase = answer;
    return true;
  });
}
