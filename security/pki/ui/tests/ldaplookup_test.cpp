// The directory lookup form offscreen over a slapd of the test's own:
// typing, Enter, "No matches", the keys of the result list, choosing a row,
// TLdapLookup's kept copies; screenshots of results and of "No matches".
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "security/pki/directory/tests/slapdfixture.h"
#include "security/pki/ui/ldaplookup.h"

namespace {

// Qt allows one application object per process, so one that already exists is used. Otherwise one
// is made here and kept until the process ends, with static arguments because QApplication keeps
// referring to them.
QApplication& LookupApp() {
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return *app;
  static int argc = 1;
  static char name[] = "security_pki_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// One Slapd serves the whole suite: it is started before the first test and deleted after the
// last. Each test makes its own form or lookup against it, so no form state passes from one test
// to the next.
class LookupForm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new ldaptest::Slapd(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override { LookupApp(); }
  static THicLdapServer Server() { return {"127.0.0.1", server_->Port(), 10}; }

  // hasFocus is true only in the active window, so tests that check focus or send keys start here.
  // A failed ASSERT leaves only this helper; the calling test goes on with the failure recorded.
  static void ShowActive(QWidget& form) {
    form.show();
    form.activateWindow();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }
  static void Shot(QWidget& form, const char* name) {
    QDir().mkpath(SCREENSHOT_DIR);
    QApplication::processEvents();
    form.grab().save(QString(SCREENSHOT_DIR) + "/" + name + ".png");
  }
  // Joins the three columns with bars so that one comparison covers the texts, the number of rows
  // and their order. Empty columns keep their bars, as in "No matches||".
  static std::vector<std::string> Rows(const TFrmHicLdapLookup& form) {
    std::vector<std::string> rows;
    for (int i = 0; i < form.PkiDirectoryView->topLevelItemCount(); ++i) {
      const QTreeWidgetItem* item = form.PkiDirectoryView->topLevelItem(i);
      rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
    }
    return rows;
  }

  static ldaptest::Slapd* server_;
};
ldaptest::Slapd* LookupForm::server_ = nullptr;

// The first column is built from the common name: in "DEE FAY GUS : 40112233" the last word before
// the colon moves to the front with a comma, and the part after the colon becomes the second
// column. The third is the whole DN.
const char kGus[] = "GUS, DEE FAY|40112233|cn=DEE FAY GUS : 40112233,c=au";
const char kAmelia[] = "GUSTAVSON, AMELIA ROSE|50998877|cn=AMELIA ROSE GUSTAVSON : 50998877,c=au";

TEST_F(LookupForm, ControlsAndSearchTypes) {
  TFrmHicLdapLookup form(nullptr, Server());
  EXPECT_EQ(form.windowTitle(), "HIC Directory Lookup");
  EXPECT_EQ(form.lbSearchType->text(), "Surname <space> Firstname <Return>");
  EXPECT_EQ(form.Label3->text(), "Search Type");
  EXPECT_EQ(form.Label2->text(), "Max");
  EXPECT_EQ(form.edMatches->text(), "50");
  EXPECT_EQ(form.sbELookup->text(), "Execute");
  EXPECT_EQ(form.cbxIdentifier->currentText(), "Name");
  EXPECT_EQ(form.Edit1->toolTip(), "Type in 'Surname' , a space and 'Firstname' then press Enter to lookup patient");
  EXPECT_EQ(form.PkiDirectoryView->toolTip(),
            "Results of Search are shown here, press enter to select,  ESC to abort - Press Right Arrow for details");
  // The controls are also looked up by object name, so renaming one fails here even if its member
  // still works.
  for (const char* name : {"lbSearchType", "Label3", "cbxIdentifier", "Edit1", "Label2", "edMatches", "sbELookup",
                           "PkiDirectoryView", "ebDialogButtons"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(form.SelectedIndex, -1);
  EXPECT_FALSE(form.AcceptFormAction->isEnabled());
  form.cbxIdentifier->setCurrentIndex(1);
  EXPECT_EQ(form.lbSearchType->text(), "PKI Number <Return>");
  form.cbxIdentifier->setCurrentIndex(0);
  EXPECT_EQ(form.lbSearchType->text(), "Surname <space> Firstname <Return>");
}

TEST_F(LookupForm, TypingEnterAndChoosingTheSecondRow) {
  TFrmHicLdapLookup form(nullptr, Server());
  ShowActive(form);
  form.Edit1->setFocus();
  QTest::keyClick(form.Edit1, Qt::Key_Return);  // empty: no lookup
  EXPECT_EQ(form.PkiDirectoryView->topLevelItemCount(), 0);
  QTest::keyClicks(form.Edit1, "gu");
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  EXPECT_EQ(form.Edit1->text(), "gu") << "Enter is not typed into the field";
  // Both surnames start with "gu", and the shorter one is listed first.
  EXPECT_EQ(Rows(form), (std::vector<std::string>{kGus, kAmelia}));
  // 1 goes with a list that has matches. It is 0 after a search without any and after the list is
  // emptied.
  EXPECT_EQ(form.ResultState, 1);
  EXPECT_TRUE(form.OKButton()->isDefault());
  EXPECT_TRUE(form.PkiDirectoryView->hasFocus());
  EXPECT_TRUE(form.PkiDirectoryView->topLevelItem(0)->isSelected());
  form.resize(700, 360);
  Shot(form, "ldaplookup_results");
  EXPECT_GE(form.PkiDirectoryView->columnWidth(2), 50);

  // The search has already selected row 0, so a single Down reaches row 1, the index expected in
  // SelectedIndex below.
  QTest::keyClick(form.PkiDirectoryView, Qt::Key_Down);
  ASSERT_TRUE(form.PkiDirectoryView->topLevelItem(1)->isSelected());
  QTest::mouseClick(form.OKButton(), Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.SelectedIndex, 1);
  ASSERT_NE(form.SelectedEntry(), nullptr);
  EXPECT_EQ(form.SelectedEntry()->DN(), "cn=AMELIA ROSE GUSTAVSON : 50998877,c=au");
}

TEST_F(LookupForm, SearchesByNameOrNumberAndFindsNothing) {
  TFrmHicLdapLookup form(nullptr, Server());
  ShowActive(form);
  form.Edit1->setFocus();
  // Case does not matter, and the second word narrows the search: "gus" alone finds both people,
  // while "dee" fits only DEE FAY GUS.
  QTest::keyClicks(form.Edit1, "GUS dee");
  QTest::keyClick(form.Edit1, Qt::Key_Enter);
  EXPECT_EQ(Rows(form), (std::vector<std::string>{kGus}));
  form.cbxIdentifier->setCurrentIndex(1);
  // "8877" is the end of 50998877 and does not occur in 40112233, so a number is found by a part
  // of it, not only by its beginning.
  form.Edit1->setText("8877");
  EXPECT_EQ(form.PkiDirectoryView->topLevelItemCount(), 0) << "a changed text empties the list";
  form.LookupAction->trigger();
  EXPECT_EQ(Rows(form), (std::vector<std::string>{kAmelia}));

  // "Max" is the size limit the server keeps to.
  form.cbxIdentifier->setCurrentIndex(0);
  // "gu" has two matches, so a single row can only come from the limit. The field is put back to
  // 50 before the next search.
  form.edMatches->setText("1");
  form.Edit1->setText("gu");
  form.LookupAction->trigger();
  EXPECT_EQ(form.PkiDirectoryView->topLevelItemCount(), 1);
  form.edMatches->setText("50");

  form.Edit1->setFocus();
  form.Edit1->setText("zzz");
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  EXPECT_EQ(Rows(form), (std::vector<std::string>{"No matches||"}));
  EXPECT_EQ(form.ResultState, 0);
  EXPECT_FALSE(form.OKButton()->isDefault());
  EXPECT_FALSE(form.AcceptFormAction->isEnabled());
  Shot(form, "ldaplookup_nomatches");
  // "No matches" is an ordinary item of the tree and can be made current. Doing so shows that
  // accepting is refused for this row itself, and not just because nothing is selected.
  form.PkiDirectoryView->setCurrentItem(form.PkiDirectoryView->topLevelItem(0));
  form.Accept();  // nothing to accept
  QTest::mouseDClick(form.PkiDirectoryView->viewport(), Qt::LeftButton, {},
                     form.PkiDirectoryView->visualItemRect(form.PkiDirectoryView->topLevelItem(0)).center());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.SelectedIndex, -1);
}

TEST_F(LookupForm, KeysOfTheResultList) {
  TFrmHicLdapLookup form(nullptr, Server());
  ShowActive(form);
  form.Edit1->setText("gu");
  form.LookupAction->trigger();
  ASSERT_TRUE(form.PkiDirectoryView->hasFocus());
  // The letter is added at the end, "gu" becoming "gus" with the cursor at 3. As with any changed
  // text the list is emptied, so Enter is needed below to fill it again.
  QTest::keyClick(form.PkiDirectoryView, Qt::Key_S, Qt::ShiftModifier);  // a letter goes to the field, lower case
  EXPECT_EQ(form.Edit1->text(), "gus");
  EXPECT_TRUE(form.Edit1->hasFocus());
  EXPECT_EQ(form.Edit1->cursorPosition(), 3);
  EXPECT_EQ(form.PkiDirectoryView->topLevelItemCount(), 0);
  QTest::keyClick(form.Edit1, Qt::Key_Return);
  ASSERT_EQ(form.PkiDirectoryView->topLevelItemCount(), 2);
  QTest::keyClick(form.PkiDirectoryView, Qt::Key_T, Qt::ControlModifier);  // not a typed letter
  EXPECT_EQ(form.Edit1->text(), "gus");
  // Backspace in the list clears the whole field, not one letter: "gus" becomes "", and the focus
  // returns to the field for a new search.
  QTest::keyClick(form.PkiDirectoryView, Qt::Key_Backspace);
  EXPECT_EQ(form.Edit1->text(), "");
  EXPECT_EQ(form.PkiDirectoryView->topLevelItemCount(), 0);
  EXPECT_EQ(form.ResultState, 0);
  EXPECT_TRUE(form.Edit1->hasFocus());
  QTest::keyClick(form.Edit1, Qt::Key_Escape);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(form.isVisible());
}

TEST_F(LookupForm, ClickAcceptsAndFailuresAreShown) {
  TFrmHicLdapLookup form(nullptr, Server());
  ShowActive(form);
  form.Edit1->setText("gus");
  form.LookupAction->trigger();
  // One click on a row is enough to accept the form with that row; OK is not pressed.
  QTest::mouseClick(form.PkiDirectoryView->viewport(), Qt::LeftButton, {},
                    form.PkiDirectoryView->visualItemRect(form.PkiDirectoryView->topLevelItem(1)).center());
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.SelectedIndex, 1);

  std::vector<std::string> shown;
  // Collects caption and text together and answers at once, so no box blocks the test. The hook
  // refers to shown and is therefore removed before the test ends.
  SetMessageBoxHook([&](const std::string& text, const std::string& caption, uint32_t) {
    shown.push_back(caption + ": " + text);
    return IDOK;
  });
  TFrmHicLdapLookup offline(nullptr, THicLdapServer{"127.0.0.1", tsltest::ClosedPort(), 2});
  offline.Edit1->setText("gus");
  offline.LookupAction->trigger();
  EXPECT_EQ(offline.PkiDirectoryView->topLevelItemCount(), 0);
  // A failed connection must not leave the form busy or its action disabled, or the user could not
  // try again.
  EXPECT_FALSE(offline.Busy);
  EXPECT_TRUE(offline.LookupAction->isEnabled());
  // A common name without the colon part stops the lookup.
  form.Edit1->setText("PERSON");
  // The form was accepted by the click above, but its action still runs a lookup. The message
  // arrives second, which gives the order of the list compared below.
  form.LookupAction->trigger();
  SetMessageBoxHook({});
  EXPECT_EQ(shown, (std::vector<std::string>{"HIC Directory Lookup: Error Opening Connection to Server",
                                              "HIC Directory Lookup: Invalid CN string"}));
}

TEST_F(LookupForm, ExecuteKeepsEveryCopy) {
  TLdapLookup lookup(Server());
  EXPECT_EQ(lookup.Selected(), nullptr);
  // Must be called before Execute, which blocks: the zero timer fires in the form's own event
  // loop. text and ok are captured by copy because choose has returned by then.
  auto choose = [](const char* text, bool ok) {
    QTimer::singleShot(0, [text, ok] {
      auto* form = dynamic_cast<TFrmHicLdapLookup*>(QApplication::activeModalWidget());
      if (!form) return ADD_FAILURE() << "no form shown";
      form->Edit1->setText(text);
      form->LookupAction->trigger();
      if (ok)
        form->AcceptFormAction->trigger();
      else
        form->CancelAction->trigger();
    });
  };
  choose("gus dee", true);
  ASSERT_TRUE(lookup.Execute());
  // A plain pointer to an entry the lookup keeps. It is used again after the second Execute, so a
  // lookup that dropped its earlier copy would leave it dangling.
  ldapEntry* first = lookup.Selected();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->DN(), "cn=DEE FAY GUS : 40112233,c=au");
  // The form exists only while Execute runs, so the selected entry has to outlive it as a copy.
  EXPECT_EQ(lookup.Form(), nullptr);
  choose("gustavson", true);
  ASSERT_TRUE(lookup.Execute());
  EXPECT_EQ(lookup.Selected()->DN(), "cn=AMELIA ROSE GUSTAVSON : 50998877,c=au");
  EXPECT_TRUE(first->GetValue("userCertificate;binary", 1) == ldaptest::TestKit().gusSecond)
      << "the first copy is still there";
  // The search does find rows before the cancel, so this shows that cancelling, and not an empty
  // list, leaves the earlier selection in place.
  choose("gus", false);
  EXPECT_FALSE(lookup.Execute());
  EXPECT_EQ(lookup.Selected()->DN(), "cn=AMELIA ROSE GUSTAVSON : 50998877,c=au");
}

}  // namespace
