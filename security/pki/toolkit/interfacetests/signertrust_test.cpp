// Who signed is believed only through the store: a clear signature verifies
// when its signer chains to an authority the store holds, and only over the
// content it is checked against. A certificate the signer made for itself,
// under any name, proves nothing; an opaque signature carries content of
// its own and covers nothing else.
#include <openssl/bio.h>
#include <openssl/cms.h>

#include "security/pki/toolkit/interfacetests/interfacefixture.h"

namespace pkiintf {
namespace {

// A detached signature of data by cert and key, as DER, made without the toolkit.
std::string DetachedSignature(X509* cert, EVP_PKEY* key, const std::string& data) {
  BIO* in = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  CMS_ContentInfo* cms = CMS_sign(cert, key, nullptr, in, CMS_DETACHED | CMS_BINARY);
  BIO_free(in);
  if (!cms) throw std::runtime_error("cannot sign");
  BIO* out = BIO_new(BIO_s_mem());
  i2d_CMS_bio(out, cms);
  char* bytes = nullptr;
  const long length = BIO_get_mem_data(out, &bytes);
  std::string der(bytes, static_cast<size_t>(length));
  BIO_free(out);
  CMS_ContentInfo_free(cms);
  return der;
}

class SignerTrust : public Interface {
 protected:
  void SetUp() override {
    Interface::SetUp();
    caKey_ = Key(50);
    loKey_ = Key(51);
    forgerKey_ = Key(52);
    ca_ = tsltest::MakeCertificate(
        {.subject = {{"C", "AU"}, {"CN", "Message Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
        caKey_.get());
    lo_ = tsltest::MakeCertificate(
        {.subject = {{"C", "AU"}, {"CN", "Dr Lo"}}, .keyUsage = "digitalSignature", .notAfter = 400L * 86400},
        loKey_.get(), ca_.get(), caKey_.get());
    CreateStore();
    pki_->SetDirectoryLookup([](const std::string&, std::vector<std::string>&) {});
    pki_->ImportCertificate(tsltest::ToDER(ca_.get()));
    pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(ca_.get(), caKey_.get(), {}).get()));
    pki_->ImportP12(tsltest::MakeP12(lo_.get(), loKey_.get(), "p12"), "p12");
  }

  KeyPtr caKey_, loKey_, forgerKey_;
  X509Ptr ca_, lo_;
};

const std::string kResult = "MSH|^~\\&|LAB|HARBOUR|||20260101||ORU^R01|1|P|2.3\rOBX|1|NM|K^Potassium||9.9";

TEST_F(SignerTrust, AClearSignatureByASelfMadeCertificateIsNotVerified) {
  // Control: the store's own signer, chained to its authority, verifies.
  std::string signer, detail;
  ASSERT_TRUE(pki_->VerifyClearSigned(kResult, DetachedSignature(lo_.get(), loKey_.get(), kResult), signer, detail))
      << signer;
  ASSERT_EQ(signer, "Dr Lo");

  struct Forgery {
    const char* name;
    tsltest::CertSpec spec;
  };
  const std::vector<Forgery> forgeries = {
      {"self-signed, no key usage", {.subject = {{"C", "AU"}, {"CN", "Dr Lo"}}}},
      {"self-signed authority",
       {.subject = {{"C", "AU"}, {"CN", "Dr Lo"}}, .ca = true, .keyUsage = "keyCertSign,digitalSignature"}},
      {"self-signed, the authority's own name",
       {.subject = {{"C", "AU"}, {"CN", "Message Root"}}, .ca = true, .keyUsage = "keyCertSign,digitalSignature"}},
  };
  for (const Forgery& f : forgeries) {
    const X509Ptr forged = tsltest::MakeCertificate(f.spec, forgerKey_.get());
    const std::string signature = DetachedSignature(forged.get(), forgerKey_.get(), kResult);
    signer.clear();
    detail.clear();
    EXPECT_FALSE(pki_->VerifyClearSigned(kResult, signature, signer, detail))
        << f.name << ": a stranger's signature verified as \"" << signer << "\"";
  }
}

// A leaf signed by a forger's own authority of the same name as the store's
// root chains to nothing the store holds.
TEST_F(SignerTrust, ASignerUnderAnAuthorityOfTheStoresNameIsNotVerified) {
  const X509Ptr fakeRoot = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Message Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
      forgerKey_.get());
  const X509Ptr fakeLo = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Dr Lo"}}, .keyUsage = "digitalSignature", .notAfter = 400L * 86400},
      loKey_.get(), fakeRoot.get(), forgerKey_.get());
  std::string signer, detail;
  EXPECT_FALSE(pki_->VerifyClearSigned(kResult, DetachedSignature(fakeLo.get(), loKey_.get(), kResult), signer, detail))
      << "verified as \"" << signer << "\"";
}

TEST_F(SignerTrust, AnOpaqueSignatureDoesNotVerifyOtherContentAsAClearSignature) {
  Ref<IPKICertificate> lo;
  ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, lo));
  struct Row {
    const char* name;
    std::string signedContent;
  };
  const std::vector<Row> rows = {
      {"an empty text the signer once signed", ""},
      {"another result of the signer", "MSH|^~\\&|LAB|HARBOUR|||20260101||ORU^R01|2|P|2.3\rOBX|1|NM|K^Potassium||4.1"},
      {"the very result, signed opaquely", kResult},
  };
  for (const Row& row : rows) {
    std::string opaque;
    pki_->SignOpaque(row.signedContent, lo, opaque);
    std::string signer, detail;
    EXPECT_FALSE(pki_->VerifyClearSigned(kResult, opaque, signer, detail))
        << row.name << ": the result verified as signed by \"" << signer << "\"";
  }
  // Control: the clear signature of the result itself verifies.
  std::string clear, signer, detail;
  pki_->SignClear(kResult, lo, clear);
  EXPECT_TRUE(pki_->VerifyClearSigned(kResult, clear, signer, detail)) << signer;
}

}  // namespace
}  // namespace pkiintf
