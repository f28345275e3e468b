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

namespace {

std::vector<std::pair<bool, std::string>> Verdicts(TPKISigner& signer, const std::string& text) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(text);
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  t.SetIndividualMessages(true);
  std::vector<std::pair<bool, std::string>> out;
  for (int32_t m = 0; m < t.GetMessageCount(); ++m) {
    t.SetCurrentMessage(m);
    std::string who;
    const bool ok = signer.VerifyMessage(t, who);
    out.emplace_back(ok, who);
  }
  return out;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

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

}  // namespace
