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

// The authority's list revokes Dr Lo's stolen key (serial 91). A key file
// then brings, among its authorities, a certificate that bears the
// authority's name but another key (issued by a root the store does not
// hold, so it comes in without a question). With that key a newer, empty
// list under the authority's name is made: it must not take the place of
// the authority's own, make the revoked certificate usable again, nor make
// the authority's other certificates fail.
TEST_F(KeyFileAuthority, AListSignedByANamesakeDoesNotReplaceTheAuthoritysOwn) {
  const KeyPtr rootKey = Key(173), loKey = Key(174), eveRootKey = Key(175), namesakeKey = Key(176), eveKey = Key(177),
               hoKey = Key(178);
  const std::vector<std::pair<std::string, std::string>> authority = {{"C", "AU"}, {"CN", "Harbour Root"}};
  const X509Ptr root = tsltest::MakeCertificate(
      {.subject = authority, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, rootKey.get());
  const X509Ptr lo = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Dr Lo"}}, .keyUsage = "keyEncipherment",
       .serial = 91},
      loKey.get(), root.get(), rootKey.get());
  const X509Ptr ho = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Dr Ho"}}, .keyUsage = "keyEncipherment",
       .serial = 92},
      hoKey.get(), root.get(), rootKey.get());
  CreateStore();
  pki_->ImportCertificate(tsltest::ToDER(root.get()));
  pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(root.get(), rootKey.get(), {91}, -3600).get()));
  pki_->ImportCertificate(tsltest::ToDER(lo.get()));
  pki_->ImportCertificate(tsltest::ToDER(ho.get()));
  Ref<IPKIFreeCertificates> usable(new TPKIFreeCertificates);
  ASSERT_EQ(Raised([&] { pki_->FindRecipients("Dr Lo", usable); }).code, 104)
      << "control: the revoked certificate is not a recipient";
  Ref<IPKICertificate> other;
  ASSERT_TRUE(pki_->FindCertificate("Dr Ho", pkiEncryptionCertificates, other));
  ASSERT_TRUE(pki_->IsCertificateTrusted(other)) << "control: the authority's other certificate";

  // The key file: its owner's certificate, the namesake authority, and a
  // root of its own (left out and named, as the view asks).
  const X509Ptr eveRoot = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Eve Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, eveRootKey.get());
  const X509Ptr namesake = tsltest::MakeCertificate(
      {.subject = authority, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, namesakeKey.get(), eveRoot.get(),
      eveRootKey.get());
  const X509Ptr eve = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Eve"}}, .keyUsage = "digitalSignature"}, eveKey.get(), namesake.get(),
      namesakeKey.get());
  // Its roots named to the user are not confirmed (a No).
  std::vector<Ref<IPKICertificate>> roots;
  pki_->ImportP12(tsltest::MakeP12(eve.get(), eveKey.get(), "p12", {namesake.get(), eveRoot.get()}), "p12", roots);

  // A newer list under the authority's name, signed with the namesake's key.
  const TRaised forged =
      Raised([&] { pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(namesake.get(), namesakeKey.get(), {}).get())); });
  EXPECT_EQ(forged.code, 22) << "the namesake's list is not the authority's: " << forged.message;
  usable = new TPKIFreeCertificates;
  const TRaised after = Raised([&] { pki_->FindRecipients("Dr Lo", usable); });
  EXPECT_EQ(after.code, 104) << "a list signed by a namesake of the authority made Dr Lo's revoked certificate a "
                                "recipient again ("
                             << usable->Count() << " usable)";
  ASSERT_TRUE(pki_->FindCertificate("Dr Ho", pkiEncryptionCertificates, other));
  EXPECT_TRUE(pki_->IsCertificateTrusted(other)) << "the authority's other certificate fails after the namesake came";
}

}  // namespace
}  // namespace pkiintf
