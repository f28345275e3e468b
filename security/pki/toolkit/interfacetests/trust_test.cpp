// Verification through the interface: the strict answer, the trust test
// under the key manager's options, all-passed and the revocation-list
// problems, over real stores whose certificate or revocation list has one
// fault each; and the check descriptions.
#include "security/pki/toolkit/interfacetests/interfacefixture.h"

namespace pkiintf {
namespace {

// The descriptions run from code 0 to 9; both ends and one code between are checked by text.
TEST(CheckDescriptions, EachCodeHasItsTextAndOthersRaise) {
  EXPECT_EQ(VerifyCheckDescription(0), "'Not Before' the Certificate's Start Date.");
  EXPECT_EQ(VerifyCheckDescription(5), "The Check verifies the Certificate Chain is complete.");
  EXPECT_EQ(VerifyCheckDescription(9), "This indicates the Certificate is not in the CRL check.");
  // -1 and 10 lie just outside the range on either side, and 1000 far beyond it.
  for (int32_t code : {-1, 10, 1000}) {
    try {
      // When this raises as it must, the next line is skipped; reaching ADD_FAILURE means that a
      // code without a text was accepted.
      VerifyCheckDescription(code);
      ADD_FAILURE() << code;
    } catch (const EPKIInvalidVerifyCheckCode& e) {
      EXPECT_EQ(e.Message(), "Invalid Certificate Verification Check Code");
    }
  }
}

// A verification without results has not passed: no checks are no proof. Revocation-list problems
// are the failed results among the list checks, here codes 2 and 7, and they are counted with an
// index of their own.
TEST(CheckResults, AllPassedAndCRLProblemsFromTheChecks) {
  Ref<TPKICertificateVerification> none(new TPKICertificateVerification);
  EXPECT_FALSE(none->AllPassed());
  EXPECT_EQ(none->CRLProblemCount(), 0);

  Ref<TPKICertificateVerification> v(new TPKICertificateVerification);
  // A passed check of code 2 beside a failed one: the code alone does not make a problem. Likewise
  // the failed code 5 below is a failure of the chain and not of a list.
  v->AddResult(2, true, "The issuer's CRL is current", "CN=Passed Two", "CRL");
  v->AddResult(2, false, "No CRL of the issuer is in the store", "CN=Failed Two", "CRL");
  v->AddResult(5, false, "The chain ends", "CN=Chain", "Chain");
  v->AddResult(7, false, "The CRL's certificate chain is not complete", "CN=Failed Seven", "CRL Chain");
  v->AddResult(10, true, "", "", "Odd");
  EXPECT_FALSE(v->AllPassed());
  // The failed results at positions 1 and 3 become problems 0 and 1, in the order they were added.
  ASSERT_EQ(v->CRLProblemCount(), 2);
  EXPECT_EQ(v->GetCRLProblem(0), "CN=Failed Two");
  EXPECT_EQ(v->GetCRLProblem(1), "CN=Failed Seven");
  // The argument is the position of a result, not a check code: position 2 holds code 5. Position
  // 4 holds code 10, which AddResult accepted and which raises only when its text is asked for.
  EXPECT_EQ(v->GetDescription(2), VerifyCheckDescription(5));
  EXPECT_THROW(v->GetDescription(4), EPKIInvalidVerifyCheckCode);
  // Five results have positions 0 to 4 and two problems have 0 and 1, so 5 and 2 are the first
  // positions past each end.
  EXPECT_THROW(v->GetPassed(5), EListError);
  EXPECT_THROW(v->GetCRLProblem(2), EListError);
}

// One fault per case in the leaf, its issuer or the issuer's revocation list.
struct TrustCase {
  const char* name;
  // Seconds from now; a negative value makes a certificate that has already expired.
  long notAfter = 30L * 86400;
  // issuerMissing has the leaf issued by an authority the store does not hold; badSignature names
  // the store's root as issuer but signs with a stranger's key.
  bool crl = true, expiredCRL = false, revoked = false, issuerMissing = false, badSignature = false;
  // The strict answer, expected of both IsCertificateValid and AllPassed, whatever the options
  // would allow.
  bool valid = false;
  // Trusted under the options 0, the default (2), 2|4, 2|8, every allowance (2|4|8) and 1.
  std::array<bool, 6> trusted;
  int32_t crlProblems = 0;
};

TEST_F(Interface, TrustFollowsTheOptionsAndNeverPassesABrokenCertificate) {
  // Bit 2 lets an expired certificate pass, 4 an expired revocation list and 8 a missing one. In
  // the "no CRL" row trust therefore comes only with 2|8 and 2|4|8. A revoked certificate, a
  // broken chain and a bad signature have no allowance, so their empty braces set all six answers
  // to false.
  const uint8_t options[6] = {0, 2, 2 | 4, 2 | 8, 2 | 4 | 8, 1};
  const std::vector<TrustCase> cases = {
      {.name = "valid", .valid = true, .trusted = {true, true, true, true, true, true}},
      {.name = "expired", .notAfter = -60, .trusted = {false, true, true, true, true, false}},
      {.name = "expired CRL", .expiredCRL = true, .trusted = {false, false, true, false, true, false}, .crlProblems = 1},
      {.name = "no CRL", .crl = false, .trusted = {false, false, false, true, true, false}, .crlProblems = 1},
      {.name = "revoked", .revoked = true, .trusted = {}},
      {.name = "broken chain (checks 2 and 5)", .issuerMissing = true, .trusted = {}},
      {.name = "bad signature", .badSignature = true, .trusted = {}},
  };
  KeyPtr rootKey = Key(0), leafKey = Key(1), strangerKey = Key(2), otherRootKey = Key(3);
  X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Health Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, rootKey.get());
  X509Ptr otherRoot = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Other Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
      otherRootKey.get());
  int n = 0;
  for (const TrustCase& c : cases) {
    pki_ = new TPKIInterface(PSICORE_MODULE);
    CreateStore("trust" + std::to_string(n++) + ".psi");
    pki_->ImportCertificate(tsltest::ToDER(root.get()));
    // n has already been raised for this case, so the first serial is 5001. The revoked case lists
    // this same number, which is what ties the list to the leaf.
    const long serial = 5000 + n;
    X509* issuer = c.issuerMissing ? otherRoot.get() : root.get();
    // The bad signature is decided first: the leaf still names the root as its issuer, and only
    // the key is wrong.
    EVP_PKEY* issuerKey = c.badSignature ? strangerKey.get() : c.issuerMissing ? otherRootKey.get() : rootKey.get();
    const std::string leaf = tsltest::ToDER(
        tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Dr Lo"}}, .keyUsage = "digitalSignature",
                                  .notBefore = c.notAfter < 0 ? -7200 : -3600, .notAfter = c.notAfter,
                                  .serial = serial},
                                 leafKey.get(), issuer, issuerKey)
            .get());
    pki_->ImportCertificate(leaf);
    // The list is the root's in each case that has one. An expired list ran from two hours ago to
    // one hour ago; a current one began a minute ago and lasts a day.
    if (c.crl)
      pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(root.get(), rootKey.get(),
                                                      c.revoked ? std::vector<long>{serial} : std::vector<long>{},
                                                      c.expiredCRL ? -7200 : -60, c.expiredCRL ? -3600 : 86400)
                                         .get()));
    Ref<IPKICertificate> certificate;
    ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, certificate)) << c.name;
    EXPECT_EQ(pki_->IsCertificateValid(certificate), c.valid) << c.name;
    Ref<IPKICertificateVerification> verification = pki_->VerifyCertificate(certificate);
    EXPECT_EQ(verification->AllPassed(), c.valid) << c.name;
    EXPECT_GT(verification->Count(), 0) << c.name;
    EXPECT_EQ(verification->GetCertificate().get(), certificate.get()) << c.name;
    // Not compared when the issuer is missing, since that case sets no expectation for the count.
    if (!c.issuerMissing) EXPECT_EQ(verification->CRLProblemCount(), c.crlProblems) << c.name;
    for (int i = 0; i < 6; ++i) {
      // The options change on one interface and the question is asked again each time. The last
      // value, 1, must refuse the expired certificate that earlier values let through, so an
      // allowance does not linger.
      pki_->SetOptions(options[i]);
      EXPECT_EQ(pki_->IsCertificateTrusted(certificate), c.trusted[i]) << c.name << ", options " << int(options[i]);
    }
  }
}

// Trust given by an allowance must leave a trace, so that a pass by option can be told from a
// certificate that met the checks unaided.
TEST_F(Interface, AnAllowanceThatPassesACheckIsLogged) {
  KeyPtr rootKey = Key(0), leafKey = Key(1);
  X509Ptr root = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Health Root"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"}, rootKey.get());
  CreateStore();
  pki_->ImportCertificate(tsltest::ToDER(root.get()));
  // Ended a minute ago but properly signed by the stored root, whose list is current, so expiry is
  // the one fault an allowance has to cover.
  pki_->ImportCertificate(Cert("Ward", "Dr Lo", "digitalSignature", leafKey.get(), -60, root.get(), rootKey.get()));
  pki_->ImportCRL(tsltest::ToDER(tsltest::MakeCRL(root.get(), rootKey.get(), {}).get()));
  Ref<IPKICertificate> certificate;
  ASSERT_TRUE(pki_->FindCertificate("Dr Lo", pkiSigningCertificates, certificate));
  EXPECT_EQ(pki_->Options(), kPKIDefaultTrustOptions);
  // Cleared just before the question, so that lines logged while the store was filled are not
  // counted.
  fakes::ClearJournal();
  EXPECT_TRUE(pki_->IsCertificateTrusted(certificate));
  const auto lines = Journal("Log 2 TPKIInterface.IsCertificateTrusted: C=AU, O=Ward, CN=Dr Lo: ");
  // One allowance used gives exactly one line, and that line must name it.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("(allow expired certificates)"), std::string::npos) << lines[0];
}

}  // namespace
}  // namespace pkiintf
