#include "security/pki/ui/register.h"

#include "security/pki/toolkit/pkiobjects.h"
#include "security/pki/ui/passphrasedialogs.h"

void RegisterSecurityPKIUi() {
  SetPKIPassphrasePrompt(
      [](const std::string& prompt, std::string& passPhrase) { return TPGPPasswordDlg::AskPassphrase(prompt, passPhrase); });
}
