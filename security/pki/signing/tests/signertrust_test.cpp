// Who signed is only worth naming when an authority of the store vouches for
// the signer's certificate, and a signature only covers what it signed: the
// engine's S/MIME reading, and the signed results of every signature kind,
// against certificates the signer made or got elsewhere.
#include "hl7/core/hl7combobase.h"
#include "security/pki/signing/pkiengine.h"
#include "security/pki/signing/pkisigner.h"
#include "security/pki/signing/tests/enginefixture.h"
#include "security/pki/toolkit/pkiinterface.h"

namespace enginetest {
namespace {

const std::string kResult = "MSH|^~\\&|BAY|LAB|ANN|CLINIC|20260101||ORU^R01|78|P|2.3\rOBX|1|NM|K^Potassium||9.9\r";

using SmimeSigner = EngineTest;

TEST_F(SmimeSigner, SignedByNamesOnlyATrustedSigner) {
  TSiteB bay(folder_);
  // An authority neither site holds, the signer certificate it made, and
  // one the signer made for itself.
  const KeyPtr outsideCAKey = Key(90), outsideSignerKey = Key(91), selfKey = Key(92);
  const X509Ptr outsideCA = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Outside CA"}}, .ca = true, .keyUsage = "keyCertSign,cRLSign"},
      outsideCAKey.get());
  const X509Ptr outsideSigner = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Bay Lab Pathology"}}, .keyUsage = "digitalSignature",
       .notAfter = 400L * 86400},
      outsideSignerKey.get(), outsideCA.get(), outsideCAKey.get());
  const X509Ptr selfMade = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Bay Lab Self"}}, .keyUsage = "digitalSignature", .notAfter = 400L * 86400},
      selfKey.get());

  struct Row {
    const char* name;
    std::string signerName;
    const X509Ptr* certificate;  // imported into B's store to sign with; null: B's own key
    EVP_PKEY* key;
  };
  const std::vector<Row> rows = {
      {"signed by the server's own key (control)", "Bay Lab", nullptr, nullptr},
      {"signed under an outside authority", "Bay Lab Pathology", &outsideSigner, outsideSignerKey.get()},
      {"signed with a self-made certificate", "Bay Lab Self", &selfMade, selfKey.get()},
  };
  for (const Row& row : rows) {
    const std::string text = bay.With([&](TPKIInterface& b) {
      if (row.certificate) b.ImportP12(tsltest::MakeP12(row.certificate->get(), row.key, "p12"), "p12");
      Ref<IPKICertificate> to, signer;
      EXPECT_TRUE(b.FindCertificate("Ann Clinic", pkiEncryptionCertificates, to));
      EXPECT_TRUE(b.FindCertificate(row.signerName, pkiSigningCertificates, signer)) << row.signerName;
      Ref<IPKIMimeMessage> message = b.NewMimeMessage();
      message->SetTo("desk@ann.example.org");
      message->AddCertificate(to);
      message->SetSigningCertificate(signer);
      message->AddPart(kResult, "result.hl7", "");
      std::string built;
      b.BuildMimeMessage(message, built);
      return built;
    });
    std::string signedBy = "stale", plain;
    try {
      Engine()->SMIME_Decrypt(text, signedBy, plain);
    } catch (const std::exception&) {
      // Refusing the message is as good as naming no signer.
    }
    if (!row.certificate)
      EXPECT_EQ(signedBy, row.signerName) << row.name;
    else
      EXPECT_NE(signedBy, row.signerName) << row.name << ": a signer no authority of the store vouches for was named";
  }
}

const std::string kSignedResult =
    "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M1|P|2.3.1\r"
    "PID|1||123||Citizen^Jane||19700203|F\r"
    "OBR|1||F1|UE^Electrolytes^L|||202601011130\r"
    "OBX|1|NM|NA^Sodium^LN||140||mmol/L|135-145||||F\r"
    "OBX|2|NM|K^Potassium^LN||4.1||mmol/L|3.5-5.2||||F\r";

class ResultSignerTrust : public EngineTest {
 protected:
  std::string Sign(uint8_t kind, const Ref<IPKICertificate>& key) {
    THL7ComboBase in(nullptr);
    in.SetMessageText(kSignedResult);
    bool isSigned = false;
    std::string text;
    signer_.SignORUMessage(in, isSigned, kind, key, text);
    EXPECT_TRUE(isSigned) << int(kind);
    return text;
  }
  // Verifies the one message of text after edit has changed its parsed form.
  template <class Edit>
  bool Verify(const std::string& text, Edit edit, std::string& who) {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(text);
    THL7MsgTranslator& t = *combo.GetHL7Decoder();
    t.SetIndividualMessages(true);
    t.SetCurrentMessage(0);
    edit(t);
    return signer_.VerifyMessage(t, who);
  }
  bool Verify(const std::string& text, std::string& who) {
    return Verify(text, [](THL7MsgTranslator&) {}, who);
  }
  TPKISigner signer_;
};

// The kinds that carry a signature (1, 2 and 5; 3 and 4 are digests that
// name no signer), signed with a certificate the signer made for itself
// under the name of the store's signer (no key usage, so it is its own
// issuer): once the store no longer holds it
// (it never held it at the reader's), the result does not verify.
TEST_F(ResultSignerTrust, EveryKindRefusesASignatureByASelfMadeCertificate) {
  const KeyPtr selfKey = Key(93);
  const X509Ptr selfMade = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Ann Clinic"}}, .notAfter = 400L * 86400}, selfKey.get());
  Ref<IPKI> pki = GetPKI();
  pki->ImportP12(tsltest::MakeP12(selfMade.get(), selfKey.get(), "p12"), "p12");
  // Without a key usage it is no signing certificate by kind: found by its value.
  Ref<IPKICertificates> all = pki->GetCertificates(pkiAllCertificates);
  Ref<IPKICertificate> forger;
  for (int32_t i = 0; i < all->Count(); ++i)
    if (all->GetCertificate(i)->GetValue() == tsltest::ToDER(selfMade.get())) forger = all->GetCertificate(i);
  ASSERT_TRUE(forger);

  std::vector<std::pair<uint8_t, std::string>> signedTexts;
  for (uint8_t kind : {1, 2, 5}) signedTexts.emplace_back(kind, Sign(kind, forger));
  pki->RemoveCertificate(forger);
  for (const auto& [kind, text] : signedTexts) {
    std::string who;
    EXPECT_FALSE(Verify(text, who)) << "kind " << int(kind) << " verified a self-made signer: " << who;
  }
  // Control: the store's signer, whose authority the store holds.
  Ref<IPKICertificate> ann;
  ASSERT_TRUE(pki->FindCertificate("Ann Clinic", pkiSigningCertificates, ann));
  for (uint8_t kind : {1, 2, 5}) {
    std::string who;
    EXPECT_TRUE(Verify(Sign(kind, ann), who)) << "kind " << int(kind) << ": " << who;
  }
}

// The signature observation of a signed result (kind 5, "AUSETAV2") holds a
// clear signature over the result's signing data. Any opaque signature the
// same signer made, for instance a protected message it sent, must not make
// a changed result verify.
TEST_F(ResultSignerTrust, AnotherOpaqueSignatureOfTheSignerDoesNotMakeAChangedResultVerify) {
  Ref<IPKICertificate> ann;
  ASSERT_TRUE(GetPKI()->FindCertificate("Ann Clinic", pkiSigningCertificates, ann));
  const std::string text = Sign(5, ann);
  std::string who;
  ASSERT_TRUE(Verify(text, who)) << "control: the signed result verifies: " << who;

  std::string opaque;
  GetPKI()->SignOpaque("any text the signer once signed", ann, opaque);
  const size_t at = text.find("||4.1||");
  ASSERT_NE(at, std::string::npos);
  const std::string changed = text.substr(0, at) + "||6.9||" + text.substr(at + 7);
  const bool verified = Verify(
      changed,
      [&](THL7MsgTranslator& t) {
        for (int32_t i = 0; i < t.GetSegmentCount(); ++i) {
          Ref<IOBX> obx = Supports<IOBX>(t.GetSegment(i));
          if (!obx || obx->GetObservation_Identifier()->GetIdentifier() != "AUSETAV2") continue;
          As<IHL7ED>(obx->GetObservationValue(0))->LoadFromString(opaque, 1 /* AP */, 8 /* Octet-stream */,
                                                                  2 /* Base64 */);
        }
      },
      who);
  EXPECT_FALSE(verified) << "a potassium of 6.9 the signer never signed verified: " << who;
}

}  // namespace
}  // namespace enginetest
