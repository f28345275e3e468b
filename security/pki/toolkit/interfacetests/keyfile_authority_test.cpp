// A key file's authorities: what a key file brings in may not become an
// authority the store trusts without the user's word. Its own certificate
// may be a self-signed authority (what `openssl req -x509` makes), and a
// certificate among its authorities may bear another authority's name.
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "security/pki/toolkit/interfacetests/interfacefixture.h"

namespace pkiintf {
namespace {

class KeyFileAuthority : public Interface {};

// The store file as a toolkit that kept no confirmation wrote it: the marks
// dropped and its checksum line made anew.
void AsWrittenBefore(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  for (size_t at; (at = text.find(" UNCONFIRMED\n")) != std::string::npos;) text.erase(at, 12);
  text.erase(text.rfind("CHECKSUM "));
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  ASSERT_EQ(EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr), 1);
  std::ostringstream hex;
  for (unsigned int i = 0; i < size; ++i) hex << "0123456789abcdef"[digest[i] >> 4] << "0123456789abcdef"[digest[i] & 15];
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text << "CHECKSUM " << hex.str() << "\n";
}

// The key's own certificate is a root shape: kept for its key, named among
// the roots left out, and a root of the store only once confirmed; a store
// that held it before keeps it.
TEST_F(KeyFileAuthority, AKeyFilesOwnAuthorityIsNoRootUntilConfirmed) {
  const KeyPtr fileKey = Key(171), otherKey = Key(172);
  const X509Ptr own = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Eve Lab"}, {"CN", "Eve"}},
       .ca = true,
       .keyUsage = "digitalSignature,keyCertSign,cRLSign"},
      fileKey.get());
  const std::string p12 = tsltest::MakeP12(own.get(), fileKey.get(), "p12");
  // What the key's holder can then issue: a certificate for anyone.
  const std::string issued = Cert("Harbour Clinic", "Dr Lo", "digitalSignature,keyEncipherment", otherKey.get(),
                                  30L * 86400, own.get(), fileKey.get());
  enum class Then { kNothing, kConfirmed, kOpenedByAnOlderToolkit };
  struct Row {
    const char* name;
    bool asking;  // through the import that names the roots left out (the key store view's)
    Then then;
    bool trusted;
  };
  const std::vector<Row> rows = {
      {"the toolkit's import (key manager)", false, Then::kNothing, false},
      {"the key store view's import, no answer", true, Then::kNothing, false},
      {"the key store view's import, confirmed", true, Then::kConfirmed, true},
      {"a store written before the confirmation was kept", false, Then::kOpenedByAnOlderToolkit, true},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pki_ = new TPKIInterface(PSICORE_MODULE);
    const std::string file = "keyfile_" + std::to_string(++n) + ".psi";
    CreateStore(file);
    std::vector<Ref<IPKICertificate>> roots;
    if (row.asking) {
      pki_->ImportP12(p12, "p12", roots);
      ASSERT_EQ(roots.size(), 1u) << "the key's own authority is named among the roots left out";
      EXPECT_EQ(roots.front()->GetSubject(), "C=AU, O=Eve Lab, CN=Eve");
    } else {
      pki_->ImportP12(p12, "p12");
    }
    if (row.then == Then::kConfirmed) pki_->ImportCertificate(roots.front()->GetValue());
    if (row.then == Then::kOpenedByAnOlderToolkit) {
      pki_ = nullptr;
      AsWrittenBefore(Path(file));
      pki_ = new TPKIInterface(PSICORE_MODULE);
      pki_->OpenKeyRing(Path(file), "night pass");
    }
    // The authority's own (empty) revocation list, as its holder publishes it.
    pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(own.get(), fileKey.get(), {}).get()));

    Ref<IPKICertificate> eve;
    ASSERT_TRUE(pki_->FindCertificate("Eve", pkiAuthorityCertificates, eve));
    EXPECT_TRUE(eve->IsPrivateKeyAvailable()) << "kept for its key";
    std::string why;
    EXPECT_EQ(pki_->DirectoryCertificateTrusted(issued, why), row.trusted)
        << "a certificate for \"Dr Lo\" issued by the key file's own key, from the directory: " << why;
    pki_->ImportCertificate(issued);
    Ref<IPKICertificate> lo;
    ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiEncryptionCertificates, lo));
    EXPECT_EQ(pki_->IsCertificateTrusted(lo), row.trusted) << "what the key file's own key issued";
    EXPECT_EQ(pki_->IsCertificateTrusted(eve), row.trusted);
    // Named again on a second import until it is confirmed.
    pki_->ImportP12(p12, "p12", roots);
    EXPECT_EQ(roots.size(), row.trusted ? 0u : 1u);
  }
}

}  // namespace
}  // namespace pkiintf
