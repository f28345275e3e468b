// The PKI toolkit's readers of CMS and S/MIME messages. The first byte
// picks the reader: 0 an opaque message (signed, or enveloped to the
// harness's own key), 1 a detached signature over a fixed content, 2 an
// S/MIME text. What decodes reports its attribute lines in their fixed
// order.
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "platform/psicore/cms.h"
#include "platform/psicore/mime.h"

namespace {

EVP_PKEY* gKey = nullptr;
X509* gCert = nullptr;

// A detached signature with content hints has a fifth line, "Content Hint".
void CheckLines(const psicore::TCMSOutcome& o, bool detached) {
  FUZZ_CHECK(!o.attributes.empty(), "a decoded message without lines");
  const std::string& encoding = o.attributes.front().second;
  FUZZ_CHECK(encoding == "Signed" || encoding == "Enveloped", "encoding " + encoding);
  const bool hint = detached && o.attributes.size() == 5 && o.attributes.back().first == "Content Hint";
  FUZZ_CHECK(o.attributes.size() == (encoding == "Signed" ? (hint ? 5u : 4u) : 2u), "line count");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gKey = EVP_EC_gen("P-256");
  gCert = X509_new();
  X509_set_version(gCert, 2);
  X509_gmtime_adj(X509_getm_notBefore(gCert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(gCert), 86400);
  X509_set_pubkey(gCert, gKey);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(gCert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("Fuzz"), -1, -1, 0);
  X509_set_issuer_name(gCert, X509_get_subject_name(gCert));
  if (!gKey || X509_sign(gCert, gKey, EVP_sha256()) == 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      const psicore::TCMSOutcome o = psicore::DecodeOpaque(bytes, {{gCert, gKey}});
      if (o.ok) CheckLines(o, false);
      break;
    }
    case 1: {
      const psicore::TCMSOutcome o = psicore::DecodeDetached(bytes, "MSH|^~\\&|\r\n");
      if (o.ok) CheckLines(o, true);
      break;
    }
    default: {
      psicore::TMimeData message;
      const psicore::TMimeOutcome o = psicore::DecodeMime(bytes, {{gCert, gKey}}, message);
      // An empty multipart has no parts; none can come from nothing.
      if (o.ok) FUZZ_CHECK(message.parts.size() <= bytes.size(), "more parts than bytes");
      break;
    }
  }
  return 0;
}
