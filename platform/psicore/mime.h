#pragma once
// S/MIME messages (RFC 8551) over OpenSSL's CMS: a message is built from
// headers, parts, an optional signer (signed inside) and recipients
// (enveloped outside) and written as RFC 5322 text; a received one is
// opened layer by layer (application/pkcs7-mime enveloped or signed, and
// multipart/signed) down to its parts.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/psicore/objects.h"

namespace psicore {

struct TMimePartData {
  std::string fileName;
  std::string content;
};

struct TMimeData {
  std::shared_ptr<TStoreData> store;
  TAttributes headers;  // To, From, Subject as given
  std::vector<std::shared_ptr<TCertEntry>> recipients;
  std::shared_ptr<TCertEntry> signer;
  std::vector<TMimePartData> parts;
  // Of a decoded message: the signers' distinguished names and certificates.
  std::vector<std::string> signerNames;
  std::vector<std::shared_ptr<TCertEntry>> certs;
};

// A signed or enveloped layer nested deeper than this is refused.
inline constexpr int kMaxMimeLayers = 8;

struct TMimeOutcome {
  bool ok = false;
  int32_t code = 0;
  std::string text;
  std::string value;
};

// The message as text; the signer's key and the store's state are the caller's to check.
TMimeOutcome FinishMime(const TMimeData& message, EVP_PKEY* signerKey);
// Decodes text into message (parts, signers, certificates); keys open envelopes.
TMimeOutcome DecodeMime(std::string_view text, const std::vector<std::pair<X509*, EVP_PKEY*>>& keys,
                        TMimeData& message);

}  // namespace psicore
