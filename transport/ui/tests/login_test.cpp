// The login providers through the framework: which one GetLogin answers for
// the last connection's encryption, what a logged-out user sees in the
// configuration editor, and the broadcast of a changed login.
#include <gtest/gtest.h>

#include <QListWidget>
#include <vector>

#include "config/ui/configeditor.h"
#include "config/ui/tests/configtesting.h"
#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "framework/ui/tests/uitesting.h"
#include "hl7/core/hl7reg.h"
#include "transport/login.h"
#include "transport/ui/tests/test_services.h"

namespace {

std::string ClassOf(const Ref<IebLogin>& login) { return Supports<IebObjectIdentity>(login)->GetClassName(); }

// Records the registrar's broadcasts.
class TListener : public TObject {
 public:
  TListener() { Registrar()->AddListener(this); }
  ~TListener() override { Registrar()->RemoveListener(this); }
  void Dispatch(void* message) override { heard.push_back(*static_cast<TMessage*>(message)); }
  std::vector<TMessage> heard;
};

class LoginTest : public ::testing::Test {
 protected:
  // The registrar reads the connection state it was made with.
  void SetUp() override { ReleaseHL7Registrar(); }
  void TearDown() override {
    transportuitest::LastConnectionUnencrypted() = true;
    ReleaseHL7Registrar();
  }
};

TEST_F(LoginTest, TheLastConnectionsEncryptionChoosesTheProvider) {
  struct Row {
    bool unencrypted;
    const char* provider;
  };
  for (const Row& row : {Row{true, "TTCPLogin"}, Row{false, "TPGPLogin"}, Row{true, "TTCPLogin"}}) {
    SCOPED_TRACE(row.provider);
    transportuitest::LastConnectionUnencrypted() = row.unencrypted;
    Ref<IebLogin> login = GetFramework()->GetLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(ClassOf(login), row.provider);
    // One provider per mode for the whole run.
    EXPECT_EQ(login.get(), GetFramework()->GetLogin().get());
    EXPECT_FALSE(login->GetLoggedIn());
    EXPECT_EQ(login->GetUserLevel(), 0u);
    EXPECT_EQ(login->GetUserName(), "");
    EXPECT_EQ(login->GetPassword(), "");
  }
}

TEST_F(LoginTest, LoggedOutTheEditorShowsOnlyPagesWithoutRights) {
  App();
  RegisterTestPages();
  EXPECT_EQ(CurrentUserLevel(), 0u);
  Ref<TConfigItemList> list(new TConfigItemList());
  list->AddItem("TPageA", "Open", 0, nullptr);
  list->AddItem("TPageB", "Guarded", 1, nullptr);
  QStringList shown;
  WhenModal([&](QWidget* form) {
    auto* box = form->findChild<QListWidget*>("ListBox1");
    for (int i = 0; i < box->count(); ++i) shown << box->item(i)->text();
    Click(form, "btnOK");
  });
  EXPECT_TRUE(list->EditAll());
  EXPECT_EQ(shown, QStringList{"Open"});
}

TEST_F(LoginTest, AChangedLoginIsBroadcastOnceWithItsRights) {
  Ref<TLoginProvider> login(new TTCPLogin);
  TListener listener;
  login->ChangeState(TLoginState{"ann", "secret", true, 0x5});
  login->ChangeState(TLoginState{"ann", "secret", true, 0x5});  // no change: nothing told
  ASSERT_EQ(listener.heard.size(), 1u);
  EXPECT_EQ(listener.heard[0].Msg, kLoginStateChanged);
  EXPECT_EQ(listener.heard[0].WParam, 0x5);
  EXPECT_EQ(Registrar()->GetSecurityLevel(), 0x5);
  EXPECT_TRUE(login->GetLoggedIn());
  EXPECT_EQ(login->GetUserName(), "ann");
  EXPECT_EQ(login->GetPassword(), "secret");

  login->ChangeState(TLoginState{});  // logged out again
  ASSERT_EQ(listener.heard.size(), 2u);
  EXPECT_EQ(listener.heard[1].WParam, 0);
  EXPECT_EQ(Registrar()->GetSecurityLevel(), 0);
}

}  // namespace
