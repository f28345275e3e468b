#pragma once
// Verification of a certificate against a store: one check object per check
// and chain element, in chain order from the certificate up to its root.
#include <vector>

#include "platform/psicore/objects.h"

namespace psicore {

// The check codes (README.md gives their meaning).
enum TCheck : int32_t {
  kCheckNotBefore = 0,
  kCheckNotAfter = 1,
  kCheckCurrentCRL = 2,
  kCheckIssuer = 3,
  kCheckCRLSignature = 4,
  kCheckChain = 5,
  kCheckSignature = 6,
  kCheckCRLChain = 7,
  kCheckRevoked = 8,
  kCheckNotRevoked = 9,
};

// The store's certificate that speaks for the revocation list's issuer and
// whose key verifies it: of the certificates bearing the issuer's name, the
// ones with a complete chain when there are any (a namesake with another
// key does not speak for a trusted authority), else any. Null when none
// verifies it; issuerHeld says whether the store holds any of that name.
const TCertEntry* ListAuthority(const TStoreData& store, X509_CRL* crl, bool& issuerHeld);

// The checks of cert, as kCheck objects; now is the time checked against.
std::vector<TObjectPtr> VerifyCertificate(const TStoreData& store, const TCertEntry& cert, time_t now);

}  // namespace psicore
