#include "security/pki/toolkit/register.h"

#include "security/pki/toolkit/pkiapi.h"

void RegisterSecurityPKI() { ResetPKIHandleCount(); }
