// The result and order signer over site A's key store (the real toolkit
// module, the tests' own CA): batches signed under every kind and read back
// from their text, the observations they gain, a changed byte caught,
// openssl's own check of the detached signatures, the order verification,
// the signature-removal modifier through the installed verifier, and the
// process-wide signer's life.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <atomic>
#include <cctype>
#include <thread>

#include "hl7/core/hl7combobase.h"
#include "hl7/processing/modifiers/removesignature.h"
#include "hl7/processing/readers/orxhandler.h"
#include "platform/dialogs.h"
#include "platform/process.h"
#include "security/pki/signing/pkisigner.h"
#include "security/pki/signing/tests/enginefixture.h"
#include "security/pki/signing/tests/signerfixture.h"

namespace {

using enginetest::Kit;

// Two results: the first ends in a report observation, which moves after
// the signature; the second's last Set ID is no number.
const std::string kBatch =
    "FHS|^~\\&|LAB|BAY|||20260101\r"
    "BHS|^~\\&|LAB|BAY\r"
    "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M1|P|2.3.1\r"
    "PID|1||123||Citizen^Jane||19700203|F\r"
    "OBR|1||F1|FBC^Full blood count^L|||202601011130\r"
    "OBX|1|FT|GLU^Glucose^LN||fasting \\T\\ fed||mmol/L|3.5-5.5|H|||F\r"
    "OBX|2|NM|NA^Sodium^LN||140||mmol/L|135-145||||F\r"
    "OBX|3|FT|REPORT^Report^LN||the report text||||||F\r"
    "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M2|P|2.3.1\r"
    "PID|1||124||Doe^John||19650405|M\r"
    "OBR|1||F2|LFT^Liver function^L|||202601011140\r"
    "OBX|A|ST|ALT^ALT^LN||31||U/L||||||F\r"
    "OBX|B|ST|AST^AST^LN||28||U/L||||||F\r"
    "BTS|2\r"
    "FTS|1\r";

// A failed lookup marks the test as failed but does not stop it, so the caller then goes on with a
// null certificate.
Ref<IPKICertificate> AnnKey() {
  Ref<IPKICertificate> key;
  EXPECT_TRUE(GetPKI()->FindCertificate("Ann Clinic", pkiSigningCertificates, key));
  return key;
}

// setID and code stay empty for segments other than OBX, and Ids leaves them out of its text
// there.
struct TSegment {
  std::string id, setID, code;
};

// The segment ids of text, OBX segments with OBX-1 and OBX-3.1.
std::vector<TSegment> Segments(const std::string& text) {
  // The text is parsed afresh into a combo of its own, so the result shows what a receiver would
  // read, not what the signer still holds in memory.
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(text);
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  std::vector<TSegment> out;
  for (int32_t i = 0; i < t.GetSegmentCount(); ++i) {
    TSegment s{t.GetSegmentName(i), "", ""};
    if (s.id == "OBX") {
      Ref<IOBX> obx = As<IOBX>(t.GetSegment(i));
      s.setID = obx->GetSet_ID();
      s.code = obx->GetObservation_Identifier()->GetIdentifier();
    }
    out.push_back(s);
  }
  return out;
}

// Joins the segments with single spaces, an OBX with its Set ID and identifier: "MSH PID OBR
// OBX:1:GLU". An empty list gives an empty string. The tests compare whole layouts as one such
// line.
std::string Ids(const std::vector<TSegment>& segments) {
  std::string out;
  for (const TSegment& s : segments) out += (out.empty() ? "" : " ") + s.id + (s.id == "OBX" ? ":" + s.setID + ":" + s.code : "");
  return out;
}

using signertest::Replace;
using signertest::Verdicts;

// Holds one signer per test and collects the text of message boxes, so a test can check that a
// failure was shown or that nothing was. Both Sign helpers work from message text to message text.
class Signer : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The hook answers in place of a dialog, so a test that provokes an error does not wait for a
    // user. It captures this and therefore must not outlive the fixture.
    SetMessageBoxHook([this](const std::string& text, const std::string&, uint32_t) {
      boxes_.push_back(text);
      return 1;
    });
  }
  void TearDown() override {
    // Cleared before the base class tears down, since the hook points into this object and its
    // boxes_.
    SetMessageBoxHook(nullptr);
    EngineTest::TearDown();
  }
  // isSigned goes to the signer as the caller left it, so a test can preset it to true and see the
  // signer clear it. Kinds 3 and 4 are digests and take no certificate; other kinds sign with Ann
  // Clinic's key.
  std::string Sign(uint8_t kind, const std::string& text, bool& isSigned) {
    THL7ComboBase in(nullptr);
    in.SetMessageText(text);
    std::string out;
    signer_.SignORUMessage(in, isSigned, kind, kind == 3 || kind == 4 ? nullptr : AnnKey(), out);
    return out;
  }
  // For the cases that must succeed: a call that reports nothing signed fails the test and names
  // the kind, but the text is still returned.
  std::string Sign(uint8_t kind, const std::string& text = kBatch) {
    bool isSigned = false;
    std::string out = Sign(kind, text, isSigned);
    EXPECT_TRUE(isSigned) << int(kind);
    return out;
  }

  TPKISigner signer_;
  std::vector<std::string> boxes_;
};

// One signature kind with the identifier (OBX-3.1) its observation carries and the start of its
// verdict. The verdict is compared as a prefix, because what follows a signer's name is not fixed.
struct TKindRow {
  uint8_t kind;
  const char* identifier;
  const char* verdict;  // the signer text of a good signature, up to its end
};

// Kinds 1, 2 and 5 name the certificate's holder in their verdict; kinds 3 and 4 are digests, so
// there is no name to show.
const TKindRow kKinds[] = {
    {1, "ZV_SIGNATURE_V1", "Ann Clinic @ "},
    {2, "AUSETAV1", "Ann Clinic @ "},
    {3, "AUSMD5HASH", "MD5 Hash Passed Validation"},
    {4, "AUSSHA1HASH", "SHA1 Hash Passed Validation"},
    {5, "AUSETAV2", "Ann Clinic @ "},
};

TEST_F(Signer, EveryKindSignsABatchThatVerifiesMessageByMessage) {
  for (const TKindRow& row : kKinds) {
    SCOPED_TRACE(row.identifier);
    const std::string text = Sign(row.kind);
    const std::string id = row.identifier;
    // In the first message the report leaves Set ID 3, so the last number before it is 2: the
    // header gets 3, the signature 4 and the report 5. In the second message "B" is no number, so
    // the count of two signed observations is used and the header gets 3 again.
    EXPECT_EQ(Ids(Segments(text)),
              "FHS BHS MSH PID OBR OBX:1:GLU OBX:2:NA OBX:3:SIGNATURE_HEADER OBX:4:" + id +
                  " OBX:5:REPORT "
                  "MSH PID OBR OBX:A:ALT OBX:B:AST OBX:3:SIGNATURE_HEADER OBX:4:" + id + " BTS FTS")
        << "header last+1, signature +2, the report +3; a Set ID no number: the count of signed OBX";
    for (const auto& [ok, who] : Verdicts(signer_, text)) {
      EXPECT_TRUE(ok) << who;
      EXPECT_EQ(who.rfind(row.verdict, 0), 0u) << who;
    }
  }
  // Signing reports a failure through a message box, so a good run over the five kinds must leave
  // the list empty.
  EXPECT_TRUE(boxes_.empty());
}

// The signature observation each kind writes.
TEST_F(Signer, EachKindWritesItsObservationLayout) {
  // type is expected in OBX-2, id in OBX-3.1 and text in OBX-3.2.
  struct TLayout {
    uint8_t kind;
    const char *type, *id, *text;
  };
  const TLayout layouts[] = {
      {1, "FT", "ZV_SIGNATURE_V1", "PKI Signature"}, {2, "ED", "AUSETAV1", "PKI Signature"},
      {3, "ST", "AUSMD5HASH", "Message Digest"},     {4, "ST", "AUSSHA1HASH", "Message Digest"},
      {5, "ED", "AUSETAV2", "PKI Signature"},
  };
  for (const TLayout& row : layouts) {
    SCOPED_TRACE(row.id);
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(Sign(row.kind));
    THL7MsgTranslator& t = *combo.GetHL7Decoder();
    // With individual messages on, segment indexes start at the current message's MSH, and the
    // file and batch headers are not counted. Message 1 is the second result: MSH 0, PID 1, OBR 2,
    // two OBX at 3 and 4, header 5, signature 6.
    t.SetIndividualMessages(true);
    t.SetCurrentMessage(1);
    Ref<IOBX> obx = As<IOBX>(t.GetSegment(6));
    EXPECT_EQ(obx->GetValue_Type(), row.type);
    Ref<IHL7CE> code = obx->GetObservation_Identifier();
    EXPECT_EQ(code->GetIdentifier(), row.id);
    EXPECT_EQ(code->GetText(), row.text);
    EXPECT_EQ(code->GetNameOfCodingSystem(), "L");
    EXPECT_EQ(obx->GetObserv_Results_Status(), "F");
    Ref<IInterface> value = obx->GetObservationValue(0);
    // These two kinds carry the signature as encapsulated data (ED) with its own type and encoding
    // components. The remaining checks read a simple value, which an ED is not, hence the
    // continue.
    if (row.kind == 2 || row.kind == 5) {
      Ref<IHL7ED> ed = As<IHL7ED>(value);
      EXPECT_EQ(ed->GetSourceApplication()->GetNameSpaceID(), "AUSHICPKI");
      EXPECT_EQ(ed->GetMainTypeData(), "AP");
      EXPECT_EQ(ed->GetDataSubType(), "Octet-stream");
      EXPECT_EQ(ed->GetEncoding(), "Base64");
      EXPECT_FALSE(ed->GetData().empty());
      continue;
    }
    const std::string text = As<IHL7SimpleTypes>(value)->GetSimpleTypeValue(false);
    if (row.kind == 1) {
      // The armour opens with its marker line, then a line naming the signer, then a blank line
      // before the encoded data. Line ends come back as CR LF.
      EXPECT_EQ(text.rfind("-----BEGIN RADIX ENCODED MESSAGE-----\r\nPKI Signature: Ann Clinic\r\n\r\n", 0), 0u)
          << text;
    }
    if (row.kind == 3) {
      // An MD5 digest has 16 bytes, written here as 32 lower-case hex digits.
      EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos) << text;
      EXPECT_EQ(text.size(), 32u);
    }
    if (row.kind == 4) {
      // A SHA-1 digest has 20 bytes and is written as Base64, unlike the hex of kind 3, so it is
      // decoded before its length is checked.
      EXPECT_EQ(Base64DecodeStr(text).size(), 20u) << text;
    }
  }
}

TEST_F(Signer, TheHeaderNamesThePatientTheReportAndTheTimeOfSigning) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(Sign(3));
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  t.SetIndividualMessages(true);
  t.SetCurrentMessage(0);
  // In the first result the header follows MSH, PID, OBR and the two signed observations, so it is
  // segment 5; the moved report comes after the signature.
  Ref<IOBX> header = As<IOBX>(t.GetSegment(5));
  EXPECT_EQ(header->GetValue_Type(), "FT");
  EXPECT_EQ(header->GetObservation_Identifier()->GetNameOfCodingSystem(), "L");
  EXPECT_EQ(header->GetObserv_Results_Status(), "F");
  const std::string value = As<IHL7SimpleTypes>(header->GetObservationValue(0))->GetSimpleTypeValue(false);
  // The birth date 19700203 is shown as 03.02.1970 with leading zeros, the report time
  // 202601011130 as 1.1.2026 11:30 without them. The comparison stops after "Signed: ", since the
  // time of signing differs from run to run.
  EXPECT_EQ(value.rfind("Patient: Citizen, Jane DOB:03.02.1970\r\nReport: Full blood count Dated: 1.1.2026 11:30\r\n"
                        "Signed: ",
                        0),
            0u)
      << value;
  // Kinds 1, 2 and 5 open it with their own line.
  combo.SetMessageText(Sign(5));
  // The same decoder now reads the newly set text, so the message is selected again before its
  // header is fetched.
  t.SetIndividualMessages(true);
  t.SetCurrentMessage(0);
  header = As<IOBX>(t.GetSegment(5));
  EXPECT_EQ(As<IHL7SimpleTypes>(header->GetObservationValue(0))->GetSimpleTypeValue(false).rfind(
                "PKI Signed Message\r\nPatient: Citizen", 0),
            0u);
}

// Changes the signed text in one place and expects the check to refuse it, then has the verdict
// written and reads it back from the signature observation.
TEST_F(Signer, OneChangedByteFailsWithTheVerdictAndTheFlag) {
  struct TChange {
    const char* what;
    std::string from, to;
    int32_t message;
    bool allKinds;  // kind 1 reads escapes converted: an equal conversion is no change there
  };
  // The unit's search text runs on into "OBX|B" because both observations of the second result use
  // U/L; this way it matches the ALT line. The change from L to l shows that case counts. "\T\"
  // and "\X26\" both stand for "&", so they differ as raw text but are equal once converted, which
  // is why kind 1 is left out of that row.
  const TChange changes[] = {
      {"a value", "||140||", "||141||", 0, true},
      {"a unit", "||U/L||||||F\rOBX|B", "||U/l||||||F\rOBX|B", 1, true},
      {"an escape sequence", "\\T\\", "\\X26\\", 0, false},
  };
  for (const TKindRow& row : kKinds) {
    const std::string text = Sign(row.kind);
    for (const TChange& change : changes) {
      if (!change.allKinds && row.kind == 1) continue;
      SCOPED_TRACE(std::string(row.identifier) + ": " + change.what);
      THL7ComboBase combo(nullptr);
      combo.SetMessageText(Replace(text, change.from, change.to));
      THL7MsgTranslator& t = *combo.GetHL7Decoder();
      t.SetIndividualMessages(true);
      t.SetCurrentMessage(change.message);
      std::string who;
      // This call has to come before WriteVerdict: the latter is given just the observation, so
      // the outcome it writes is the one the check left in the strategy.
      EXPECT_FALSE(signer_.VerifyMessage(t, who)) << who;
      // The verdict goes into the signature observation.
      Ref<IOBX> obx = As<IOBX>(t.GetSegment(6));  // MSH PID OBR OBX OBX header signature
      ASSERT_EQ(obx->GetObservation_Identifier()->GetIdentifier(), row.identifier);
      signer_.Strategy().WriteVerdict(obx.get());
      EXPECT_EQ(obx->GetAbnormalFlag(0), "+++");
      EXPECT_EQ(obx->GetObservation_Identifier()->GetIdentifier(), row.identifier) << "the identifier stays";
      std::string shown;
      if (row.kind == 2 || row.kind == 5)
        As<IHL7ED>(obx->GetObservationValue(0))->GetDecodedData(shown);
      else
        shown = As<IHL7SimpleTypes>(obx->GetObservationValue(0))->GetSimpleTypeValue(false);
      // Verdict texts are framed by the control characters 2 and 3. The digest text is complete up
      // to its closing 3; the signature text is compared up to the opening bracket, because the
      // details inside it vary.
      const std::string expected = row.kind >= 3 && row.kind <= 4
                                       ? "\002Invalid message digest - Message is corrupt!\003"
                                       : "\002Invalid Signature! (";
      EXPECT_EQ(shown.rfind(expected, 0), 0u) << shown;
    }
  }
}

// A value moved across a field boundary: potassium 14.1 with its time,
// changed to 1 with ".14" moved onto the time (still a valid time). Kinds
// 1 and 5 bind every field's boundaries and refuse it; kinds 2 and 4 join
// the fields unescaped with "." and cannot tell the two apart, which is why
// new signatures take kind 5 where no kind is stored.
TEST_F(Signer, AValueMovedAcrossAFieldBoundaryFailsUnderTheKindsThatBindBoundaries) {
  // With "." as the joiner and the time in front of the value, time 20260101123000 with value 14.1
  // and time 20260101123000.14 with value 1 both read "20260101123000.14.1". The loop therefore
  // covers kinds 1 and 5, which must keep the two apart.
  const std::string result =
      "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M1|P|2.3.1\r"
      "PID|1||123||Citizen^Jane||19700203|F\r"
      "OBR|1||F1|UE^Electrolytes^L|||202601011130\r"
      "OBX|1|NM|NA^Sodium^LN||140|mmol/L|135-145||||F\r"
      "OBX|2|NM|K^Potassium^LN||14.1|mmol/L|3.5-5.2||||F|||20260101123000\r";
  for (const uint8_t kind : {uint8_t{1}, uint8_t{5}}) {
    SCOPED_TRACE(int(kind));
    const std::string text = Sign(kind, result);
    // Without this control a result that did not verify in the first place would also pass the
    // check below.
    ASSERT_TRUE(Verdicts(signer_, text).at(0).first) << "control: the signed result verifies";
    const std::string moved = Replace(text, "||14.1|mmol/L|3.5-5.2||||F|||20260101123000\r",
                                      "||1|mmol/L|3.5-5.2||||F|||20260101123000.14\r");
    const auto verdict = Verdicts(signer_, moved).at(0);
    EXPECT_FALSE(verdict.first) << "potassium 1 verified as signed: " << verdict.second;
  }
}

TEST_F(Signer, AGoodSignatureGetsTheValidVerdictThroughTheReportCheck) {
  for (const TKindRow& row : kKinds) {
    SCOPED_TRACE(row.identifier);
    Ref<IMESSAGE_ORX> orx;
    NewORXHandler(Sign(row.kind), orx);
    // Index 1 selects the second result of the batch, whose observations are A, B, the header and
    // the signature.
    Ref<IMESSAGE_RESULT> report = orx->GetResult(1, 0, 0);
    signer_.CheckReportSignature(report.get());
    // The check also marks the report's OBR as processed, whatever the kind.
    EXPECT_TRUE(report->GetOBR()->GetPKIProcessed());
    // This index counts observations alone, so the signature is number 3 here, although it is
    // segment 6 of its message.
    report->SetOBXIndex(3);
    Ref<IOBX> obx = report->GetOBX();
    ASSERT_EQ(obx->GetObservation_Identifier()->GetIdentifier(), row.identifier);
    std::string shown;
    if (row.kind == 2 || row.kind == 5)
      As<IHL7ED>(obx->GetObservationValue(0))->GetDecodedData(shown);
    else
      shown = As<IHL7SimpleTypes>(obx->GetObservationValue(0))->GetSimpleTypeValue(false);
    // Three wordings for five kinds: kind 1 has its own, kinds 2 and 5 share one, and both digests
    // share one that ends with its closing mark because no name or time follows.
    const std::string expected = row.kind == 1                   ? "\002Valid Signature by: Ann Clinic @ "
                                 : row.kind == 2 || row.kind == 5 ? "\002Valid PKI Signature for: Ann Clinic @ "
                                 : "\002Message integrity check passed (a digest: no signer vouches for it)\003";
    EXPECT_EQ(shown.rfind(expected, 0), 0u) << shown;
    // A good signature may carry no flag at all, so the first flag is read only when the count
    // says there is one.
    EXPECT_EQ(obx->GetAbnormalFlagCount() > 0 ? obx->GetAbnormalFlag(0) : "", "");
  }
}

TEST_F(Signer, KindZeroAndAMessageOnlyReportLeaveWhatTheyShould) {
  // Starts as true so that the test sees kind 0 set it to false; the text must come back
  // unchanged.
  bool isSigned = true;
  EXPECT_EQ(Sign(0, kBatch, isSigned), kBatch);
  EXPECT_FALSE(isSigned);
  // A report observation that is the only OBX and the last segment is signed in place.
  const std::string only =
      "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M1|P|2.3.1\r"
      "PID|1||123||Citizen^Jane||19700203|F\r"
      "OBR|1||F1|FBC^Full blood count^L|||202601011130\r"
      "OBX|1|FT|REPORT^Report^LN||the report text||||||F\r";
  // The report keeps Set ID 1 and its place, as there is no other observation to sign. Header and
  // signature follow with 2 and 3.
  EXPECT_EQ(Ids(Segments(Sign(3, only))), "MSH PID OBR OBX:1:REPORT OBX:2:SIGNATURE_HEADER OBX:3:AUSMD5HASH");
}

TEST_F(Signer, AFailureInsideTheBatchIsShownAndGivesNothing) {
  // A key without its private half cannot sign: the toolkit refuses inside the loop.
  Ref<IPKICertificate> bay;
  // The certificate is found among the signing certificates even though it cannot sign, so the
  // failure arises during signing and not at the lookup.
  ASSERT_TRUE(GetPKI()->FindCertificate("Bay Lab", pkiSigningCertificates, bay));
  THL7ComboBase in(nullptr);
  in.SetMessageText(kBatch);
  // Both outputs start with values that a failure must clear: isSigned becomes false and the text
  // empty, so no partly signed batch reaches the caller.
  bool isSigned = true;
  std::string out = "left";
  signer_.SignORUMessage(in, isSigned, 5, bay, out);
  EXPECT_FALSE(isSigned);
  EXPECT_EQ(out, "");
  // One box is expected for the whole batch, not one for each of its two messages. The assertion
  // stops the test here if there is none, since the next line reads the first entry.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0].rfind("PKI Signing Failed\r\n", 0), 0u) << boxes_[0];
  EXPECT_GT(boxes_[0].size(), std::string("PKI Signing Failed\r\n").size()) << "with the failure's message";
}

// openssl reads the Base64 of the ED value as a detached CMS signature over
// the signing data that the receiver rebuilds.
TEST_F(Signer, OpensslVerifiesTheDetachedSignaturesOfKindsTwoAndFive) {
  // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
  // file. The other files written this way are likewise complete before openssl opens them.
  std::ofstream(folder_ + "ca.pem") << tsltest::ToPEM(Kit().ca.get());
  for (uint8_t kind : {uint8_t(2), uint8_t(5)}) {
    SCOPED_TRACE(int(kind));
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(Sign(kind));
    THL7MsgTranslator& t = *combo.GetHL7Decoder();
    t.SetIndividualMessages(true);
    t.SetCurrentMessage(1);
    TPKISigner reader;
    // A second signer object rebuilds the data as a receiver would, without what signer_ holds
    // from signing. The strategy has to be chosen first, because AppendOBXSigningData is not told
    // the kind.
    reader.SelectStrategy(kind);
    TStringBuffer data(4096, 4096);
    Ref<IHL7Message> message = t.GetMessageIntf();
    // These kinds sign values as they stand in the message, escape sequences included, so raw
    // reading is on while the data is built. It is switched off again before the signature value
    // is decoded.
    message->SetRawValues(true);
    // Segments 3 and 4 are the two results and 5 is the signature header: the signature covers the
    // header's text as well, so leaving it out would make openssl refuse the data.
    for (int32_t i : {3, 4, 5}) reader.AppendOBXSigningData(As<IOBX>(t.GetSegment(i)).get(), data);
    message->SetRawValues(false);
    std::string signature;
    As<IHL7ED>(As<IOBX>(t.GetSegment(6))->GetObservationValue(0))->GetDecodedData(signature);
    std::ofstream(folder_ + "data.bin", std::ios::binary) << data.GetText();
    std::ofstream(folder_ + "sig.der", std::ios::binary) << signature;
    // Runs openssl on whatever the two files hold at that moment, so a second call sees replaced
    // data. -binary keeps line ends as they are, and -purpose any drops the check of what the
    // certificate may be used for. A run that does not end in time gives -1, which is not the 0 of
    // a good signature.
    auto check = [&] {
      TChildProcess openssl("openssl", {"cms", "-verify", "-binary", "-inform", "DER", "-in", folder_ + "sig.der",
                                        "-content", folder_ + "data.bin", "-CAfile", folder_ + "ca.pem", "-purpose",
                                        "any", "-out", "/dev/null"},
                            {.outputFd = -1});
      return openssl.Wait(30000) == wrSignaled ? openssl.ExitCode() : -1;
    };
    EXPECT_EQ(check(), 0);
    // The signed attribute that names the kind, as openssl reads it.
    TChildProcess print("openssl", {"cms", "-cmsout", "-print", "-inform", "DER", "-in", folder_ + "sig.der", "-out",
                                    folder_ + "sig.txt"},
                        {.outputFd = -1});
    // Must have ended before the file it writes is read below.
    ASSERT_EQ(print.Wait(30000), wrSignaled);
    EXPECT_EQ(print.ExitCode(), 0);
    std::ifstream printed(folder_ + "sig.txt");
    const std::string attributes((std::istreambuf_iterator<char>(printed)), std::istreambuf_iterator<char>());
    EXPECT_NE(attributes.find("id-smime-aa-contentHint"), std::string::npos) << attributes;
    EXPECT_NE(attributes.find("HL7 signing data, kind " + std::to_string(kind)), std::string::npos) << attributes;
    // The content file alone changes, 31 to 32; sig.der stays as it was, so the refusal comes from
    // the data.
    std::ofstream(folder_ + "data.bin", std::ios::binary) << Replace(data.GetText(), "31", "32");
    EXPECT_NE(check(), 0) << "other data";
  }
}

// Two orders: a general one with an OBR and a pharmacy one with an RXO. The first has an
// observation with Set ID 9, which makes the renumbering visible; the second has none, so its
// signature goes after the last segment.
const std::string kOrders =
    "MSH|^~\\&|PRAC|ANN|LAB|BAY|20260101120000||ORM^O01|O1|P|2.3.1\r"
    "PID|1||123||Citizen^Jane||19700203|F\r"
    "ORC|NW|P1^PLC||G7|||1^Q4H^2D^20260101|||20260105|||99^Doc^Ann\r"
    "OBR|1|P1||FBC^Full blood count^L|R|20260101\r"
    "OBX|9|ST|Q1^Question^L||fasting||||||F\r"
    "ORC|NW|P2^PLC|||||||20260105|||99^Doc^Ann\r"
    "RXO|AMOX^Amoxicillin^L|250|500|mg|CAP|P1^Pharm1~P2^Pharm2\r"
    "RXR|PO^Oral^L\r"
    "RXC|B|AMOX^Amox^L|250|mg\r";

// Signs both orders, then changes one at a time and expects the other to stay valid, which shows
// that each signature covers its own order and not the whole message.
TEST_F(Signer, OrdersAreSignedPerOrderAndVerifiedThroughTheOrderView) {
  for (uint8_t kind : {uint8_t(3), uint8_t(5), uint8_t(1)}) {
    SCOPED_TRACE(int(kind));
    THL7ComboBase in(nullptr);
    in.SetMessageText(kOrders);
    bool isSigned = false;
    std::string text;
    signer_.SignORMMessage(in, isSigned, kind, kind == 3 ? nullptr : AnnKey(), text);
    ASSERT_TRUE(isSigned);
    const std::string id = kind == 3 ? "AUSMD5HASH" : kind == 5 ? "AUSETAV2" : "ZV_SIGNATURE_V1";
    // In the first order Q1 changes from Set ID 9 to 3, behind header 1 and signature 2. The
    // second order's numbering starts at 1 again.
    EXPECT_EQ(Ids(Segments(text)), "MSH PID ORC OBR OBX:1:SIGNATURE_HEADER OBX:2:" + id +
                                       " OBX:3:Q1 ORC RXO RXR RXC OBX:1:SIGNATURE_HEADER OBX:2:" + id)
        << "two observations in front of the first OBX, or at the order's end; OBX renumbered from 3";
    struct TCase {
      const char* what;
      std::string text;
      std::vector<std::string> status;
    };
    // status holds the expected result for the general order first and the pharmacy order second.
    const TCase cases[] = {
        {"as signed", text, {"OK", "OK"}},
        {"the general order's priority changed", Replace(text, "|R|20260101", "|S|20260101"), {"BAD", "OK"}},
        {"the pharmacy order's route changed", Replace(text, "RXR|PO^Oral", "RXR|IV^Oral"), {"OK", "BAD"}},
    };
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.what);
      THL7ComboBase combo(nullptr);
      combo.SetMessageText(c.text);
      // The view works on the combo's own decoder, so what VerifyOrders writes through it can be
      // read back from the combo further down.
      Ref<IPKIOrderView> view = NewPKIOrderView(*combo.GetHL7Decoder());
      ASSERT_EQ(view->GetOrderCount(), 2);
      signer_.VerifyOrders(view.get());
      for (int32_t i = 0; i < 2; ++i) {
        // The getters below return the parts of the selected order, so the selection comes first.
        view->SelectOrder(i);
        EXPECT_TRUE(view->GetORC()->GetPKIProcessed());
        // After signing, the first order fills segments 2 to 6 (ORC, OBR and three OBX), which
        // puts the second ORC at 7. The reads of the status rely on these two indexes.
        EXPECT_EQ(combo.GetHL7Message()->GetSegmentText(i == 0 ? 2 : 7).substr(0, 3), "ORC");
        // The comma expression first moves to observation 1, the signature behind the header at 0,
        // and then fetches it. General and pharmacy orders keep their observations in different
        // places of the view.
        Ref<IOBX> signature = i == 0 ? (view->GetGeneral()->SetOBXIndex(1), view->GetGeneral()->GetOBX())
                                     : (view->GetPharmacy()->SetRXO_OBXIndex(1), view->GetPharmacy()->GetRXO_OBX());
        EXPECT_EQ(signature->GetAbnormalFlagCount() > 0 ? signature->GetAbnormalFlag(0) : "",
                  c.status[i] == "OK" ? "" : "+++");
      }
      const std::string out = combo.GetMessageText();
      // The result of the check is kept in field 51 of the order's ORC segment, as OK or BAD.
      const std::string status0 = ReadHL7Value(combo.GetHL7Decoder()->GetMessageIntf().get(), 2, 51, 0, 0);
      const std::string status1 = ReadHL7Value(combo.GetHL7Decoder()->GetMessageIntf().get(), 7, 51, 0, 0);
      EXPECT_EQ(status0, c.status[0]);
      EXPECT_EQ(status1, c.status[1]);
    }
  }
}

// An order counts as signed by its second observation. Here that is Q2, so field 50 of the ORC is
// set to -1 and the status in field 51 stays empty: unsigned is not reported as BAD.
TEST_F(Signer, AnOrderWhoseSecondObservationIsNoSignatureIsOnlyMarkedProcessed) {
  const std::string plain = Replace(kOrders, "OBX|9|ST|Q1^Question^L||fasting||||||F\r",
                                    "OBX|1|ST|Q1^Question^L||fasting||||||F\rOBX|2|ST|Q2^Other^L||x||||||F\r");
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(plain);
  Ref<IPKIOrderView> view = NewPKIOrderView(*combo.GetHL7Decoder());
  signer_.VerifyOrders(view.get());
  EXPECT_EQ(ReadHL7Value(combo.GetHL7Decoder()->GetMessageIntf().get(), 2, 50, 0, 0), "-1") << "processed";
  EXPECT_EQ(ReadHL7Value(combo.GetHL7Decoder()->GetMessageIntf().get(), 2, 51, 0, 0), "") << "no status";
  // An order of neither kind.
  combo.SetMessageText("MSH|^~\\&|PRAC|ANN|LAB|BAY|20260101120000||ORM^O01|O1|P|2.3.1\rORC|NW|P1\rNTE|1\r");
  view = NewPKIOrderView(*combo.GetHL7Decoder());
  // This ORC is followed by neither an OBR nor an RXO. Checking the whole view and checking a
  // single order each raise their own message, so both calls are tested. ADD_FAILURE is reached if
  // the call returns normally.
  try {
    signer_.VerifyOrders(view.get());
    ADD_FAILURE() << "no raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "New ORM type - unhandled");
  }
  try {
    std::string who;
    signer_.VerifyOrder(view.get(), 0, who);
    ADD_FAILURE() << "no raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Unhandled ORM Type");
  }
}

TEST_F(Signer, TheRemoverVerifiesThroughTheInstalledSigner) {
  // The framework's start-up made the process's signer and installed it.
  Ref<IPKISigner> process = GetPKISigner();
  ASSERT_TRUE(process);
  ASSERT_TRUE(GetMessageVerifier());
  THL7ComboBase in(nullptr);
  in.SetMessageText(kBatch);
  bool isSigned = false;
  std::string text;
  process->SignORUMessage(in, isSigned, 5, AnnKey(), text);
  ASSERT_TRUE(isSigned);
  // Runs the remover on the second message of the batch and gives back the value and first flag of
  // the last segment it wrote, which holds the verdict.
  auto evaluate = [](const std::string& message) {
    THL7ComboBase source(nullptr), dest(nullptr);
    source.SetMessageText(message);
    source.GetHL7Decoder()->SetIndividualMessages(true);
    source.GetHL7Decoder()->SetCurrentMessage(1);
    Ref<IRemoveSignature> remover;
    NewRemoveSignature(remover);
    // No signer is handed to the remover here; it reaches the check through the installed verifier
    // asserted above.
    remover->Evaluate(*source.GetHL7Decoder(), *dest.GetHL7Decoder());
    THL7MsgTranslator& t = *dest.GetHL7Decoder();
    Ref<IOBX> last = As<IOBX>(t.GetSegment(t.GetSegmentCount() - 1));
    return std::make_pair(As<IHL7SimpleTypes>(last->GetObservationValue(0))->GetSimpleTypeValue(false),
                          last->GetAbnormalFlag(0));
  };
  auto [passed, flag] = evaluate(text);
  EXPECT_EQ(passed.rfind("Ann Clinic @ ", 0), 0u) << passed;
  EXPECT_NE(passed.find(" - Passed"), std::string::npos) << passed;
  EXPECT_EQ(flag, "");
  // ALT's 31 lies in the second message, the one that evaluate selects. A failure is flagged "---"
  // here, not with the "+++" that the signer's own verdict uses.
  auto [failed, bad] = evaluate(Replace(text, "|31|", "|32|"));
  EXPECT_NE(failed.find(" Failed!!"), std::string::npos) << failed;
  EXPECT_EQ(bad, "---");
}

// Kind 0 means that the observation is no signature. The rows with 0 are a digest identifier with
// the wrong value type, one in lower case, AUSETAV with seven letters where AUSETAV1 has eight,
// and the header observation.
TEST_F(Signer, TheKindRuleWantsTheExactIdentifierOfEightOrMoreWithItsValueType) {
  struct TRow {
    const char* obx;
    uint8_t kind;
  };
  const TRow rows[] = {
      {"OBX|1|ED|AUSETAV2^PKI Signature^L", 5},  {"OBX|1|FT|ZV_SIGNATURE_V1", 1}, {"OBX|1|ED|AUSETAV1", 2},
      {"OBX|1|ST|AUSMD5HASH", 3},                {"OBX|1|ST|AUSSHA1HASH", 4},     {"OBX|1|FT|AUSMD5HASH", 0},
      {"OBX|1|ST|ausmd5hash", 0},                {"OBX|1|ED|AUSETAV", 0},         {"OBX|1|ST|SIGNATURE_HEADER", 0},
  };
  for (const TRow& row : rows) {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(std::string("MSH|^~\\&|LAB\r") + row.obx + "\r");
    // The rule is a static function and needs no signer. The casts to int make a failure print
    // numbers, as uint8_t would print as a character.
    EXPECT_EQ(int(TPKISigner::GetSignatureKind(As<IOBX>(combo.GetHL7Decoder()->GetSegment(1)).get())), int(row.kind))
        << row.obx;
  }
}

TEST_F(Signer, TheDigestCheckTakesUpperCaseHexAndDamagedArmourRaises) {
  const std::string text = Sign(3);
  // Finds the first character of the digest, right after the empty OBX-4, in the first message.
  // The 32 characters from there are the hex digits.
  const size_t at = text.find("AUSMD5HASH^Message Digest^L||") + std::string("AUSMD5HASH^Message Digest^L||").size();
  std::string upper = text;
  for (size_t i = at; i < at + 32; ++i) upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  // A digest made of decimal digits alone would have no letters to change and the test would prove
  // nothing.
  ASSERT_NE(upper, text);
  EXPECT_TRUE(Verdicts(signer_, upper)[0].first);
  // Kind 1's armour that no longer reads raises out of the check.
  const std::string armoured = Sign(1);
  THL7ComboBase combo(nullptr);
  // With the end line changed the armour cannot be read, and the check raises instead of returning
  // false; a caller has to expect both outcomes.
  combo.SetMessageText(Replace(armoured, "-----END RADIX", "-----FIN RADIX"));
  EXPECT_ANY_THROW({
    std::string who;
    signer_.VerifyMessage(*combo.GetHL7Decoder(), who);
  });
}

// The signer's output, strategy and buffers are the whole process's: two
// threads signing and checking at once each get their own messages back.
TEST_F(Signer, CallsFromTwoThreadsDoNotMix) {
  // Looked up once before the threads start; both then sign with the same certificate.
  Ref<IPKICertificate> key = AnnKey();
  std::atomic<int> bad{0};
  auto work = [&](const std::string& marker) {
    // Even rounds make a digest of kind 3 and odd rounds a signature of kind 5, so the two threads
    // keep asking for different strategies while they overlap.
    for (int i = 0; i < 15; ++i) {
      THL7ComboBase in(nullptr);
      in.SetMessageText(Replace(kBatch, "fasting", marker));
      bool isSigned = false;
      std::string text;
      signer_.SignORUMessage(in, isSigned, i % 2 ? 5 : 3, i % 2 ? key : nullptr, text);
      // The batch has 15 segments and each of its two messages gains a header and a signature,
      // which makes 19. The marker stands in the first result's value, so output that belongs to
      // the other thread would lack it.
      if (!isSigned || text.find(marker) == std::string::npos || Segments(text).size() != 19) ++bad;
      for (const auto& verdict : Verdicts(signer_, text))
        if (!verdict.first) ++bad;
    }
  };
  std::thread a(work, "first"), b(work, "second");
  // Both threads use locals of this test by reference, so they are joined before the count is read
  // and before those locals go away.
  a.join();
  b.join();
  EXPECT_EQ(bad.load(), 0);
}

TEST_F(Signer, ThereIsNoProcessSignerOutsideStartUpAndShutdown) {
  // This reference keeps the signer alive while none is installed, so that the same object can be
  // put back at the end.
  Ref<IPKISigner> kept = GetPKISigner();
  SetPKISigner(nullptr);
  // Removing the signer also removes the message verifier, and setting it again below brings the
  // verifier back.
  EXPECT_FALSE(GetMessageVerifier());
  try {
    GetPKISigner();
    ADD_FAILURE() << "no raise";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "PKI signer is nil");
  }
  // Restores the state of the whole process, which later tests such as the remover's depend on.
  SetPKISigner(kept);
  EXPECT_TRUE(GetMessageVerifier());
}

}  // namespace
