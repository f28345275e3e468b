// The key store view over a key store of the test's own: the tree, the
// actions' states by node, imports by extension, tokens of softhsm2 (log-in
// with one and two, a token deleted while the view is open), validation
// with two expired revocation lists refreshed from slapd, the chain form,
// delete, default key, exports, opening another store, the directory
// import and OK without a default key. Pictures of the view and the chain
// form are saved in the build folder's "screenshots".
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QListWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <openssl/pkcs12.h>

#include "framework/ui/ebpopup.h"
#include "framework/ui/errorhandler.h"
#include "platform/process.h"
#include "security/pki/ui/certchain.h"
#include "security/pki/ui/ldaplookup.h"
#include "security/pki/ui/passphrasedialogs.h"
#include "security/pki/ui/pkiimages.h"
#include "security/pki/ui/pkiview.h"
#include "security/pki/ui/viewtests/viewfixture.h"

namespace pkiview {
namespace {

// The folder is made first because saving a pixmap does not create missing directories, and
// pending events are run so that layout and icon changes reach the picture. The result of the save
// is dropped: a picture that cannot be written does not fail a test.
void Shot(QWidget& widget, const std::string& name) {
  QDir().mkpath(SCREENSHOT_DIR);
  QApplication::processEvents();
  widget.grab().save(QString(SCREENSHOT_DIR) + "/" + QString::fromStdString(name) + ".png");
}

// QIcon has no equality operator, so both icons are drawn at 16 pixels and their images compared.
// The tree widget's icons can be passed too, since a QIcon converts to a QVariant.
bool SameImage(const QVariant& icon, const QIcon& expected) {
  return icon.value<QIcon>().pixmap(16).toImage() == expected.pixmap(16).toImage();
}

// Reads any column of the index's row, so a caller holding the column 0 index gets an attribute's
// value with column 1. An invalid index gives an empty string.
std::string Text(const QModelIndex& index, int column = 0) {
  return index.sibling(index.row(), column).data().toString().toStdString();
}

// The level-1 node of category whose text starts with name.
QModelIndex Node(const TPKITreeModel& model, int category, const std::string& name) {
  // Names are matched by prefix so that "Night Nurse" finds the node both as "Night Nurse" and as
  // "Night Nurse (Default Key)". The first match wins, so a name that begins another one in the
  // same category needs care.
  const QModelIndex parent = model.CategoryIndex(category);
  for (int i = 0; i < model.rowCount(parent); ++i)
    if (Text(model.index(i, 0, parent)).rfind(name, 0) == 0) return model.index(i, 0, parent);
  // An invalid index stands for "no such node"; passed to Select it means no selection, so a test
  // that needs the node should assert isValid() first.
  return {};
}

// Names the suite and gives Tokens a base whose SetUp it can extend.
class View : public ViewTest {};

// Builds one store with a default key and checks the tree level by level: categories, objects with
// their images and font, then attribute rows. The picture comes last, since it changes only what
// is expanded and selected.
TEST_F(View, TheTreeShowsTheStoreWithTheDefaultKeyInBold) {
  // Softhsm2 stands in as the iKey module, which gives the "iKey" row under Modules and the two
  // tokens expected below.
  Settings()->WriteString("PKI", "IKEY MODULE", SOFTHSM2_MODULE);
  FillStore();
  GetPKIConfig()->SetDefaultKey("Night Nurse");
  TfrmPKIView view;
  const TPKITreeModel& model = *view.Model;
  EXPECT_EQ(view.windowTitle(), "PKI Key Manager");
  EXPECT_EQ(Children(model, {}), (std::vector<std::string>{"Tokens", "Modules", "Signing Certificates",
                                                           "Encryption Certificates", "Root Certificates",
                                                           "Certificate Revocation Lists", "Store Properties"}));
  // Entry c is the image of category c, in the order of the captions above: Tokens has 3, Root
  // Certificates 1, Certificate Revocation Lists 5. A new category needs an entry here too, or the
  // loop reads past the end of the array.
  const int topImages[] = {3, 2, 0, 0, 1, 5, 2};
  for (int c = 0; c < kPKICategoryCount; ++c) {
    EXPECT_TRUE(SameImage(model.CategoryIndex(c).data(Qt::DecorationRole), PKIImage(topImages[c]))) << c;
    EXPECT_TRUE(model.hasChildren(model.CategoryIndex(c))) << c;
  }
  std::vector<std::string> tokens = Children(model, model.CategoryIndex(pkcTokens));
  std::sort(tokens.begin(), tokens.end());  // in slot order, which softhsm2 draws at random
  EXPECT_EQ(tokens, (std::vector<std::string>{"Spare B", "Ward B"}));
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcModules)), (std::vector<std::string>{"iKey"}));
  // The default key's suffix is part of the node's text, not only a font, so the expected string
  // carries it.
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcSigning)),
            (std::vector<std::string>{"Night Nurse (Default Key)", "Ward Clerk"}));
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcEncryption)),
            (std::vector<std::string>{"Night Nurse Enc", "Ward Clerk Enc"}));
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcRoots)),
            (std::vector<std::string>{"Test HIC CA", "View Leaf CA", "View Sub CA"}));
  // Sorted before comparing, so this test lays down which lists are present but not their order.
  std::vector<std::string> crls = Children(model, model.CategoryIndex(pkcCRLs));
  std::sort(crls.begin(), crls.end());
  EXPECT_EQ(crls, (std::vector<std::string>{"Test HIC CA", "View Leaf CA", "View Sub CA"}));

  // Images by the private key; bold only for the default key.
  const QModelIndex nurse = Node(model, pkcSigning, "Night Nurse");
  const QModelIndex clerk = Node(model, pkcSigning, "Ward Clerk");
  // Category and private key together choose the image: 9 and 10 are Night Nurse's signing and
  // encryption certificates, 7 and 8 those of Ward Clerk.
  EXPECT_TRUE(SameImage(nurse.data(Qt::DecorationRole), PKIImage(9)));
  EXPECT_TRUE(SameImage(clerk.data(Qt::DecorationRole), PKIImage(7)));
  EXPECT_TRUE(SameImage(Node(model, pkcEncryption, "Night Nurse Enc").data(Qt::DecorationRole), PKIImage(10)));
  EXPECT_TRUE(SameImage(Node(model, pkcEncryption, "Ward Clerk Enc").data(Qt::DecorationRole), PKIImage(8)));
  EXPECT_TRUE(SameImage(Node(model, pkcRoots, "View Sub CA").data(Qt::DecorationRole), PKIImage(6)));
  EXPECT_TRUE(SameImage(Node(model, pkcTokens, "Ward B").data(Qt::DecorationRole), PKIImage(3)));
  EXPECT_TRUE(nurse.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_FALSE(clerk.data(Qt::FontRole).value<QFont>().bold());

  // Attribute rows below each object; the store's properties are its rows.
  EXPECT_TRUE(model.hasChildren(nurse));
  // Set only when a Subject row is met, so a missing row fails the check after the loop just as a
  // wrong value does.
  bool subject = false;
  for (int i = 0; i < model.rowCount(nurse); ++i) {
    const QModelIndex row = model.index(i, 0, nurse);
    // A category's objects are level 1 and their attribute rows level 2, where the tree ends. The
    // store's properties further down hang directly under their category and have no children
    // either.
    EXPECT_EQ(model.Level(row), 2);
    EXPECT_FALSE(model.hasChildren(row));
    if (Text(row) == "Subject") subject = Text(row, 1).find("CN=Night Nurse") != std::string::npos;
  }
  EXPECT_TRUE(subject) << "the Subject row holds the certificate's subject";
  const QModelIndex store = model.CategoryIndex(pkcStore);
  bool fileName = false;
  // Collects every property as "name=value; " for the failure message, so that a missing or
  // different File Name can be read from the log.
  std::string rows;
  for (int i = 0; i < model.rowCount(store); ++i) {
    rows += Text(model.index(i, 0, store)) + "=" + Text(model.index(i, 0, store), 1) + "; ";
    EXPECT_FALSE(model.hasChildren(model.index(i, 0, store)));
    if (Text(model.index(i, 0, store)) == "File Name")
      fileName = Text(model.index(i, 0, store), 1) == DataDir() + "PKIKeyring.psi";
  }
  EXPECT_TRUE(fileName) << rows;

  view.resize(760, 860);
  view.show();
  // Everything is opened first and the long branches are then closed; in the other order expandAll
  // would open them again.
  view.vtvPKI->expandAll();
  view.vtvPKI->collapse(Node(model, pkcModules, "iKey"));
  view.vtvPKI->collapse(Node(model, pkcSigning, "Ward Clerk"));
  view.vtvPKI->collapse(Node(model, pkcEncryption, "Night Nurse Enc"));
  view.vtvPKI->collapse(Node(model, pkcEncryption, "Ward Clerk Enc"));
  view.vtvPKI->collapse(model.CategoryIndex(pkcTokens));
  for (const char* root : {"Test HIC CA", "View Leaf CA", "View Sub CA"}) {
    view.vtvPKI->collapse(Node(model, pkcRoots, root));
    view.vtvPKI->collapse(Node(model, pkcCRLs, root));
  }
  view.Select(nurse);
  view.vtvPKI->scrollToTop();
  Shot(view, "pkiview_tree");
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list. The same pattern is used in the tests below.
  EXPECT_TRUE(shown_.empty()) << shown_.front().text;
}

// Walks one view through a node of each kind and compares the action states with a table. The
// token actions are checked after the loop, because they depend on the tokens' log-in state and
// not on the node.
TEST_F(View, TheActionsFollowTheSelectedNode) {
  Settings()->WriteString("PKI", "IKEY MODULE", SOFTHSM2_MODULE);
  FillStore();
  GetPKIConfig()->SetDefaultKey("Night Nurse");
  TfrmPKIView view;
  TPKITreeModel& model = *view.Model;
  struct Case {
    const char* node;
    // A plain index, which holds only while the model is not rebuilt; the loop does nothing but
    // select, so the indexes taken here last through it.
    QModelIndex index;
    bool changePassword, certificate, setDefault, validate;
  };
  const QModelIndex nurse = Node(model, pkcSigning, "Night Nurse");
  const std::vector<Case> cases = {
      {"none", {}, false, false, false, false},
      {"Tokens", model.CategoryIndex(pkcTokens), false, false, false, false},
      {"token", Node(model, pkcTokens, "Spare B"), true, false, false, false},
      {"module", Node(model, pkcModules, "iKey"), false, false, false, false},
      {"default key", nurse, false, true, false, true},
      {"other signing", Node(model, pkcSigning, "Ward Clerk"), false, true, true, true},
      {"encryption", Node(model, pkcEncryption, "Ward Clerk Enc"), false, true, false, true},
      {"root", Node(model, pkcRoots, "View Sub CA"), false, true, false, false},
      {"CRL", Node(model, pkcCRLs, "View Sub CA"), false, false, false, false},
      {"store row", model.index(0, 0, model.CategoryIndex(pkcStore)), false, false, false, false},
      {"attribute row", model.index(0, 0, nurse), false, false, false, false},
  };
  for (const Case& c : cases) {
    view.Select(c.index);
    // This action is hidden where it does not apply, while the ones below are disabled. An
    // action's visibility is its own flag, so it can be read although the view is not shown.
    EXPECT_EQ(view.actChangePassword->isVisible(), c.changePassword) << c.node;
    // These three share one column: on for a signing, encryption or root certificate, off for a
    // revocation list and for the attribute rows below a certificate.
    for (QAction* a : {view.actDeleteCertificate, view.actExportCertificate, view.actP12Export})
      EXPECT_EQ(a->isEnabled(), c.certificate) << c.node << " " << a->objectName().toStdString();
    // On only for a signing certificate that is not yet the default: off for Night Nurse, on for
    // Ward Clerk, off for an encryption certificate.
    EXPECT_EQ(view.actSetasDefault->isEnabled(), c.setDefault) << c.node;
    // A root can be exported and deleted but not validated, which is why this column differs from
    // the certificate one.
    EXPECT_EQ(view.actValidateCertificate->isEnabled(), c.validate) << c.node;
    for (QAction* a : {view.actOpen, view.actImport, view.actHicLdapImport, view.actOK})
      EXPECT_TRUE(a->isEnabled() && a->isVisible()) << c.node;
  }
  // Neither token is logged in: log-in shown, log-out hidden.
  EXPECT_TRUE(view.actLogin->isVisible());
  EXPECT_FALSE(view.actLogout->isVisible());

  // Captions, hints and the toolbar's order.
  EXPECT_EQ(view.actLogin->text(), "actLogin");
  EXPECT_EQ(view.actLogin->toolTip(), "Login to token");
  EXPECT_EQ(view.actHicLdapImport->text(), "Import Certificate from HIC Ldap Server");
  EXPECT_EQ(view.actP12Export->toolTip(), "Export Certificate and private keys in P12 format");
  std::vector<std::string> bar;
  // Separators become "|", so the comparison covers the grouping of the buttons as well as their
  // order.
  for (QAction* a : view.ToolBar1->actions()) bar.push_back(a->isSeparator() ? "|" : a->objectName().toStdString());
  EXPECT_EQ(bar, (std::vector<std::string>{"actLogin", "actLogout", "actChangePassword", "|", "actOpen", "|",
                                           "actDeleteCertificate", "actImport", "actHicLdapImport",
                                           "actExportCertificate", "actP12Export", "|", "actSetasDefault",
                                           "actValidateCertificate"}));
}

// The cases run in order over one store and each expected list builds on the one before: a
// cancelled password leaves three signing certificates, the right one makes four with Orderly, and
// Cook makes five. Moving a row means working out the lists after it again.
TEST_F(View, FilesAreImportedByTheirExtension) {
  FillStore();
  TfrmPKIView view;
  TPKITreeModel& model = *view.Model;
  X509Ptr porterCert = tsltest::MakeCertificate(
      {.subject = {{"C", "AU"}, {"CN", "Porter"}}, .keyUsage = "digitalSignature"}, Kit().otherKey.get(),
      Kit().leaf.get(), Kit().leafKey.get());
  // The capitals in the extension are deliberate input: the file must be recognised as a
  // certificate whatever the case of its extension.
  const std::string porter = Write("porter.CER", tsltest::ToDER(porterCert.get()));
  const std::string list = Write("leaf.crl", Kit().freshLeafCRL);
  const std::string withPassword = Write("orderly.p12", Kit().OwnP12("Orderly", "digitalSignature", "secret"));
  const std::string without = Write("cook.p12", Kit().OwnP12("Cook", "digitalSignature", ""));
  const std::string text = Write("notes.txt", "not a key");
  struct Case {
    std::string file;
    std::vector<std::string> answers;  // the pass-phrase prompt's
    std::vector<std::string> signing;  // the signing certificates afterwards
    std::string message;
  };
  const std::vector<Case> cases = {
      {porter, {}, {"Night Nurse", "Porter", "Ward Clerk"}, ""},
      {list, {}, {"Night Nurse", "Porter", "Ward Clerk"}, ""},
      {withPassword, {"cancel"}, {"Night Nurse", "Porter", "Ward Clerk"}, ""},
      {withPassword, {"secret"}, {"Night Nurse", "Orderly", "Porter", "Ward Clerk"}, ""},
      {without, {"\"\""}, {"Cook", "Night Nurse", "Orderly", "Porter", "Ward Clerk"}, ""},
      {text, {}, {"Cook", "Night Nurse", "Orderly", "Porter", "Ward Clerk"}, "Import of this file type not supported"},
  };
  for (const Case& c : cases) {
    // With the list cached, the comparison after the import also shows that the model drops its
    // old rows and reads the store again.
    ASSERT_FALSE(Children(model, model.CategoryIndex(pkcSigning)).empty());  // the list is cached now
    shown_.clear();
    AnswerPrompts(c.answers);
    ChooseFile(c.file);
    view.actImport->trigger();
    EXPECT_EQ(Children(model, model.CategoryIndex(pkcSigning)), c.signing) << c.file;
    // An empty expected message means that nothing was shown, which holds for a cancelled password
    // too: a cancel is not an error.
    EXPECT_EQ(shown_.empty() ? std::string() : shown_.front().text, c.message) << c.file;
    if (!c.answers.empty()) {
      // The pass-phrase prompt names the file being imported, and it came up once.
      EXPECT_EQ(prompts_, std::vector<std::string>{c.file});
    }
  }
  // The fresh list replaced the expired one: the leaf authority's check passes.
  Ref<IPKICertificate> nurse;
  ASSERT_TRUE(view.PKI1.FindCertificate("Night Nurse", pkiSigningCertificates, nurse));
  Ref<IPKICertificateVerification> v = view.PKI1.VerifyCertificate(nurse);
  // Night Nurse's chain starts with two expired lists, those of the leaf and the sub authority.
  // Importing leaf.crl mends the first, so the count goes from 2 to 1.
  EXPECT_EQ(v->CRLProblemCount(), 1) << "only the sub authority's list is still expired";
  // The open dialog stays in the folder of the chosen files. absolutePath() has no closing slash
  // and DataDir() has one, so it is added before comparing.
  EXPECT_EQ(view.OpenDialog->directory().absolutePath().toStdString() + "/", DataDir());
}

// Tokens of softhsm2, both logged out first.
class Tokens : public View {
 protected:
  void SetUp() override {
    // The base prepares the fixture first; the settings and the store below build on it.
    View::SetUp();
    Settings()->WriteString("PKI", "IKEY MODULE", SOFTHSM2_MODULE);
    FillStore(false);
    Ref<IPKITokens> tokens = GetPKI()->GetTokens();
    // A log-in can outlast the test that made it, so each token is logged out here and every test
    // starts from the same state.
    for (int32_t i = 0; i < tokens->Count(); ++i) tokens->GetToken(i)->Logout();
  }
  // The pick list "Select Token" answers the row.
  static void Pick(int row, std::string* caption) {
    // Has to be called before the action is triggered: the pick list runs modally inside the
    // trigger, which returns only once this step has closed it. The caption is written through the
    // pointer, so the caller's string must still exist then.
    WhenModal([row, caption](QWidget* modal) {
      auto* popup = dynamic_cast<Tnewpopup*>(modal);
      ASSERT_NE(popup, nullptr) << "no pick list";
      *caption = popup->windowTitle().toStdString();
      popup->ListBox1()->setCurrentRow(row);
      popup->accept();
    });
  }
  // The labels in token order (slot order, which softhsm2 draws at random).
  static std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    Ref<IPKITokens> tokens = GetPKI()->GetTokens();
    for (int32_t i = 0; i < tokens->Count(); ++i) labels.push_back(tokens->GetToken(i)->GetLabel());
    return labels;
  }
  // Keeps the order of Labels(), so with both tokens logged in the two lists are equal.
  static std::vector<std::string> LoggedIn() {
    std::vector<std::string> in;
    Ref<IPKITokens> tokens = GetPKI()->GetTokens();
    for (int32_t i = 0; i < tokens->Count(); ++i)
      if (tokens->GetToken(i)->IsConnected()) in.push_back(tokens->GetToken(i)->GetLabel());
    return in;
  }
};

// Goes through the log-in states with two tokens: both out, one in, both in, and back to none. A
// pick list is armed only where two tokens qualify; with a single candidate the action goes
// straight to it.
TEST_F(Tokens, LogInWithTwoTokensPicksOneThenTheOtherNeedsNoPick) {
  const std::vector<std::string> order = Labels();
  // An assertion rather than an expectation, because order[0] and order[1] are read below.
  ASSERT_EQ(order.size(), 2u);
  TfrmPKIView view;
  std::string caption;
  // Both tokens are logged out, so the list offers them in token order and row 1 is order[1].
  Pick(1, &caption);
  AnswerPrompts({softhsmtest::kPin});
  view.actLogin->trigger();
  EXPECT_EQ(caption, "Select Token");
  // The pass-phrase prompt carries the label of the token it is for, which shows that the picked
  // row reached the log-in.
  EXPECT_EQ(prompts_, std::vector<std::string>{order[1]});
  EXPECT_EQ(LoggedIn(), std::vector<std::string>{order[1]});
  EXPECT_TRUE(shown_.empty()) << shown_.front().text;
  // Called by hand in place of the idle update. With one token in and one out, both actions have
  // something to act on and both are visible.
  view.UpdateTokenState();
  EXPECT_TRUE(view.actLogin->isVisible());
  EXPECT_TRUE(view.actLogout->isVisible());

  // One token left logged out: asked at once; a cancel changes nothing.
  AnswerPrompts({"cancel"});
  view.actLogin->trigger();
  EXPECT_EQ(prompts_, std::vector<std::string>{order[0]});
  EXPECT_EQ(LoggedIn(), std::vector<std::string>{order[1]});
  AnswerPrompts({softhsmtest::kPin});
  view.actLogin->trigger();
  EXPECT_EQ(LoggedIn(), order);
  view.UpdateTokenState();
  EXPECT_FALSE(view.actLogin->isVisible());
  EXPECT_TRUE(view.actLogout->isVisible());

  // Log-out picks among the logged-in; a wrong pass phrase is shown as an error.
  Pick(0, &caption);
  // Both tokens are logged in here, so a pick list appears; row 0 is order[0], which leaves
  // order[1] logged in.
  view.actLogout->trigger();
  EXPECT_EQ(LoggedIn(), std::vector<std::string>{order[1]});
  AnswerPrompts({"0000"});
  view.actLogin->trigger();
  // The wrong pass phrase gives one message and leaves order[0] logged out; the other token's
  // log-in is untouched.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].caption, "PKI Key Manager");
  EXPECT_EQ(LoggedIn(), std::vector<std::string>{order[1]});
  view.actLogout->trigger();  // the only one logged in: no pick list
  EXPECT_EQ(LoggedIn(), std::vector<std::string>{});
}

// Changes the token's pass phrase through the real dialog, proves it on the token itself, and then
// restores it, since the token is used by other tests as well.
TEST_F(Tokens, ChangePasswordAsksThroughTheDialog) {
  TfrmPKIView view;
  TPKITreeModel& model = *view.Model;
  const QModelIndex spare = Node(model, pkcTokens, "Spare B");
  ASSERT_TRUE(spare.isValid());
  view.Select(spare);
  ASSERT_TRUE(view.actChangePassword->isVisible());
  // The real dialog, as RegisterSecurityPKIUi installs it.
  std::vector<std::string> asked;
  WhenModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<TfrmChangePP*>(modal);
    ASSERT_NE(dialog, nullptr) << "no change-pass-phrase dialog";
    asked.push_back(dialog->windowTitle().toStdString());
    dialog->edCurrent->setText(softhsmtest::kPin);
    dialog->edNew->setText("4321");
    dialog->edConfirm->setText("4321");
    dialog->OKButton->click();
  });
  view.actChangePassword->trigger();
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(shown_.empty()) << shown_.front().text;
  Ref<IPKIToken> token = GetPKI()->FindTokenByLabel("Spare B");
  ASSERT_TRUE(token);
  // Trying the old pass phrase first shows that the change reached the token and not just the
  // dialog.
  EXPECT_ANY_THROW(token->Login(softhsmtest::kPin));
  token->Login("4321");
  token->Logout();
  // Back again, through the key manager's own routine; a cancel does nothing.
  GetPKI()->ChangeTokenPassphrase(spare.row(), "4321", softhsmtest::kPin);
  // Replaces the dialog by a prompt that returns false, which means cancelled. The log-in after it
  // succeeds only if the pass phrase is still the restored one.
  SetPKIChangePassphrasePrompt([](std::string&, std::string&) { return false; });
  view.actChangePassword->trigger();
  token->Login(softhsmtest::kPin);
  token->Logout();
}

// Deletes a token from outside the process and follows how the view finds out: through the action
// that fails on it, not through the count, which is cached for a second. The clock is the test's
// own, so no real waiting is needed.
TEST_F(Tokens, ATokenDeletedWhileTheViewIsOpenLeavesTheTree) {
  TDateTime now = Now();
  // The clock reads the local variable by reference, so adding to now moves time on for the code
  // under test.
  SetPKIClock([&] { return now; });
  TfrmPKIView view;
  TPKITreeModel& model = *view.Model;
  EXPECT_EQ(view.LastTokenCount, 2);
  // TDateTime counts days, so 1001 milliseconds are 1001 / 86400000 of a day.
  now += 1001.0 / 86400000.0;  // past the first second: the count is the toolkit's, cached from here
  view.UpdateTokenState();
  EXPECT_EQ(view.LastTokenCount, 2);
  const std::vector<std::string> order = Labels();
  // The tree and the toolkit agree on the order before the deletion, so the label order[1] names
  // the same token in both.
  ASSERT_EQ(Children(model, model.CategoryIndex(pkcTokens)), order);
  const std::string victim = order[1];
  TChildProcess remove("softhsm2-util", {"--delete-token", "--token", victim});
  // wrSignaled means that the tool ended within the 30 seconds; its exit code then tells whether
  // the token was really deleted.
  ASSERT_EQ(remove.Wait(30000), wrSignaled);
  ASSERT_EQ(remove.ExitCode(), 0);

  // The tree still shows it; acting on it meets "Token Removed!": the tree is rebuilt, nothing shown.
  view.Select(Node(model, pkcTokens, victim));
  // Answers without a dialog and returns true, so the change goes on to the toolkit and meets the
  // missing token there.
  SetPKIChangePassphrasePrompt([](std::string& current, std::string& replacement) {
    current = softhsmtest::kPin;
    replacement = "4321";
    return true;
  });
  view.actChangePassword->trigger();
  EXPECT_TRUE(shown_.empty()) << shown_.front().text;
  // No real count is -1, so the next update sees a difference whatever the cached count says, and
  // reads the list again.
  EXPECT_EQ(view.LastTokenCount, -1) << "rebuilt";
  // The next idle update reads the list again, though the count is still cached.
  now += 500.0 / 86400000.0;
  // Only 500 milliseconds have passed, less than the second the count is cached for, so the count
  // alone would not have caused a fresh read.
  view.UpdateTokenState();
  EXPECT_EQ(view.LastTokenCount, 1);
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcTokens)), std::vector<std::string>{order[0]});
  EXPECT_TRUE(view.actLogin->isVisible());
  EXPECT_TRUE(shown_.empty()) << shown_.front().text;
  // The token again, for the tests after.
  TChildProcess init("softhsm2-util",
                     {"--init-token", "--free", "--label", victim, "--so-pin", "5678", "--pin", softhsmtest::kPin});
  // Waits for the tool to end, so that the token exists again before another test looks for it.
  ASSERT_EQ(init.Wait(30000), wrSignaled);
}

// Validates the same certificate twice. The first time one list is refreshed and the other
// declined, leaving one failed check; the second time only the declined list is asked about, and
// the whole chain passes.
TEST_F(View, ValidatingAsksOncePerExpiredListAndShowsTheChain) {
  FillStore();
  TfrmPKIView view;
  TPKITreeModel& model = *view.Model;
  view.Select(Node(model, pkcSigning, "Night Nurse"));
  // The answers are used in the order of the questions: Yes for View Leaf CA, No for View Sub CA.
  answers_ = {IDYES, IDNO};
  // These live outside the step because the chain form exists only while the action runs; they are
  // checked after it has returned.
  int checks = 0, failedExpanded = 0, failed = 0;
  bool rootFailed = false;
  std::vector<std::string> details;
  WhenModal([&](QWidget* modal) {
    auto* chain = dynamic_cast<TfrmCertificateVerifyChain*>(modal);
    ASSERT_NE(chain, nullptr) << "no chain form";
    EXPECT_EQ(chain->windowTitle(), "Certificate Verification Chain");
    QTreeWidgetItem* root = chain->vtvCertChain->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Night Nurse");
    EXPECT_TRUE(root->isExpanded());
    // On the top item, image 3 marks a chain with a failed check and image 2, in the second round,
    // one that passed. The checks below it use image 0 for passed.
    rootFailed = SameImage(root->icon(0), CertChainImage(3));
    checks = root->childCount();
    for (int i = 0; i < root->childCount(); ++i) {
      QTreeWidgetItem* check = root->child(i);
      EXPECT_EQ(check->childCount(), 4);
      const bool passed = SameImage(check->icon(0), CertChainImage(0));
      if (!passed) {
        ++failed;
        if (check->isExpanded()) ++failedExpanded;
        // Only failed checks add their rows, so one failure gives four captions; a second would
        // give eight and fail the comparison below.
        for (int r = 0; r < 4; ++r) details.push_back(check->child(r)->text(0).toStdString());
      }
    }
    chain->resize(720, 560);
    Shot(*chain, "pkiview_chain");
    chain->accept();
  });
  view.actValidateCertificate->trigger();
  ASSERT_EQ(shown_.size(), 2u);
  const std::string tail = " has expired, would you like to get the latest version available from LDAP now?";
  // Beginning and end are compared separately, because the name of the authority stands between
  // them.
  for (const TShown& s : shown_) {
    EXPECT_EQ(s.text.rfind("CRL: ", 0), 0u) << s.text;
    EXPECT_EQ(s.text.substr(s.text.size() - tail.size()), tail);
    EXPECT_EQ(s.flags, uint32_t(MB_YESNO | MB_ICONWARNING));
  }
  EXPECT_NE(shown_[0].text.find("View Leaf CA"), std::string::npos) << shown_[0].text;
  EXPECT_NE(shown_[1].text.find("View Sub CA"), std::string::npos) << shown_[1].text;
  // The leaf authority's list came from the directory; the sub authority's is still expired.
  EXPECT_TRUE(rootFailed);
  // A lower bound, so that the test does not depend on the exact number of checks; the number of
  // failed ones is exact.
  EXPECT_GT(checks, 10);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(failedExpanded, 1);
  EXPECT_EQ(details, (std::vector<std::string>{"Check Description", "Check Code", "Message", "Certificate/CRL"}));

  // Both answered Yes this time: every check passes.
  shown_.clear();
  // One answer is enough: the leaf authority's list was refreshed in the first round and is in the
  // store, so only the sub authority's is asked for.
  answers_ = {IDYES};
  view.Select(Node(model, pkcSigning, "Night Nurse"));  // the refresh left nothing selected
  bool rootPassed = false;
  WhenModal([&](QWidget* modal) {
    auto* chain = dynamic_cast<TfrmCertificateVerifyChain*>(modal);
    ASSERT_NE(chain, nullptr);
    rootPassed = SameImage(chain->vtvCertChain->topLevelItem(0)->icon(0), CertChainImage(2));
    chain->accept();
  });
  view.actValidateCertificate->trigger();
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_TRUE(rootPassed);
}

// With no list of an authority in the store, the question says so, not
// that the list has expired.
TEST_F(View, ValidatingWithoutAListAsksForTheMissingOne) {
  FillStore(false);
  TfrmPKIView view;
  view.Select(Node(*view.Model, pkcSigning, "Night Nurse"));
  // Closes the chain form, without which the action would not return. No answers are set up, since
  // only the wording of the questions matters here.
  WhenModal([](QWidget* modal) { modal->close(); });
  view.actValidateCertificate->trigger();
  // Without this the loop would pass over an empty list and check nothing.
  ASSERT_FALSE(shown_.empty());
  for (const TShown& s : shown_)
    EXPECT_NE(s.text.find(" is not in the key store, would you like to get the latest version available from LDAP now?"),
              std::string::npos)
        << s.text;
}

TEST_F(View, DeleteDefaultKeyAndExports) {
  FillStore();
  TfrmPKIView view;
  TPKITreeModel& model = *view.Model;
  // Expanded for the check after the deletion: rebuilding the whole tree would close the category,
  // reading only its rows again keeps it open.
  view.vtvPKI->expand(model.CategoryIndex(pkcSigning));
  // Declined, then confirmed.
  view.Select(Node(model, pkcSigning, "Ward Clerk"));
  view.actDeleteCertificate->trigger();
  // No answer was set up, so the question counts as declined and the certificate is still there.
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].text, "Delete Ward Clerk (Digital Signature)");
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcSigning)), (std::vector<std::string>{"Night Nurse", "Ward Clerk"}));
  answers_ = {IDYES};
  // No new selection is made: declining left Ward Clerk selected, and the action applies to it
  // again.
  view.actDeleteCertificate->trigger();
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcSigning)), std::vector<std::string>{"Night Nurse"});
  EXPECT_TRUE(view.vtvPKI->isExpanded(model.CategoryIndex(pkcSigning))) << "only the category was read again";

  // Set as default: bold, stored, and off for that node.
  view.Select(Node(model, pkcSigning, "Night Nurse"));
  ASSERT_TRUE(view.actSetasDefault->isEnabled());
  view.actSetasDefault->trigger();
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcSigning)), std::vector<std::string>{"Night Nurse (Default Key)"});
  EXPECT_EQ(Settings()->ReadString("PKI", "DEFAULT KEY", ""), "Night Nurse");
  EXPECT_FALSE(view.actSetasDefault->isEnabled());

  // Export: the certificate's DER; PKCS #12 with the empty password.
  view.Select(Node(model, pkcEncryption, "Ward Clerk Enc"));
  const std::string cer = DataDir() + "clerk.cer";
  ChooseFile(cer);
  view.actExportCertificate->trigger();
  // The exported file is, byte for byte, the DER the certificate was made from.
  EXPECT_EQ(LoadFileToString(cer), Kit().clerkEnc);
  view.Select(Node(model, pkcSigning, "Night Nurse"));
  const std::string p12 = DataDir() + "nurse.P12";
  ChooseFile(p12);
  // Two typed quote marks stand for the empty password, while "cancel" further down stands for
  // leaving the prompt.
  AnswerPrompts({"\"\""});
  view.actP12Export->trigger();
  EXPECT_EQ(prompts_, std::vector<std::string>{"Exported Private Key Password"});
  const std::string bytes = LoadFileToString(p12);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes.data());
  // d2i_PKCS12 moves the pointer it is given past what it has read, hence the separate p beside
  // the string's own data.
  PKCS12* parsed = d2i_PKCS12(nullptr, &p, static_cast<long>(bytes.size()));
  ASSERT_NE(parsed, nullptr);
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  // The file opens with the empty password, so the quote marks were not taken as the password
  // itself. The null last argument says that further certificates are not wanted.
  EXPECT_EQ(PKCS12_parse(parsed, "", &key, &cert, nullptr), 1);
  EXPECT_NE(key, nullptr);
  // PKCS12_parse hands the key and the certificate over to the caller. These free functions accept
  // null, so a failed parse needs no branch.
  EVP_PKEY_free(key);
  X509_free(cert);
  PKCS12_free(parsed);
  // A cancelled password writes nothing.
  const std::string none = DataDir() + "none.p12";
  ChooseFile(none);
  AnswerPrompts({"cancel"});
  view.actP12Export->trigger();
  EXPECT_FALSE(FileExists(none));
  // The list was not cleared in this test, so this also shows that the exports and the cancelled
  // password displayed no message.
  EXPECT_EQ(shown_.size(), 2u) << "the two delete questions only";
}

// Presses OK twice: without a default key the error list appears and rejecting it keeps the view
// open; with one set, the view closes as accepted.
TEST_F(View, OKWithoutADefaultKeyAsksToProceed) {
  FillStore();
  TfrmPKIView view;
  std::vector<std::string> listed;
  WhenModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<TFrmErrorDlg*>(modal);
    ASSERT_NE(dialog, nullptr) << "no error list";
    for (int i = 0; i < dialog->LstErrors()->count(); ++i) listed.push_back(dialog->LstErrors()->item(i)->text().toStdString());
    dialog->reject();
  });
  // Shown first, because the check that the user stayed reads isVisible(), which is false for a
  // view that was not shown.
  view.show();
  view.actOK->trigger();
  EXPECT_EQ(listed.size(), 1u);
  EXPECT_NE(listed.empty() ? std::string() : listed[0], "") ;
  EXPECT_NE(listed[0].find("No Default Key specified!"), std::string::npos) << listed[0];
  EXPECT_TRUE(view.isVisible()) << "the user stayed";
  // Set straight in the settings while the view is open; the second OK must see it there and go
  // through without a list.
  GetPKIConfig()->SetDefaultKey("Night Nurse");
  view.btnOK->click();
  EXPECT_EQ(view.result(), QDialog::Accepted);
}

TEST_F(View, OpeningAnotherStoreKeepsItInTheSettings) {
  FillStore();
  const std::string other = DataDir() + "other.psi";
  // Clears what an earlier, interrupted run may have left, so that the key ring is created afresh.
  std::remove(other.c_str());
  {
    // A separate interface makes the store, and the block releases this reference before the view
    // opens the file.
    Ref<TPKIInterface> maker(new TPKIInterface(PSICORE_MODULE));
    maker->CreateKeyRing(other, "other pass");
  }
  TfrmPKIView view;
  TPKITreeModel& model = *view.Model;
  ChooseFile(other);
  AnswerPrompts({"cancel"});
  view.actOpen->trigger();
  EXPECT_EQ(prompts_, std::vector<std::string>{"Store password"});
  // Cancelling the password leaves the settings on the store that was open before.
  EXPECT_EQ(GetPKIConfig()->GetKeyringFile(), DataDir() + "PKIKeyring.psi");
  ChooseFile(other);
  AnswerPrompts({"other pass"});
  view.actOpen->trigger();
  EXPECT_TRUE(shown_.empty()) << shown_.front().text;
  // The newly made store is empty, so an empty list shows that the tree now reads it and not the
  // filled one.
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcSigning)), std::vector<std::string>{});
  EXPECT_EQ(GetPKIConfig()->GetKeyringFile(), other);
  EXPECT_EQ(Settings()->ReadString("PKI", "KEYRING", ""), other);
  // A new settings object reads what was stored, so the pass phrase survives the one that wrote
  // it. The next check looks at the raw value, which must not contain it.
  EXPECT_EQ(Ref<IPKIConfig>(new TPKIConfig)->GetPassphrase(), "other pass");
  EXPECT_EQ(Settings()->ReadString("PKI", "PASSWORD", "").find("other pass"), std::string::npos)
      << "the pass phrase is not stored in the clear";
  std::remove(other.c_str());
}

// Runs the lookup form from the view's action and checks that one chosen entry brings in both a
// signing and an encryption certificate.
TEST_F(View, TheDirectoryImportTakesTheChosenEntrysCertificates) {
  FillStore();
  TfrmPKIView view;
  TPKITreeModel& model = *view.Model;
  WhenModal([](QWidget* modal) {
    auto* lookup = dynamic_cast<TFrmHicLdapLookup*>(modal);
    ASSERT_NE(lookup, nullptr) << "no lookup form";
    lookup->Edit1->setText("gus dee");
    // The lookup has to run before the form is accepted, since its result supplies the entry that
    // is taken.
    lookup->LookupAction->trigger();
    lookup->Accept();
  });
  view.actHicLdapImport->trigger();
  EXPECT_TRUE(shown_.empty()) << shown_.front().text;
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcSigning)),
            (std::vector<std::string>{"DEE FAY GUS : 40112233", "Night Nurse", "Ward Clerk"}));
  // The encryption list is compared too, because one import has to refresh both categories in the
  // tree.
  EXPECT_EQ(Children(model, model.CategoryIndex(pkcEncryption)),
            (std::vector<std::string>{"DEE FAY GUS : 40112233", "Night Nurse Enc", "Ward Clerk Enc"}));
}

}  // namespace
}  // namespace pkiview
