// Signing without a key given: the token request while no token is
// counted (refused, sent unsigned, a token inserted while it waits), the
// pass phrase asked of the user, and the key read from a softhsm2 token
// of the tests' own that holds a signing key certified by the tests' CA.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <thread>

#include "hl7/core/hl7combobase.h"
#include "security/pki/key_manager/tests/puttoken.h"
#include "security/pki/signing/pkisigner.h"
#include "security/pki/signing/tests/enginefixture.h"
#include "security/pki/toolkit/pkierrors.h"
#include "security/pki/toolkit/pkiobjects.h"

namespace {

using enginetest::Kit;
using enginetest::Settings;

const std::string kResult =
    "MSH|^~\\&|LAB|BAY|PRAC|ANN|20260101120000||ORU^R01|M1|P|2.3.1\r"
    "PID|1||123||Citizen^Jane||19700203|F\r"
    "OBR|1||F1|FBC^Full blood count^L|||202601011130\r"
    "OBX|1|NM|NA^Sodium^LN||140||mmol/L|135-145||||F\r";

class SignerTokens : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(softhsmtest::SoftHsmSetup(), "");
    EngineTest::SetUp();
    static const std::string written = [] {
      Settings()->WriteString("PKI", "IKEY MODULE", SOFTHSM2_MODULE);
      TPKI keys;  // the token module added and loaded
      (void)keys.TokenCount();
      tsltest::KeyPtr key = enginetest::Key(80);
      const std::string der = tsltest::ToDER(
          tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Ward B"}}, .keyUsage = "digitalSignature",
                                    .notAfter = 400L * 86400},
                                   key.get(), Kit().ca.get(), Kit().caKey.get())
              .get());
      Settings()->WriteString("PKI", "IKEY MODULE", "");
      return softhsmtest::PutKeyOnToken("Ward B", key.get(), der);
    }();
    ASSERT_EQ(written, "");
    SetPKIClock(nullptr);
  }
  void TearDown() override {
    SetPKITokenRequest(nullptr);
    SetPKIPassphrasePrompt(nullptr);
    EngineTest::TearDown();
  }

  // The token's module added to the process's store, as a token inserted.
  static void Insert() {
    Settings()->WriteString("PKI", "IKEY MODULE", SOFTHSM2_MODULE);
    TPKILockGuard lock;
    GetPKI()->AddTokenModules();
  }
  // Registered with the store (the token map then names its key) and logged out.
  static Ref<IPKIToken> Registered() {
    Insert();
    Ref<IPKIToken> token = GetPKI()->FindTokenByLabel("Ward B");
    if (!token) return token;
    if (!token->IsConnected()) token->Login(softhsmtest::kPin);
    token->Register();
    token->Logout();
    GetPKI()->SetDefaultKey("Ward B");
    return token;
  }
  // What the form does: its own key manager counts until a token shows.
  static bool WaitLikeTheForm() {
    TPKI own;
    for (int i = 0; i < 40; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      if (own.TokenCount() > 0) return true;
    }
    return false;
  }
  void Request(std::function<bool()> answer) {
    requests_ = 0;
    SetPKITokenRequest([this, answer] {
      ++requests_;
      return answer();
    });
  }
  void AnswerWith(std::vector<std::string> answers) {
    asked_.clear();
    auto queue = std::make_shared<std::deque<std::string>>(answers.begin(), answers.end());
    SetPKIPassphrasePrompt([this, queue](const std::string& prompt, std::string& answer) {
      asked_.push_back(prompt);
      if (queue->empty()) return false;
      answer = queue->front();
      queue->pop_front();
      return true;
    });
  }
  std::string Sign(bool& isSigned) {
    THL7ComboBase in(nullptr);
    in.SetMessageText(kResult);
    std::string text;
    signer_.SignORUMessage(in, isSigned, 5, nullptr, text);
    return text;
  }

  TPKISigner signer_;
  int requests_ = 0;
  std::vector<std::string> asked_;
};

TEST_F(SignerTokens, NoTokenAndTheRequestRefusedRaises) {
  Request([] { return false; });
  bool isSigned = true;
  try {
    Sign(isSigned);
    ADD_FAILURE() << "no raise";
  } catch (const EPKIException& e) {
    EXPECT_EQ(e.Message(), "PKI Token request refused.");
  }
  EXPECT_EQ(requests_, 1);
  EXPECT_FALSE(isSigned);
}

TEST_F(SignerTokens, NoTokenAndSendWithoutSignatureGivesTheMessageUnsigned) {
  Request([] { return true; });
  bool isSigned = true;
  EXPECT_EQ(Sign(isSigned), kResult);
  EXPECT_FALSE(isSigned);
  EXPECT_EQ(requests_, 1);
}

TEST_F(SignerTokens, ATokenInsertedWhileTheRequestWaitsSignsWithItsKey) {
  Request([] {
    if (!Registered()) return false;
    return WaitLikeTheForm();
  });
  AnswerWith({softhsmtest::kPin});
  bool isSigned = false;
  const std::string text = Sign(isSigned);
  ASSERT_TRUE(isSigned);
  EXPECT_EQ(requests_, 1);
  EXPECT_EQ(asked_, std::vector<std::string>{"Ward B"});
  const std::vector<std::string> texts = status_->Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Loading private key for \"Ward B\""), texts.end());
  THL7ComboBase back(nullptr);
  back.SetMessageText(text);
  std::string who;
  EXPECT_TRUE(signer_.VerifyMessage(*back.GetHL7Decoder(), who)) << who;
  EXPECT_EQ(who.rfind("Ward B @ ", 0), 0u) << who;
}

TEST_F(SignerTokens, AWrongPassPhraseIsAskedThreeTimesThenItsErrorRaises) {
  Ref<IPKIToken> token = Registered();
  ASSERT_TRUE(token);
  ASSERT_FALSE(token->IsConnected());
  // A key manager new to the strategy counts nothing in its first second:
  // the request shows and closes once its own count sees the token.
  Request([] { return WaitLikeTheForm(); });
  AnswerWith({"0000", "0001", "0002"});
  bool isSigned = true;
  EXPECT_THROW(Sign(isSigned), EPKIBadPassword) << "the third failure raises";
  EXPECT_EQ(asked_.size(), 3u);
  EXPECT_FALSE(token->IsConnected());
  // Cancelling the question ends it silently.
  AnswerWith({});
  EXPECT_THROW(Sign(isSigned), EAbort);
}

}  // namespace
