#pragma once
// Start-up of the PKI dialogs: installs "Enter Passphrase" as the PKI
// pass-phrase prompt, "Change Passphrase" as the key manager's, the key
// store view behind TPKI::ShowKeyManager, "Waiting for Token" as the
// token request, and registers the configuration
// pages "TFrPKISetup" and "TframePKIConfigOptions". Called after
// RegisterSecurityPKI.
void RegisterSecurityPKIUi();
