#pragma once
// What the CMS messages (cms.cpp) and the S/MIME messages (mime.cpp) share
// of OpenSSL: owners of its BIOs and messages, memory in and out, its error
// text, and the two steps of reading a message, so that a signature or an
// envelope is checked the same way on both roads.
#include <openssl/bio.h>
#include <openssl/cms.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/psicore/objects.h"

namespace psicore {

struct TBIOFree {
  void operator()(BIO* b) const { BIO_free(b); }
};
struct TCMSFree {
  void operator()(CMS_ContentInfo* c) const { CMS_ContentInfo_free(c); }
};
using TBIOPtr = std::unique_ptr<BIO, TBIOFree>;
using TCMSPtr = std::unique_ptr<CMS_ContentInfo, TCMSFree>;

// A read-only memory BIO over data (which must outlive it).
TBIOPtr Input(std::string_view data);
// The bytes a memory BIO holds.
std::string Drain(BIO* bio);
// what, with OpenSSL's last error after it; the error queue is left empty.
std::string OpenSSLText(const std::string& what);

// Checks a SignedData's signatures against the certificates it carries (no
// chain: the caller's trust test does that), its content from content for
// a detached one, else its own, written to out; appends each signer's
// certificate to signers. False with code and text (OpenSSL's reason added)
// when a digest is unknown or a signature does not verify.
bool VerifySignedData(CMS_ContentInfo* cms, BIO* content, BIO* out, std::vector<std::shared_ptr<TCertEntry>>& signers,
                      int32_t& code, std::string& text);
// Opens an EnvelopedData with the first of keys (each with its certificate)
// that fits, writing the content to out; false when none does.
bool OpenEnvelope(CMS_ContentInfo* cms, const std::vector<std::pair<X509*, EVP_PKEY*>>& keys, BIO* out);

}  // namespace psicore
