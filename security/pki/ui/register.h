#pragma once
// Start-up of the PKI dialogs: installs "Enter Passphrase" as the PKI
// pass-phrase prompt. Called after RegisterSecurityPKI.
void RegisterSecurityPKIUi();
