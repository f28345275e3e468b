/*
 * Marks the stored PKI pass phrase setting as a secret.
 */
#include "security/pki/key_manager/register.h"

#include "framework/settings/secretvalue.h"

void RegisterSecurityPKIKeyManager() { SecretValue::RegisterSecretKey("PKI", "PASSWORD"); }
