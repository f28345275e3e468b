/*
 * Adds two start-up routines behind a once flag, so repeated or concurrent calls register nothing
 * twice; the encryption manager is fetched and the signer made only when the lambdas run.
 */
#include "security/pki/signing/register.h"

#include <mutex>

#include "framework/core/framework.h"
#include "security/pki/signing/pkiengine.h"
#include "security/pki/signing/pkisigner.h"

void RegisterSecurityPKISigning() {
  static std::once_flag once;
  std::call_once(once, [] {
    GetFrameworkReg().Register(
        20, "PKIIntf",
        [] { GetEncryptionManager()->RegisterEngine(etPKI, "PKI", EngineClassOf<TPKIEncryptionEngine>()); }, {});
    GetFrameworkReg().Register(
        90, "PKISignORU", [] { SetPKISigner(Ref<IPKISigner>(new TPKISigner)); }, [] { SetPKISigner(nullptr); });
  });
}
