// The session, store, module, token and revocation-list wrappers: tokens
// and their store registration over the fake toolkit, the rest over the
// real one.
#include <dlfcn.h>

#include "security/pki/toolkit/pkistoreobjects.h"
#include "security/pki/toolkit/tests/toolkitfixture.h"

namespace pkitest {
namespace {

// Tests the object wrappers built on raw handles. FakeTokens opens the fake module with dlopen and
// finds its control functions by name; api_ is given the same path, so what the test sets there is
// what the wrappers then see. Its tests wrap store_ in TPKITokens or TPKIStore objects held by Ref
// and check results, prompts and the count of live handles. StoreObjects runs on the real Toolkit
// fixture, with entries first added through raw calls and then read back through wrappers.
class FakeTokens : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPKIHandleCount();
    module_ = dlopen(FAKEPSI_MODULE, RTLD_NOW);
    ASSERT_NE(module_, nullptr) << dlerror();
    setTokens_ = reinterpret_cast<void (*)(int32_t)>(dlsym(module_, "FakePsiSetTokens"));
    registrations_ = reinterpret_cast<int32_t (*)()>(dlsym(module_, "FakePsiRegistrations"));
    auto setOutcome = reinterpret_cast<void (*)(int32_t, int32_t, const char*)>(dlsym(module_, "FakePsiSetOutcome"));
    // dlsym gives null for a name it cannot find, and calling through it would crash, so all three
    // are checked before the first call.
    ASSERT_TRUE(setTokens_ && registrations_ && setOutcome);
    setOutcome(1, 0, "");
    setTokens_(2);
    store_ = api_.PsiCreateSession();  // any object stands for the store here
  }
  void TearDown() override {
    // The prompt is global and a test's lambda may refer to its local variables, so it must not
    // outlast the test.
    SetPKIPassphrasePrompt(nullptr);
    api_.Release(store_, "Store");
    dlclose(module_);
  }

  void* module_ = nullptr;
  void (*setTokens_)(int32_t) = nullptr;
  int32_t (*registrations_)() = nullptr;
  TPKIAPI api_{true, FAKEPSI_MODULE};
  TPKIHandle store_ = 0;
};

TEST_F(FakeTokens, RegisteringAsksForThePassPhraseOnlyWhenNotLoggedIn) {
  Ref<IPKITokens> tokens(new TPKITokens(store_, api_, nullptr));
  ASSERT_EQ(tokens->Count(), 2);
  Ref<IPKIToken> token = tokens->GetToken(1);
  EXPECT_EQ(token->GetLabel(), "Token 2");
  EXPECT_EQ(token->GetSerialNumber(), "SN2");
  EXPECT_EQ(token->GetAttributes().Values("Connected"), "False");
  EXPECT_EQ(token->GetUnnamedText11(), "");

  std::vector<std::string> prompts;
  std::string answer = "0000";
  // answer is captured by reference: changing it to "1234" later changes what the same prompt
  // returns.
  SetPKIPassphrasePrompt([&](const std::string& prompt, std::string& pass) {
    prompts.push_back(prompt);
    pass = answer;
    return true;
  });
  Ref<IPKIStore> store(new TPKIStore(store_, api_, nullptr));
  // A wrong PIN raises the toolkit's class.
  EXPECT_THROW(store->RegisterToken(token), EPKIBadPassword);
  answer = "1234";
  const TPKIHandle registered = store->RegisterToken(token);
  EXPECT_NE(registered, 0u);
  api_.Release(registered, "PsiRegister");
  // Two prompts, one for the wrong PIN and one for the right; the text shown is the token's label.
  EXPECT_EQ(prompts, (std::vector<std::string>{"Token 2", "Token 2"}));
  EXPECT_EQ(registrations_(), 1);
  EXPECT_EQ(token->GetConnectedText(), "True");
  // Logged in already: nothing asked, nothing registered, 0.
  EXPECT_EQ(store->RegisterToken(token), 0u);
  EXPECT_EQ(prompts.size(), 2u);
  api_.Release(store->UnregisterToken(token), "PsiUnregister");
  EXPECT_EQ(registrations_(), 0);
  // A cancelled prompt ends the operation silently.
  token->Logout();
  // The logout above matters: a token still logged in would return 0 without asking, and nothing
  // could be cancelled.
  SetPKIPassphrasePrompt([](const std::string&, std::string&) { return false; });
  EXPECT_THROW(store->RegisterToken(token), EAbort);
}

TEST_F(FakeTokens, ATokenGoneFromTheListIsTokenRemoved) {
  Ref<IPKITokens> tokens(new TPKITokens(store_, api_, nullptr));
  // With two tokens the valid indexes are 0 and 1, so these are the first values past either end.
  for (int32_t index : {2, -1}) {
    try {
      tokens->GetToken(index);
      ADD_FAILURE() << index;
    } catch (const EPKIException& e) {
      EXPECT_EQ(e.ErrorCode(), 105);
      EXPECT_EQ(e.Message(), "Token Removed!");
    }
  }
  setTokens_(0);
  Ref<IPKITokens> none(new TPKITokens(store_, api_, nullptr));
  EXPECT_EQ(none->Count(), 0);
}

TEST_F(FakeTokens, TokenActionsLiveAsLongAsTheToken) {
  const int32_t base = PKIHandleCount();
  {
    Ref<IPKITokens> tokens(new TPKITokens(store_, api_, nullptr));
    Ref<IPKIToken> token = tokens->GetToken(0);
    token->Login("1234");
    token->Register();
    token->Unregister();
    token->Logout();
    // Each of the four actions leaves one handle that the token keeps; the other two come with the
    // list and the token. All six go when the block ends.
    EXPECT_EQ(PKIHandleCount(), base + 2 + 4);
  }
  EXPECT_EQ(PKIHandleCount(), base);
}

using StoreObjects = Toolkit;

TEST_F(StoreObjects, SessionStoreModulesAndRevocationListsShowTheirAttributes) {
  KeyPtr rootKey = Key(0);
  X509Ptr root = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"O", "Authority"}, {"CN", "Health OCA"}}, .ca = true},
                                          rootKey.get());
  const TPKIHandle store = CreateStore("w.psi");
  ImportCRL(store, tsltest::ToDER(tsltest::MakeCRL(root.get(), rootKey.get(), {9}).get()));
  Drop(api_.PsiAddModule(store, "iKey", "Dkck201.dll"));

  Ref<IPKISession> session(new TPKISession(session_, api_, nullptr));
  EXPECT_FALSE(session->GetVersion().empty());
  EXPECT_NE(session->GetNoticeText().find("OpenSSL"), std::string::npos);
  Ref<IPKIStore> storeObject(new TPKIStore(store, api_, nullptr));
  EXPECT_EQ(storeObject->GetFileName(), Path("w.psi"));
  Ref<IPKIModules> modules(new TPKIModules(store, api_, nullptr));
  ASSERT_EQ(modules->Count(), 1);
  EXPECT_EQ(modules->GetModule(0)->GetModuleName(), "iKey");
  EXPECT_EQ(modules->GetModule(0)->GetLibraryName(), "Dkck201.dll");
  // Past the end here is a list error, unlike the 105 of a token.
  EXPECT_THROW(modules->GetModule(1), EListError);
  Ref<IPKICRLs> crls(new TPKICRLs(store, api_, nullptr));
  ASSERT_EQ(crls->Count(), 1);
  Ref<IPKICRL> crl = crls->GetCRL(0);
  EXPECT_EQ(crl->CommonName(), "Health OCA");
  EXPECT_EQ(crl->GetIssuer(), "C=AU, O=Authority, CN=Health OCA");
  EXPECT_EQ(crl->GetRevokedSerials(), "09");
  EXPECT_EQ(crl->GetNextUpdate().size(), 24u);
}

}  // namespace
}  // namespace pkitest
