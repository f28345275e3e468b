#pragma once
// Start-up of the PKI key manager: the key store's pass phrase in the "PKI"
// settings is a secret. Called after RegisterSecurityPKI.
void RegisterSecurityPKIKeyManager();
