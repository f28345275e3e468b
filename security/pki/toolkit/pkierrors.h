#pragma once
// The PKI exception family and the one code mapping every PKI failure is
// raised through, the toolkit's and the system's own:
//
//   RaisePKIError(5, "The pass phrase is wrong");   // throws EPKIBadPassword, code 5
//   RaisePKIError(-1, "Unknown Error Code");        // EPKITokenRemoved, 105, "Token Removed!"
#include <cstdint>
#include <string>

#include "framework/core/exceptions.h"

#define ZUDAZ_PKI_EXCEPTION(Name)        \
  class Name : public EPKIException {    \
   public:                               \
    using EPKIException::EPKIException;  \
  }

ZUDAZ_PKI_EXCEPTION(EPKINullArgument);
ZUDAZ_PKI_EXCEPTION(EPKIInvalidArgument);
ZUDAZ_PKI_EXCEPTION(EPKIInvalidHeader);
ZUDAZ_PKI_EXCEPTION(EPKIInvalidPassword);
ZUDAZ_PKI_EXCEPTION(EPKIBadPassword);
ZUDAZ_PKI_EXCEPTION(EPKIInvalidRootCertificate);
ZUDAZ_PKI_EXCEPTION(EPKIUnsupportedAlgorithm);
ZUDAZ_PKI_EXCEPTION(EPKIWrongObject);
ZUDAZ_PKI_EXCEPTION(EPKIInappropriateCertificateUsage);
ZUDAZ_PKI_EXCEPTION(EPKINop12Certificates);  // spelled so
ZUDAZ_PKI_EXCEPTION(EPKINoP12Keys);
ZUDAZ_PKI_EXCEPTION(EPKINoCertificatesinList);  // spelled so
ZUDAZ_PKI_EXCEPTION(EPKICertificateListOnly);
ZUDAZ_PKI_EXCEPTION(EPKIBlankMessage);
ZUDAZ_PKI_EXCEPTION(EPKIBrokenCertificateChain);
ZUDAZ_PKI_EXCEPTION(EPKINoPrivateKey);
ZUDAZ_PKI_EXCEPTION(EPKINoToken);
ZUDAZ_PKI_EXCEPTION(EPKITokenNotLoggedin);  // spelled so
ZUDAZ_PKI_EXCEPTION(EPKIInvalidList);
ZUDAZ_PKI_EXCEPTION(EPKITokenUnavailable);
ZUDAZ_PKI_EXCEPTION(EPKIInvalidMimeMessage);
ZUDAZ_PKI_EXCEPTION(EPKIVerificationFailed);
ZUDAZ_PKI_EXCEPTION(EPKINoObject);
ZUDAZ_PKI_EXCEPTION(EPKIIterationEnd);
ZUDAZ_PKI_EXCEPTION(EPKICertificateNotFound);
ZUDAZ_PKI_EXCEPTION(EPKINoStore);
ZUDAZ_PKI_EXCEPTION(EPKIStoreNotConnected);
ZUDAZ_PKI_EXCEPTION(EPKICertificateNotPresent);
ZUDAZ_PKI_EXCEPTION(EPKIUnsignedMessage);
ZUDAZ_PKI_EXCEPTION(EPKINotEncrypted);
ZUDAZ_PKI_EXCEPTION(EPKISigningCertificateNotFound);
ZUDAZ_PKI_EXCEPTION(EPKIEncryptionCertificateNotFound);
ZUDAZ_PKI_EXCEPTION(EPKIInvalidSignatureFile);
ZUDAZ_PKI_EXCEPTION(EPKISignatureVerificationFailed);

#undef ZUDAZ_PKI_EXCEPTION

// The toolkit's packed codes of a signature it cannot parse, and of a
// PKCS #7 digest mismatch.
inline constexpr int32_t kPKICorruptSignatureCodes[] = {0x0D0680A8, 0x0D06B08E, 0x0D07207B};
inline constexpr int32_t kPKIDigestMismatchCode = 0x21071065;
inline constexpr int32_t kPKITokenRemovedCode = 105;

// Raises the exception of the mapping for code and text; never returns.
[[noreturn]] void RaisePKIError(int32_t code, const std::string& text);
