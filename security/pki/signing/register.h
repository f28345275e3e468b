#pragma once
// Start-up of the PKI engine: adds the routine "PKIIntf" (priority 20),
// which registers TPKIEncryptionEngine with the encryption manager as
// etPKI, "PKI". Called after RegisterSecurityPKIKeyManager; calling it
// again does nothing.
void RegisterSecurityPKISigning();
