// What a result signature vouches for: a signed result whose observation
// value is changed must not verify, whatever the value's type (coded
// results, CE, are in no kind's signing text), and a signature made under
// one kind must not verify observations re-written for another kind's text.
#include <gtest/gtest.h>

#include "hl7/core/hl7combobase.h"
#include "hl7/processing/readers/orxhandler.h"
#include "platform/dialogs.h"
#include "security/pgp/radix.h"
#include "security/pki/signing/pkisigner.h"
#include "security/pki/signing/signingdata.h"
#include "security/pki/signing/tests/enginefixture.h"
#include "security/pki/signing/tests/signerfixture.h"

namespace {

using signertest::Replace;
using signertest::Verdicts;

class SignedValues : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetMessageBoxHook([](const std::string&, const std::string&, uint32_t) { return 1; });
  }
  void TearDown() override {
    SetMessageBoxHook(nullptr);
    EngineTest::TearDown();
  }
  std::string Sign(uint8_t kind, const std::string& text, bool& isSigned) {
    Ref<IPKICertificate> key;
    if (kind != 3 && kind != 4) EXPECT_TRUE(GetPKI()->FindCertificate("Ann Clinic", pkiSigningCertificates, key));
    THL7ComboBase in(nullptr);
    in.SetMessageText(text);
    std::string out;
    isSigned = false;
    signer_.SignORUMessage(in, isSigned, kind, key, out);
    return out;
  }
  std::string Sign(uint8_t kind, const std::string& text) {
    bool isSigned = false;
    std::string out = Sign(kind, text, isSigned);
    EXPECT_TRUE(isSigned);
    return out;
  }
  TPKISigner signer_;
};

const std::string kSerology =
    "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M1|P|2.3.1\r"
    "PID|1||123||Citizen^Jane||19700203|F\r"
    "OBR|1||F1|SER^Serology^L|||202601011130\r";

// A value of a type no layout writes is signed (the signer logs it) but
// never reported as validly signed, changed or not: the verdict names the
// observation. A numeric result, which every kind covers, is the control.
TEST_F(SignedValues, AnObservationValueNoSignatureCoversIsNeverReportedSigned) {
  struct Row {
    const char* name;
    std::string obx, from, to;
    const char* uncovered;  // how the verdict names the observation; "" where all is covered
  };
  const std::vector<Row> rows = {
      {"a coded result (CE)", "OBX|1|CE|HIV^HIV antibody^LN||POS^Positive^L||||||F\r", "POS^Positive^L",
       "NEG^Negative^L", "the value of observation 1 (HIV HIV antibody, CE) is covered by no signature; "},
      {"a time (TM)", "OBX|1|TM|TT^Time taken^L||0930||||||F\r", "|0930|", "|1130|",
       "the value of observation 1 (TT Time taken, TM) is covered by no signature; "},
      {"control: a numeric result (NM)", "OBX|1|NM|K^Potassium^LN||6.9|mmol/L|3.5-5.2||||F\r", "|6.9|", "|4.1|", ""},
      {"control: a coded result without a value", "OBX|1|CE|HIV^HIV antibody^LN||||||||F\r", "HIV^HIV antibody",
       "HIV^HCV antibody", ""},
  };
  for (const uint8_t kind : {uint8_t{5}, uint8_t{2}, uint8_t{1}, uint8_t{3}}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.name) + ", kind " + std::to_string(kind));
      fakes::ClearJournal();
      const std::string text = Sign(kind, kSerology + row.obx);
      const bool covered = *row.uncovered == '\0';
      EXPECT_EQ(Journal("Log 2 TPKISigner.SignORUMessage: The value of observation 1").size(), covered ? 0u : 1u)
          << "the signer logs each value it cannot sign";
      const auto verdict = Verdicts(signer_, text).at(0);
      EXPECT_EQ(verdict.first, covered) << verdict.second;
      EXPECT_EQ(verdict.second.rfind(row.uncovered, 0), 0u) << "the verdict names the observation: " << verdict.second;
      const auto changed = Verdicts(signer_, Replace(text, row.from, row.to)).at(0);
      EXPECT_FALSE(changed.first) << "\"" << row.from << "\" changed to \"" << row.to
                                  << "\" still verifies as signed: " << changed.second;
    }
  }
}

// The report check writes the verdict into the signature observation: an
// uncovered value makes it the invalid one, flagged.
TEST_F(SignedValues, TheReportCheckWritesTheUncoveredObservationIntoTheVerdict) {
  const std::string text = Sign(5, kSerology + "OBX|1|CE|HIV^HIV antibody^LN||POS^Positive^L||||||F\r");
  Ref<IMESSAGE_ORX> orx;
  NewORXHandler(text, orx);
  Ref<IMESSAGE_RESULT> report = orx->GetResult(0, 0, 0);
  signer_.CheckReportSignature(report.get());
  report->SetOBXIndex(2);
  Ref<IOBX> signature = report->GetOBX();
  std::string verdict;
  As<IHL7ED>(signature->GetObservationValue(0))->GetDecodedData(verdict);
  EXPECT_NE(verdict.find("Invalid Signature! (the value of observation 1 (HIV HIV antibody, CE) is covered by no "
                         "signature; Ann Clinic @ "),
            std::string::npos)
      << verdict;
  EXPECT_EQ(signature->GetAbnormalFlag(0), "+++");
}

// HL7 text of a value: the specials escaped, line breaks as "\.br\".
std::string Escaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\\') out += "\\E\\";
    else if (c == '|') out += "\\F\\";
    else if (c == '^') out += "\\S\\";
    else if (c == '&') out += "\\T\\";
    else if (c == '~') out += "\\R\\";
    else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "\\.br\\";
      ++i;
    } else if (c == '\r' || c == '\n') out += "\\.br\\";
    else out += c;
  }
  return out;
}

std::vector<std::string> Split(const std::string& text, const std::string& by) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t at; (at = text.find(by, start)) != std::string::npos; start = at + by.size())
    out.push_back(text.substr(start, at - start));
  if (start < text.size()) out.push_back(text.substr(start));
  return out;
}

// Kind 1 joins fields with nothing between them, so observations can be
// written whose kind-1 text is, line by line, the text a kind-5 signature
// signed. The kind-5 signature carried in a kind-1 observation over such
// observations is refused: the signature names the kind it was made for.
TEST_F(SignedValues, AKindFiveSignatureDoesNotVerifyObservationsRewrittenForAnotherKind) {
  const std::string result =
      "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M1|P|2.3.1\r"
      "PID|1||123||Citizen^Jane||19700203|F\r"
      "OBR|1||F1|UE^Electrolytes^L|||202601011130\r"
      "OBX|1|NM|K^Potassium^LN||6.9|mmol/L|3.5-5.2|HH|||F\r";
  const std::string signedText = Sign(5, result);
  ASSERT_TRUE(Verdicts(signer_, signedText).at(0).first) << "control: the signed result verifies";

  // What kind 5 signed, read as the verifier reads it, and the signature.
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(signedText);
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  std::vector<Ref<IOBX>> observations;
  std::string signature;
  for (int32_t i = 0; i < t.GetSegmentCount(); ++i) {
    if (t.GetSegmentName(i) != "OBX") continue;
    Ref<IOBX> obx = As<IOBX>(t.GetSegment(i));
    if (obx->GetObservation_Identifier()->GetIdentifier() == "AUSETAV2") {
      As<IHL7ED>(obx->GetObservationValue(0))->GetDecodedData(signature);
      break;
    }
    observations.push_back(obx);
  }
  ASSERT_FALSE(signature.empty());
  TSigningWriters writers;
  TStringBuffer buffer(4096, 4096);
  t.GetMessageIntf()->SetRawValues(true);
  for (const Ref<IOBX>& obx : observations) writers.AppendOBX(obx.get(), buffer, 5, '&');
  t.GetMessageIntf()->SetRawValues(false);
  const std::vector<std::string> lines = Split(buffer.GetText(), "\r\n");
  ASSERT_EQ(lines.size(), observations.size());

  struct Row {
    const char* name;
    bool coveredTypesOnly;
  };
  const std::vector<Row> rows = {
      // An unknown one-letter value type, whose value is in no kind's text:
      // OBX-2 the line's first letter, OBX-4 the middle, OBX-11 the last.
      {"potassium 6.9 (HH) shown as potassium 4.1", false},
      // The line's own value type: OBX-2 its first two letters, OBX-4 up to
      // the last "|", OBX-11 that "|", OBX-5 the rest (the value with the
      // layout's marks): the critical flag is gone and the test is another.
      {"potassium 6.9 (HH) shown as sodium 6.9 without its flag", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string forged =
        "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M1|P|2.3.1\r"
        "PID|1||123||Citizen^Jane||19700203|F\r"
        "OBR|1||F1|UE^Electrolytes^L|||202601011130\r";
    int n = 0;
    for (const std::string& line : lines) {
      ASSERT_GE(line.size(), 3u);
      ++n;
      if (!row.coveredTypesOnly) {
        forged += "OBX|" + std::to_string(n) + "|" + line.substr(0, 1) + "|^^^K^Potassium^LN|" +
                  Escaped(line.substr(1, line.size() - 2)) + "|" + (n == 1 ? "4.1" : "") + "||||||" +
                  Escaped(line.substr(line.size() - 1)) + "\r";
      } else {
        const size_t bar = line.rfind('|');
        ASSERT_NE(bar, std::string::npos);
        ASSERT_GT(bar, 2u);
        forged += "OBX|" + std::to_string(n) + "|" + line.substr(0, 2) + "|" + (n == 1 ? "^^^NA^Sodium^LN" : "") +
                  "|" + Escaped(line.substr(2, bar - 2)) + "|" + Escaped(line.substr(bar + 1)) + "||||||" +
                  Escaped("|") + "\r";
      }
    }
    std::string armour;
    RadixEncode(signature, "PKI Signature: Ann Clinic", armour);
    forged +=
        "OBX|" + std::to_string(++n) + "|FT|ZV_SIGNATURE_V1^PKI Signature^L||" + Escaped(armour) + "||||||F\r";
    const auto verdict = Verdicts(signer_, forged).at(0);
    EXPECT_FALSE(verdict.first) << "a result Ann Clinic signed under kind 5, re-written with the same signature in "
                                   "a kind-1 observation, verifies: "
                                << verdict.second;
    if (row.coveredTypesOnly)
      EXPECT_EQ(verdict.second.rfind("the signature was made for the signing data of kind 5, not of kind 1: Ann Clinic @ ", 0),
                0u)
          << verdict.second;
  }
}

// Each kind's own signature names its kind and verifies; a digest verifies
// too, but its verdict says that no signer vouches for it.
TEST_F(SignedValues, EachKindsVerdictSaysWhoVouchesForTheResult) {
  const std::string result = kSerology + "OBX|1|NM|K^Potassium^LN||6.9|mmol/L|3.5-5.2|HH|||F\r";
  const std::pair<uint8_t, const char*> rows[] = {
      {1, "Ann Clinic @ "},
      {2, "Ann Clinic @ "},
      {5, "Ann Clinic @ "},
      {3, "MD5 Hash Passed Validation (a digest: no signer vouches for it)"},
      {4, "SHA1 Hash Passed Validation (a digest: no signer vouches for it)"},
  };
  for (const auto& [kind, verdict] : rows) {
    SCOPED_TRACE(int(kind));
    const auto seen = Verdicts(signer_, Sign(kind, result)).at(0);
    EXPECT_TRUE(seen.first) << seen.second;
    EXPECT_EQ(seen.second.rfind(verdict, 0), 0u) << seen.second;
  }
}

// Another system's signature names no kind: over the same text it verifies
// as it did before signatures named their kind.
TEST_F(SignedValues, ASignatureThatNamesNoKindVerifiesAsBefore) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(Sign(5, kSerology + "OBX|1|NM|K^Potassium^LN||6.9|mmol/L|3.5-5.2|HH|||F\r"));
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  TSigningWriters writers;
  TStringBuffer data(4096, 4096);
  Ref<IOBX> signature;
  t.GetMessageIntf()->SetRawValues(true);
  for (int32_t i = 0; i < t.GetSegmentCount() && !signature; ++i) {
    if (t.GetSegmentName(i) != "OBX") continue;
    Ref<IOBX> obx = As<IOBX>(t.GetSegment(i));
    if (obx->GetObservation_Identifier()->GetIdentifier() == "AUSETAV2")
      signature = obx;
    else
      writers.AppendOBX(obx.get(), data, 5, '&');
  }
  t.GetMessageIntf()->SetRawValues(false);
  ASSERT_TRUE(signature);
  Ref<IPKICertificate> key;
  ASSERT_TRUE(GetPKI()->FindCertificate("Ann Clinic", pkiSigningCertificates, key));
  std::string plain;
  GetPKI()->SignClear(data.GetText(), key, plain);
  As<IHL7ED>(signature->GetObservationValue(0))->LoadFromString(plain, 1, 8, 2);
  const std::string text = combo.GetMessageText();
  const auto verdict = Verdicts(signer_, text).at(0);
  EXPECT_TRUE(verdict.first) << verdict.second;
  EXPECT_EQ(verdict.second.rfind("Ann Clinic @ ", 0), 0u) << verdict.second;
  EXPECT_FALSE(Verdicts(signer_, Replace(text, "|6.9|", "|4.1|")).at(0).first) << "control: it signs the values";
}

}  // namespace
