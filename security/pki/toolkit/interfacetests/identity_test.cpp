// Who a certificate names and whom a message reaches. A certificate's
// common name is its CN entry, whatever other entries of its subject hold:
// a subject whose organisation reads "Bay Lab, CN=Dr Lo" neither signs as
// Dr Lo nor receives what is encrypted to Dr Lo. And a message goes only to
// certificates that may still receive: none revoked (its key may be in
// other hands) or expired.
#include <openssl/bio.h>
#include <openssl/cms.h>

#include <algorithm>

#include "security/pki/toolkit/interfacetests/interfacefixture.h"

namespace pkiintf {
namespace {

std::string DER(CMS_ContentInfo* cms) {
  BIO* out = BIO_new(BIO_s_mem());
  i2d_CMS_bio(out, cms);
  char* bytes = nullptr;
  const long length = BIO_get_mem_data(out, &bytes);
  std::string der(bytes, static_cast<size_t>(length));
  BIO_free(out);
  return der;
}

std::string Signature(X509* cert, EVP_PKEY* key, const std::string& data, bool detached = true) {
  BIO* in = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  CMS_ContentInfo* cms = CMS_sign(cert, key, nullptr, in, (detached ? CMS_DETACHED : 0) | CMS_BINARY);
  BIO_free(in);
  if (!cms) throw std::runtime_error("cannot sign");
  std::string der = DER(cms);
  CMS_ContentInfo_free(cms);
  return der;
}

// A clear signature whose signer adds a content-hints attribute of the
// given type and DER content (none when type is 0).
std::string HintedSignature(X509* cert, EVP_PKEY* key, const std::string& data, int type, const std::string& der) {
  BIO* in = BIO_new_mem_buf(data.data(), static_cast<int>(data.size()));
  const unsigned int flags = CMS_DETACHED | CMS_BINARY | CMS_PARTIAL;
  CMS_ContentInfo* cms = CMS_sign(nullptr, nullptr, nullptr, nullptr, flags);
  CMS_SignerInfo* si = cms ? CMS_add1_signer(cms, cert, key, EVP_sha256(), CMS_BINARY) : nullptr;
  const bool made = si &&
                    (type == 0 || CMS_signed_add1_attr_by_NID(si, NID_id_smime_aa_contentHint, type, der.data(),
                                                              static_cast<int>(der.size())) == 1) &&
                    CMS_final(cms, in, nullptr, flags) == 1;
  BIO_free(in);
  if (!made) throw std::runtime_error("cannot sign");
  std::string out = DER(cms);
  CMS_ContentInfo_free(cms);
  return out;
}

// The serial numbers of an envelope's recipients (key transport and, for
// the test kit's elliptic-curve keys, key agreement), in order, as text.
std::vector<std::string> RecipientSerials(const std::string& envelope) {
  BIO* in = BIO_new_mem_buf(envelope.data(), static_cast<int>(envelope.size()));
  CMS_ContentInfo* cms = d2i_CMS_bio(in, nullptr);
  BIO_free(in);
  std::vector<std::string> out;
  if (!cms) return {"not an envelope"};
  STACK_OF(CMS_RecipientInfo)* infos = CMS_get0_RecipientInfos(cms);
  for (int i = 0; infos && i < sk_CMS_RecipientInfo_num(infos); ++i) {
    CMS_RecipientInfo* info = sk_CMS_RecipientInfo_value(infos, i);
    ASN1_OCTET_STRING* keyId = nullptr;
    X509_NAME* issuer = nullptr;
    ASN1_INTEGER* serial = nullptr;
    if (CMS_RecipientInfo_type(info) == CMS_RECIPINFO_TRANS) {
      if (CMS_RecipientInfo_ktri_get0_signer_id(info, &keyId, &issuer, &serial) == 1 && serial)
        out.push_back(std::to_string(ASN1_INTEGER_get(serial)));
    } else if (CMS_RecipientInfo_type(info) == CMS_RECIPINFO_AGREE) {
      STACK_OF(CMS_RecipientEncryptedKey)* keys = CMS_RecipientInfo_kari_get0_reks(info);
      for (int k = 0; keys && k < sk_CMS_RecipientEncryptedKey_num(keys); ++k) {
        ASN1_GENERALIZEDTIME* date = nullptr;
        CMS_OtherKeyAttribute* other = nullptr;
        serial = nullptr;
        if (CMS_RecipientEncryptedKey_get0_id(sk_CMS_RecipientEncryptedKey_value(keys, k), &keyId, &date, &other,
                                              &issuer, &serial) == 1 &&
            serial)
          out.push_back(std::to_string(ASN1_INTEGER_get(serial)));
      }
    }
  }
  CMS_ContentInfo_free(cms);
  return out;
}

const std::string kResult = "MSH|^~\\&|LAB|HARBOUR|||20260101||ORU^R01|1|P|2.3\rOBX|1|NM|K^Potassium||9.9";

// A store whose authority issued everyone's certificate; the authority's
// list revokes what revoked_ names.
class Identity : public Interface {
 protected:
  void SetUp() override {
    Interface::SetUp();
    caKey_ = Key(60);
    ca_ = tsltest::MakeCertificate(
        {.subject = {{"C", "AU"}, {"CN", "Message Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
        caKey_.get());
    CreateStore();
    pki_->SetDirectoryLookup([](const std::string&, std::vector<std::string>&) {});
    pki_->ImportCertificate(tsltest::ToDER(ca_.get()));
  }
  void Revoke(std::vector<long> serials) {
    pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(ca_.get(), caKey_.get(), std::move(serials)).get()));
  }
  // A certificate of the store's authority with the subject's entries in order.
  X509Ptr Issue(std::vector<std::pair<std::string, std::string>> subject, const std::string& usage, EVP_PKEY* key,
                long serial, long notAfter = 400L * 86400) {
    return tsltest::MakeCertificate({.subject = std::move(subject), .keyUsage = usage,
                                     .notBefore = notAfter < 0 ? notAfter - 3600 : -3600, .notAfter = notAfter,
                                     .serial = serial},
                                    key, ca_.get(), caKey_.get());
  }
  // The signer whose key signs the envelopes: Ward Clerk.
  void AddClerk() {
    const KeyPtr key = Key(63);
    const X509Ptr clerk =
        Issue({{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Ward Clerk"}}, "digitalSignature", key.get(), 83);
    pki_->ImportP12(tsltest::MakeP12(clerk.get(), key.get(), "p12"), "p12");
  }
  // The recipients of a sealed message (the envelope inside its signature).
  std::vector<std::string> Recipients(const std::string& sealed) {
    TStringList lines;
    std::string envelope;
    pki_->DecodeOpaqueDetails(sealed, lines, envelope);
    return RecipientSerials(envelope);
  }

  KeyPtr caKey_;
  X509Ptr ca_;
};

const std::vector<std::pair<std::string, std::string>> kLocumSubject = {
    {"C", "AU"}, {"O", "Bay Lab, CN=Dr Lo"}, {"CN", "Bay Locum"}};

TEST_F(Identity, ASignerIsNamedByItsOwnCommonNameOnEveryRoad) {
  Revoke({});
  const KeyPtr key = Key(62);
  const X509Ptr locum = Issue(kLocumSubject, "digitalSignature", key.get(), 71);
  pki_->ImportCertificate(tsltest::ToDER(locum.get()));

  std::string signer, detail;
  ASSERT_TRUE(pki_->VerifyClearSigned(kResult, Signature(locum.get(), key.get(), kResult), signer, detail))
      << "control: a signer of the store's authority is trusted: " << signer;
  EXPECT_EQ(signer, "Bay Locum") << "a clear signature of \"Bay Locum\" was reported as made by \"" << signer << "\"";

  // An opaque one, as a server's reply: the signer named is what the server's key name is held to.
  std::string content;
  signer.clear();
  pki_->DecodeSigned(Signature(locum.get(), key.get(), kResult, false), signer, content);
  ASSERT_EQ(content, kResult);
  EXPECT_EQ(signer, "Bay Locum") << "a message signed by \"Bay Locum\" was reported as signed by \"" << signer << "\"";

  // The certificate's own names: the organisation whole, the common name its CN entry.
  Ref<IPKICertificate> found;
  ASSERT_TRUE(pki_->FindCertificate("Bay Locum", pkiSigningCertificates, found));
  EXPECT_EQ(found->CommonName(), "Bay Locum");
  EXPECT_EQ(found->Organisation(), "Bay Lab, CN=Dr Lo");
  EXPECT_FALSE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, found)) << "Bay Locum was found as Dr Lo";

  // A common name that holds a comma itself is found by it, whole.
  const KeyPtr commaKey = Key(64);
  pki_->ImportCertificate(tsltest::ToDER(
      Issue({{"C", "AU"}, {"CN", "Lo, Dr"}}, "digitalSignature", commaKey.get(), 72).get()));
  ASSERT_TRUE(pki_->FindCertificate("Lo, Dr", pkiSigningCertificates, found));
  EXPECT_EQ(found->CommonName(), "Lo, Dr");
  EXPECT_EQ(found->GetSubject(), "C=AU, CN=Lo\\, Dr");

  // Common names that differ from "Dr Lo" by a blank or a control character
  // are other names: none is found for "Dr Lo", each by its own name.
  int serial = 73;
  for (const std::string& name : {std::string("Dr Lo\x01"), std::string("Dr Lo\n"), std::string("Dr Lo "),
                                  std::string(" Dr Lo"), std::string("Dr Lo\x01:907")}) {
    SCOPED_TRACE(::testing::PrintToString(name));
    const KeyPtr nameKey = Key(serial);
    pki_->ImportCertificate(tsltest::ToDER(
        Issue({{"C", "AU"}, {"CN", name}}, "digitalSignature", nameKey.get(), ++serial).get()));
    EXPECT_FALSE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, found))
        << "found and trusted for \"Dr Lo\": " << ::testing::PrintToString(found->CommonName());
    if (name.find_first_of("\x01\n") == std::string::npos) {
      ASSERT_TRUE(pki_->FindCertificate(name, pkiSigningCertificates, found));
      EXPECT_EQ(found->CommonName(), name);
    }
  }
}

// What a signature says it signs comes from its signed content hints, read
// as RFC 2634 has them; hints of another shape, whoever signed them, say
// nothing and the signature verifies as any other.
TEST_F(Identity, AClearSignatureGivesTheDescriptionOfItsContentHints) {
  Revoke({});
  const KeyPtr key = Key(62);
  const X509Ptr locum = Issue(kLocumSubject, "digitalSignature", key.get(), 71);
  pki_->ImportCertificate(tsltest::ToDER(locum.get()));
  const std::string idData = std::string("\x06\x09\x2A\x86\x48\x86\xF7\x0D\x01\x07\x01", 11);
  struct Row {
    const char* name;
    int type;
    std::string der, description;
  };
  const std::vector<Row> rows = {
      {"no hints", 0, "", ""},
      {"a description and the content type", V_ASN1_SEQUENCE,
       std::string("\x30\x1A\x0C\x0D", 4) + "kind 5 result" + idData, "kind 5 result"},
      {"the content type alone", V_ASN1_SEQUENCE, std::string("\x30\x0B", 2) + idData, ""},
      {"a number where the description goes", V_ASN1_SEQUENCE, std::string("\x30\x03\x02\x01\x05", 5), ""},
      {"a description longer than its sequence", V_ASN1_SEQUENCE, std::string("\x30\x04\x0C\x7F", 4) + "ab", ""},
      {"an octet string, not a sequence", V_ASN1_OCTET_STRING, "kind 5", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string signer, detail, description = "left over";
    EXPECT_TRUE(pki_->VerifyClearSigned(kResult, HintedSignature(locum.get(), key.get(), kResult, row.type, row.der),
                                        signer, detail, description))
        << signer;
    EXPECT_EQ(signer, "Bay Locum");
    EXPECT_EQ(description, row.description);
  }
}

TEST_F(Identity, AMessageForANameIsEncryptedOnlyToThatNamesCertificates) {
  Revoke({});
  const KeyPtr loKey = Key(61), locumKey = Key(62);
  const X509Ptr lo = Issue({{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Dr Lo"}}, "keyEncipherment", loKey.get(), 81);
  const X509Ptr locum = Issue(kLocumSubject, "keyEncipherment", locumKey.get(), 82);
  pki_->ImportCertificate(tsltest::ToDER(lo.get()));
  pki_->ImportCertificate(tsltest::ToDER(locum.get()));
  AddClerk();

  Ref<IPKIFreeCertificates> found(new TPKIFreeCertificates);
  ASSERT_TRUE(pki_->FindCertificates("Dr Lo", pkiEncryptionCertificates, found));
  std::vector<std::string> names;
  for (int32_t i = 0; i < found->Count(); ++i) names.push_back(found->GetCertificate(i)->GetSerialNumberHex());
  EXPECT_EQ(names, std::vector<std::string>{"51"}) << "a search for \"Dr Lo\" found others";

  std::string sealed;
  pki_->EncryptString(kResult, "Dr Lo", "Ward Clerk", sealed);
  EXPECT_EQ(Recipients(sealed), std::vector<std::string>{"81"})
      << "the message for Dr Lo (serial 81) was also encrypted to Bay Locum (serial 82)";
  pki_->EncryptString(kResult, "Bay Locum", "Ward Clerk", sealed);
  EXPECT_EQ(Recipients(sealed), std::vector<std::string>{"82"});
}

// Dr Lo's certificates in the store: one revoked (its key was stolen), one
// expired, and the current one where the row has it.
TEST_F(Identity, AMessageIsEncryptedOnlyToCertificatesNeitherRevokedNorExpired) {
  const KeyPtr revokedKey = Key(71), expiredKey = Key(72), currentKey = Key(73), nurseKey = Key(75);
  const std::vector<std::pair<std::string, std::string>> lo = {{"C", "AU"}, {"O", "Harbour Clinic"}, {"CN", "Dr Lo"}};
  Revoke({91});
  pki_->ImportCertificate(tsltest::ToDER(Issue(lo, "keyEncipherment", revokedKey.get(), 91).get()));
  pki_->ImportCertificate(tsltest::ToDER(Issue(lo, "keyEncipherment", expiredKey.get(), 92, -86400).get()));
  pki_->ImportCertificate(tsltest::ToDER(
      Issue({{"C", "AU"}, {"CN", "Night Nurse"}}, "keyEncipherment", nurseKey.get(), 95).get()));
  AddClerk();

  // Only unusable certificates: the error names the recipient.
  std::string sealed;
  const TRaised none = Raised([&] { pki_->EncryptString(kResult, "Dr Lo", "Ward Clerk", sealed); });
  EXPECT_EQ(none.code, 104) << none.message;
  EXPECT_NE(none.message.find("Dr Lo"), std::string::npos) << none.message;
  TStringList both;
  both.Add("Night Nurse");
  both.Add("Dr Lo");
  const TRaised multi = Raised([&] { pki_->EncryptStringMulti(kResult, both, "Ward Clerk", sealed); });
  EXPECT_EQ(multi.code, 104);
  EXPECT_NE(multi.message.find("Dr Lo"), std::string::npos) << multi.message;

  // With the current one: it alone gets the message key, on each road.
  pki_->ImportCertificate(tsltest::ToDER(Issue(lo, "keyEncipherment", currentKey.get(), 93).get()));
  pki_->EncryptString(kResult, "Dr Lo", "Ward Clerk", sealed);
  EXPECT_EQ(Recipients(sealed), std::vector<std::string>{"93"})
      << "a revoked or expired certificate of Dr Lo still got the message key";
  pki_->EncryptStringMulti(kResult, both, "Ward Clerk", sealed);
  std::vector<std::string> serials = Recipients(sealed);
  std::sort(serials.begin(), serials.end());
  EXPECT_EQ(serials, (std::vector<std::string>{"93", "95"}));
  Ref<IPKIFreeCertificates> usable(new TPKIFreeCertificates);
  pki_->FindRecipients("Dr Lo", usable);
  ASSERT_EQ(usable->Count(), 1);
  EXPECT_EQ(usable->GetCertificate(0)->GetSerialNumberHex(), "5D");
}

}  // namespace
}  // namespace pkiintf
