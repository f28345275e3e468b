/*
 * Holds the BIO, error text, verification and decryption steps under the message functions. Each
 * leaves OpenSSL's error queue usable for the next: a failure is turned into text or dropped, then
 * the queue is emptied.
 */
#include "platform/psicore/cmsutil.h"

#include <openssl/err.h>

#include "platform/psicore/certinfo.h"
#include "platform/psicore/cms.h"

namespace psicore {

// The BIO reads the caller's bytes in place, so they must outlive it. An empty view may carry a
// null pointer, which BIO_new_mem_buf refuses.
TBIOPtr Input(std::string_view data) {
  return TBIOPtr(BIO_new_mem_buf(data.empty() ? "" : data.data(), static_cast<int>(data.size())));
}

std::string Drain(BIO* bio) {
  char* bytes = nullptr;
  const long length = BIO_get_mem_data(bio, &bytes);
  return std::string(bytes, static_cast<size_t>(length > 0 ? length : 0));
}

std::string OpenSSLText(const std::string& what) {
  const unsigned long e = ERR_peek_last_error();
  ERR_clear_error();
  if (e == 0) return what;
  char buffer[256];
  ERR_error_string_n(e, buffer, sizeof buffer);
  return what + ": " + buffer;
}

bool VerifySignedData(CMS_ContentInfo* cms, BIO* content, BIO* out, std::vector<std::shared_ptr<TCertEntry>>& signers,
                      int32_t& code, std::string& text) {
  // Comes before CMS_verify so that an unknown digest gets its own code instead of passing for a
  // content mismatch.
  if (!DigestsKnown(cms)) {
    code = kCorruptSignature;
    text = OpenSSLText("The signature names a digest this toolkit does not know");
    return false;
  }
  if (CMS_verify(cms, nullptr, nullptr, content, out, CMS_NO_SIGNER_CERT_VERIFY | CMS_BINARY) != 1) {
    code = kDigestMismatch;
    text = OpenSSLText("Signature verification failed");
    return false;
  }
  if (STACK_OF(X509)* certs = CMS_get0_signers(cms)) {
    for (int i = 0; i < sk_X509_num(certs); ++i) {
      X509* c = sk_X509_value(certs, i);
      // The signers' certificates are borrowed from cms, while TX509Ptr frees what it holds; the
      // extra reference balances that.
      X509_up_ref(c);
      if (auto entry = MakeCertEntry(TX509Ptr(c), "MESSAGE")) signers.push_back(std::move(entry));
    }
    sk_X509_free(certs);
  }
  return true;
}

bool OpenEnvelope(CMS_ContentInfo* cms, const std::vector<std::pair<X509*, EVP_PKEY*>>& keys, BIO* out) {
  for (const auto& [cert, key] : keys) {
    // Each recipient in turn: a key that fits none fails here.
    if (CMS_decrypt_set1_pkey(cms, key, cert) == 1 && CMS_decrypt(cms, nullptr, nullptr, nullptr, out, CMS_BINARY) == 1)
      return true;
    // Drops this key's errors, so they do not appear in a later message.
    ERR_clear_error();
  }
  return false;
}

}  // namespace psicore
