#pragma once
// Start-up of the PKI engine: adds the routine "PKIIntf" (priority 20),
// which registers TPKIEncryptionEngine with the encryption manager as
// etPKI, "PKI", and "PKISignORU" (priority 90), which makes the
// process's result signer and installs it as the message verifier (its
// shutdown routine removes both). Called after RegisterSecurityPKIKeyManager; calling it
// again does nothing.
void RegisterSecurityPKISigning();
