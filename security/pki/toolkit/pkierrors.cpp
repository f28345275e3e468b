/*
 * Maps a toolkit code and text to one exception class and throws it. RaisePKIError tries the table
 * first, then the special codes, and ends in EPKIZVException, so a code without a rule still
 * raises.
 */
#include "security/pki/toolkit/pkierrors.h"

namespace {

template <class E>
[[noreturn]] void Throw(int32_t code, const std::string& text) {
  // Thrown as E itself, not through a base reference, so that a handler for the exact class
  // catches it.
  E e(text);
  e.SetErrorCode(code);
  throw e;
}

using TThrower = void (*)(int32_t, const std::string&);

// Raise never returns, which is why the search loop needs no exit after a match.
struct TRow {
  int32_t code;
  TThrower raise;
};

// The codes whose class carries the toolkit's code and text unchanged.
constexpr TRow kRows[] = {
    {0, Throw<EPKIFunctionNotAvailable>},
    {1, Throw<EPKINullArgument>},
    {2, Throw<EPKIInvalidArgument>},
    {3, Throw<EPKIInvalidHeader>},
    {4, Throw<EPKIInvalidPassword>},
    {5, Throw<EPKIBadPassword>},
    {6, Throw<EPKIInvalidRootCertificate>},
    {7, Throw<EPKIUnsupportedAlgorithm>},
    {8, Throw<EPKIWrongObject>},
    {9, Throw<EPKIInappropriateCertificateUsage>},
    {10, Throw<EPKINop12Certificates>},
    {11, Throw<EPKINoP12Keys>},
    {12, Throw<EPKINoCertificatesinList>},
    {13, Throw<EPKICertificateListOnly>},
    {14, Throw<EPKIBlankMessage>},
    {15, Throw<EPKIBrokenCertificateChain>},
    {16, Throw<EPKINoPrivateKey>},
    {17, Throw<EPKINoToken>},
    {18, Throw<EPKITokenNotLoggedin>},
    {19, Throw<EPKIInvalidList>},
    {20, Throw<EPKITokenUnavailable>},
    {21, Throw<EPKIInvalidMimeMessage>},
    {22, Throw<EPKIVerificationFailed>},
    {23, Throw<EPKINoObject>},
    {24, Throw<EPKIIterationEnd>},
    {25, Throw<EPKICertificateNotFound>},
    {26, Throw<EPKINoStore>},
    {27, Throw<EPKIStoreNotConnected>},
    {34, Throw<EPKICertificateNotPresent>},
    {100, Throw<EPKIUnsignedMessage>},
    {101, Throw<EPKINotEncrypted>},
    {103, Throw<EPKISigningCertificateNotFound>},
    {104, Throw<EPKIEncryptionCertificateNotFound>},
};

}  // namespace

void RaisePKIError(int32_t code, const std::string& text) {
  for (const TRow& row : kRows)
    if (row.code == code) row.raise(code, text);
  // An empty text gets the default message; other callers' texts for 105 are kept.
  if (code == kPKITokenRemovedCode) Throw<EPKIException>(code, text.empty() ? "Token Removed!" : text);
  for (const int32_t corrupt : kPKICorruptSignatureCodes)
    if (code == corrupt) Throw<EPKIInvalidSignatureFile>(code, "Corrupt Signature: " + text);
  if (code == kPKIDigestMismatchCode) Throw<EPKISignatureVerificationFailed>(code, "Signature verification failed");
  // The code is changed as well: -1 leaves as 105, the number TPKIInterface::TokenCount looks for
  // before it counts again. Any other text with -1 falls through to EPKIZVException.
  if (code == -1 && text == "Unknown Error Code") Throw<EPKITokenRemoved>(kPKITokenRemovedCode, "Token Removed!");
  Throw<EPKIZVException>(code, text);
}
