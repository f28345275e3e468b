// Signature removal and evaluation with a verifier of the tests' own:
// OpenSSL checks an ECDSA signature over the message's other segments,
// made here with a key generated for the run.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <atomic>
#include <memory>

#include "framework/core/base64.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/processing/modifiers/rebuildtests/hl7text.h"
#include "hl7/processing/modifiers/removesignature.h"
#include "hl7/typed/hl7objects.h"
#include "platform/sysutils.h"

using namespace rebuild_tests;

namespace {

struct TKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct TContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using TKey = std::unique_ptr<EVP_PKEY, TKeyFree>;
using TContext = std::unique_ptr<EVP_MD_CTX, TContextFree>;

EVP_PKEY* TestKey() {
  static TKey key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  return key.get();
}

std::string Sign(const std::string& data) {
  TContext context(EVP_MD_CTX_new());
  size_t size = 0;
  if (EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, TestKey()) != 1 ||
      EVP_DigestSign(context.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) != 1)
    return {};
  std::string signature(size, '\0');
  if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                     reinterpret_cast<const unsigned char*>(data.data()), data.size()) != 1)
    return {};
  signature.resize(size);
  return signature;
}

bool Verify(const std::string& data, const std::string& signature) {
  TContext context(EVP_MD_CTX_new());
  return EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, TestKey()) == 1 &&
         EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

bool IsSignatureLine(const std::string& line) {
  return line.rfind("OBX", 0) == 0 && SameText(Component(line, 3, 1), "ZV_SIGNATURE_V2");
}

// The signed data: every other segment of the message, CR after each.
std::string SignedData(const std::vector<std::string>& lines) {
  std::string data;
  for (const std::string& line : lines)
    if (!IsSignatureLine(line)) data += line + "\r";
  return data;
}

// The message's lines followed by its signature observation.
std::string Signed(std::initializer_list<std::string> lines, const std::string& setID) {
  const std::vector<std::string> body(lines);
  std::string text = SignedData(body);
  return text + "OBX|" + setID + "|ST|zv_signature_v2^Signature^L||" + Base64Encode(Sign(text)) + "\r";
}

class TTestVerifier : public Implements<TebInterfacedObject, IMessageVerifier> {
 public:
  explicit TTestVerifier(bool available) : available_(available) {}
  bool IsPKIAvailable() override { return available_; }
  bool VerifyMessage(THL7MsgTranslator& translator, std::string& signer) override {
    ++Calls;
    signer = "Test Signer";
    std::vector<std::string> lines;
    std::string signature;
    for (int32_t i = 0; i < translator.GetSegmentCount(); ++i) {
      const std::string line = As<IHL7SegmentAccess>(translator.GetSegment(i))->GetSegmentText();
      if (IsSignatureLine(line) && signature.empty()) {
        try {
          signature = Base64DecodeStrict(Field(line, 5));
        } catch (const std::exception&) {
          return false;  // no signature of this kind
        }
      }
      lines.push_back(line);
    }
    return !signature.empty() && Verify(SignedData(lines), signature);
  }
  static inline std::atomic<int> Calls{0};

 private:
  bool available_;
};

class SignatureTest : public ::testing::Test {
 protected:
  void SetUp() override { TTestVerifier::Calls = 0; }
  void TearDown() override { SetMessageVerifier({}); }
  static void Install(bool available) { SetMessageVerifier(Ref<IMessageVerifier>(new TTestVerifier(available))); }

  static std::string Evaluate(const std::string& text) {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(text);
    Ref<IRemoveSignature> remover;
    NewRemoveSignature(remover);
    std::string result;
    remover->EvaluateText(*combo.GetHL7Decoder(), result);
    return result;
  }
};

const std::string kMSH = "MSH|^~\\&|LAB|HOSP|GP|CLINIC|20240102||ORU^R01|M1|P|2.3.1";
const std::string kEvaluation = "ZV_INTEGRITY_EVALUATION^Quendrix Integrity Evaluation^L";

TEST_F(SignatureTest, VerdictsOfTheVerifier) {
  const std::string good =
      Signed({kMSH, "PID|1||P1", "OBR|1||F1|FBC", "OBX|1|ST|HB||140", "OBX|2|ST|WCC||7.1"}, "3");
  std::string changed = good;
  changed.replace(changed.find("||140\r"), 6, "||141\r");
  struct TRow {
    const char* name;
    int install;  // 0 none, 1 available, 2 installed but not available
    std::string text;
    std::string evaluation;
    int calls;
  };
  const TRow rows[] = {
      {"signed with the test key", 1, good, "OBX|3|ST|" + kEvaluation + "||Test Signer - Passed||||||F", 1},
      {"one byte changed", 1, changed, "OBX|3|ST|" + kEvaluation + "||Test Signer Failed!!|||---|||F", 1},
      {"no verifier installed", 0, good,
       "OBX|3|ST|" + kEvaluation + "||PKI Not Available - Signature not evaluated|||---|||F", 0},
      {"toolkit not available", 2, good,
       "OBX|3|ST|" + kEvaluation + "||PKI Not Available - Signature not evaluated|||---|||F", 0},
  };
  for (const TRow& row : rows) {
    SetMessageVerifier({});
    if (row.install) Install(row.install == 1);
    TTestVerifier::Calls = 0;
    const std::string result = Evaluate(row.text);
    EXPECT_EQ(Ids(result), "MSH PID OBR OBX OBX OBX") << row.name;
    EXPECT_EQ(Lines(result).back(), row.evaluation) << row.name;
    EXPECT_EQ(TTestVerifier::Calls, row.calls) << row.name;
  }
}

TEST_F(SignatureTest, TheEvaluationsSetID) {
  Install(true);
  struct TRow {
    const char* name;
    std::string text;
    const char* ids;
    const char* setID;
  };
  const TRow rows[] = {
      {"signature observations only",
       Msg({kMSH, "OBR|1", "OBX|1|ST|SIGNATURE_HEADER||h", "OBX|2|ST|ZV_SIGNATURE_V1||s"}), "MSH OBR OBX", "1"},
      {"four observations, then two signatures",
       Msg({kMSH, "OBR|1", "OBX|1|ST|A||a", "OBX|2|ST|B||b", "OBX|3|ST|C||c", "OBX|4|ST|D||d",
            "OBX|5|ST|AUSMD5HASH||x", "OBX|6|ST|ausSHA1hash||y"}),
       "MSH OBR OBX OBX OBX OBX OBX", "5"},
      {"Set IDs 1 and 2, two signatures in lower case",
       Msg({kMSH, "OBR|1", "OBX|1|ST|A||a", "OBX|2|ST|B||b", "OBX|3|ST|zv_signature_v2||s",
            "OBX|4|ST|zv_signature_v2||t"}),
       "MSH OBR OBX OBX OBX", "3"},
      {"the last observation's Set ID is no number",
       Msg({kMSH, "OBR|1", "OBX|1|ST|A||a", "OBX|x|ST|B||b", "OBX|3|ST|AUSETAV1||s"}), "MSH OBR OBX OBX OBX", "1"},
  };
  for (const TRow& row : rows) {
    const std::string result = Evaluate(row.text);
    EXPECT_EQ(Ids(result), row.ids) << row.name;
    EXPECT_EQ(Field(Lines(result).back(), 1), row.setID) << row.name;
    EXPECT_EQ(Component(Lines(result).back(), 3, 1), "ZV_INTEGRITY_EVALUATION") << row.name;
  }
}

TEST_F(SignatureTest, WithoutSignaturesNothingChanges) {
  Install(true);
  const std::string plain = Msg({kMSH, "OBR|1", "OBX|1|ST|A||a", "OBX|2|ST|ZV_SIGNATURE||not one"});
  EXPECT_EQ(Evaluate(plain), plain);

  const std::string batch = kFileHeaders + plain + plain + "BTS|2\rFTS|1\r";
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(batch);
  combo.GetHL7Decoder()->SetIndividualMessages(true);
  Ref<IRemoveSignature> remover;
  NewRemoveSignature(remover);
  std::string text;
  remover->RemoveSignatureText(*combo.GetHL7Decoder(), text);
  EXPECT_EQ(text, batch);
  EXPECT_FALSE(combo.GetHL7Decoder()->GetIndividualMessages());

  combo.SetMessageText(batch + Msg({kMSH, "OBX|1|ST|A||a", "OBX|2|ST|SIGNATURE_HEADER||h"}));
  remover->RemoveSignatureText(*combo.GetHL7Decoder(), text);
  EXPECT_EQ(Ids(text), "FHS BHS MSH OBR OBX OBX MSH OBR OBX OBX BTS FTS MSH OBX");
}

TEST_F(SignatureTest, StripSignatureReportsWhatItFound) {
  THL7ComboBase source(nullptr), dest(nullptr);
  source.SetMessageText(Msg({kMSH, "OBX|1|ST|A||a", "OBX|7|ST|B||b", "OBX|8|ST|Signature_Header||h", "NTE|1"}));
  Ref<IRemoveSignature> remover;
  NewRemoveSignature(remover);
  std::string last;
  bool found = false;
  remover->StripSignature(*source.GetHL7Decoder(), *dest.GetHL7Decoder(), false, last, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(last, "7");
  EXPECT_EQ(dest.GetMessageText(), Msg({kMSH, "OBX|1|ST|A||a", "OBX|7|ST|B||b", "NTE|1"}));
}

}  // namespace
