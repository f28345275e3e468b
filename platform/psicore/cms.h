#pragma once
// Message protection over OpenSSL's CMS: EnvelopedData to recipient
// certificates, SignedData (opaque, or detached for a clear signature) in
// binary mode with the signer's certificate included, and the decoding of
// both with the attribute lines the module reports (README.md, "Messages").
#include <openssl/cms.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/psicore/objects.h"

namespace psicore {

inline constexpr int32_t kInappropriateUsage = 9;
// The packed codes the binding maps: data that is not CMS, and a signature
// that does not verify over its content.
inline constexpr int32_t kCorruptSignature = 0x0D0680A8;
inline constexpr int32_t kDigestMismatch = 0x21071065;

struct TCMSOutcome {
  bool ok = false;
  int32_t code = 0;
  std::string text;
  std::string value;        // the DER made, or the content decoded
  TAttributes attributes;   // of a decoded message, in the README's order
  std::vector<std::shared_ptr<TCertEntry>> certs;  // a signed message's signers
};

// True when every digest a SignedData names is one OpenSSL can set up.
bool DigestsKnown(CMS_ContentInfo* cms);
// True when the certificate's key usage allows it (no extension allows all).
bool UsageAllows(X509* cert, unsigned long usage);

// The cipher or digest a name gives (OpenSSL's names and aliases, case
// ignored); null with why in error for an unknown one or one a message
// cannot carry.
const EVP_CIPHER* MessageCipher(const std::string& name, std::string& error);
const EVP_MD* MessageDigest(const std::string& name, std::string& error);

TCMSOutcome Envelope(const std::vector<X509*>& recipients, std::string_view data, const EVP_CIPHER* cipher);
// A description not empty goes into a signed content-hints attribute.
TCMSOutcome Sign(X509* cert, EVP_PKEY* key, std::string_view data, bool detached, const EVP_MD* digest,
                 const std::string& description = {});
// Opaque data: signed (checked against its embedded signer) or enveloped
// (opened with the first of keys that fits; each key with its certificate).
TCMSOutcome DecodeOpaque(std::string_view data, const std::vector<std::pair<X509*, EVP_PKEY*>>& keys);
// A signature with a content-hints attribute adds the line "Content Hint"
// (its description) after "Signer".
TCMSOutcome DecodeDetached(std::string_view signature, std::string_view content);

}  // namespace psicore
