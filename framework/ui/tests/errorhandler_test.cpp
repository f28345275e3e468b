// The error handler and its dialog: states, the two modes, keys, rows.
#include "framework/ui/errorhandler.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "framework/ui/resource.h"
#include "framework/ui/tests/uitesting.h"

namespace {

// Collects messages with a severity in a handler and checks what it makes of them. ErrorState sums
// them up, and the dialog then takes one of two forms: with warnings alone the user may proceed or
// cancel, with an error there is only OK. ConfirmProceed turns the answer into a yes or no, and
// LastResult keeps its number. Dialogs are answered through WhenModal, set up before the blocking
// call.
TEST(ErrorHandler, ErrorState) {
  // Severity 1 is a warning and 2 to 5 are errors. State 1 means no errors, 0 errors alone and 2
  // both: {1, 3} gives 2 and {4} gives 0. Severities 0 and 6 give the same state as an empty list.
  const struct {
    std::vector<uint8_t> severities;
    int state;
  } cases[] = {{{}, 1}, {{1, 1}, 1}, {{1, 3}, 2}, {{4}, 0}, {{0, 6}, 1}, {{2, 5, 1}, 2}};
  TebErrorHandler handler(nullptr);
  for (const auto& c : cases) {
    handler.Clear();
    for (uint8_t s : c.severities) handler.AddError("m", s);
    EXPECT_EQ(handler.ErrorState(), c.state) << c.severities.size();
  }
  handler.SetActive(false);
  handler.AddError("ignored", 3);
  // The three come from the last row of the table, {2, 5, 1}; the message added while inactive is
  // not stored.
  EXPECT_EQ(handler.Count(), 3);
  EXPECT_TRUE(handler.ConfirmProceed());  // inactive: no dialog
}

TEST(ErrorHandler, DefaultsAndFont) {
  App();
  // Without a form the handler uses its own default font; given a form, as below, it takes the
  // form's.
  TebErrorHandler bare(nullptr);
  EXPECT_EQ(bare.Font.family(), "Tahoma");
  EXPECT_EQ(bare.Font.pointSize(), 8);
  // 20 stands before any dialog has run and is also the result of Proceed, so it alone does not
  // show that a dialog was answered.
  EXPECT_EQ(bare.LastResult(), 20);
  QWidget form;
  QFont big("Serif", 14);
  form.setFont(big);
  TebErrorHandler onForm(nullptr, &form);
  EXPECT_EQ(onForm.Font, big);
  EXPECT_EQ(onForm.OKCaption + onForm.CancelCaption + onForm.ProceedCaption, "OKCancelProceed");
  EXPECT_TRUE(GetClass("TebErrorHandlerAlias").has_value());
}

TEST(ErrorHandler, ConfirmProceedWithWarningsOnly) {
  App();
  TebErrorHandler handler(nullptr);
  handler.AddError("Date of birth missing", 1);
  handler.AddError("Weight looks high", 1);
  std::vector<bool> shown;
  // Visibility has to be read while the dialog is open, so this runs inside the WhenModal action,
  // before the click that closes it.
  auto look = [&](QWidget* w) {
    shown = {w->findChild<QPushButton*>("BtnProceed")->isVisible(), w->findChild<QPushButton*>("BtnCancel")->isVisible(),
             w->findChild<QPushButton*>("BtnOK")->isVisible()};
  };
  WhenModal([&](QWidget* w) {
    look(w);
    w->findChild<QPushButton*>("BtnProceed")->click();
  });
  EXPECT_TRUE(handler.ConfirmProceed());
  EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(handler.LastResult(), 20);
  // The keys are sent to the list, not to the buttons: F6 acts as Proceed with 20, and Escape
  // refuses with 2.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool proceed;
    int result;
  } keys[] = {{Qt::Key_F6, Qt::NoModifier, true, 20}, {Qt::Key_Escape, Qt::NoModifier, false, 2}};
  for (const auto& k : keys) {
    WhenModal([&](QWidget* w) { QTest::keyClick(w->findChild<QListWidget*>("LstErrors"), k.key, k.modifiers); });
    EXPECT_EQ(handler.ConfirmProceed(), k.proceed);
    EXPECT_EQ(handler.LastResult(), k.result);
  }
  WhenModal([](QWidget* w) { w->findChild<QPushButton*>("BtnCancel")->click(); });
  EXPECT_FALSE(handler.ConfirmProceed());
  // Clear resets the result too, so an earlier refusal does not stay behind with an emptied list.
  handler.Clear();
  EXPECT_EQ(handler.LastResult(), 20);
}

TEST(ErrorHandler, AnErrorOffersOnlyOK) {
  App();
  TebErrorHandler handler(nullptr);
  handler.AddError("Weight looks high", 1);
  handler.AddError("No patient identifier", 3);
  std::vector<bool> shown;
  WhenModal([&](QWidget* w) {
    shown = {w->findChild<QPushButton*>("BtnProceed")->isVisible(), w->findChild<QPushButton*>("BtnOK")->isVisible()};
    // F6 must not proceed past errors through the hidden Proceed.
    QTest::keyClick(w, Qt::Key_F6);
    // Gives a close triggered by F6 time to take effect; the check on the next line then avoids
    // clicking OK on a dialog already gone.
    QTest::qWait(20);
    if (w->isVisible()) w->findChild<QPushButton*>("BtnOK")->click();
  });
  EXPECT_FALSE(handler.ConfirmProceed());
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  // OK gives 1, yet ConfirmProceed is still false: with an error in the list, acknowledging it is
  // not consent to go on.
  EXPECT_EQ(handler.LastResult(), 1);
  // In this mode Escape counts as OK and gives 1, not the 2 it gives when there are only warnings.
  WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(handler.ShowErrors(), 1);
  WhenModal([](QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape, Qt::ShiftModifier);  // Shift+Escape does not close it
    QTest::qWait(20);
    EXPECT_TRUE(w->isVisible());
    w->findChild<QPushButton*>("BtnOK")->click();
  });
  EXPECT_EQ(handler.ShowErrors(), 1);
  // With nothing to list, ShowErrors opens a plain message box in place of the dialog and returns
  // 2. That is why the action casts the window to QMessageBox.
  TebErrorHandler empty(nullptr);
  std::string text;
  WhenModal([&](QWidget* w) {
    text = static_cast<QMessageBox*>(w)->text().toStdString();
    static_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(empty.ShowErrors(), 2);
  EXPECT_EQ(text, "No errors to display.");
}

TEST(ErrorHandler, DialogRowsAndScreenshots) {
  App();
  for (bool warningsOnly : {true, false}) {
    TebErrorHandler handler(nullptr);
    handler.SetButtonGlyphs(true);
    // An empty Caption makes the dialog fall back to its title "Validation Error".
    handler.Caption = warningsOnly ? "" : "Check the referral";
    handler.AddError("Date of birth missing", 1);
    if (!warningsOnly) {
      handler.AddError("No patient identifier", 3);
      handler.AddError(
          "The referral names a clinic that is not in the site configuration; the message cannot be routed until "
          "an administrator adds it.",
          4);
    }
    // The caller owns the dialog. It is declared after the handler, so it is destroyed first.
    std::unique_ptr<TFrmErrorDlg> dialog(handler.NewDialog());
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), warningsOnly ? "Validation Error" : "Check the referral");
    EXPECT_EQ(dialog->WarningsOnly(), warningsOnly);
    EXPECT_FALSE(dialog->BtnOK()->icon().isNull());
    EXPECT_EQ(dialog->LstErrors()->count(), warningsOnly ? 1 : 3);
    // Measured on the viewport, the area the rows are drawn in, since the width decides where a
    // long text wraps.
    const int listWidth = dialog->LstErrors()->viewport()->width();
    // 26 is the height of a row with one line of text; the long message must exceed it.
    EXPECT_EQ(dialog->RowHeight("short", listWidth), 26);
    if (!warningsOnly) {
      const QString longText = dialog->LstErrors()->item(2)->text();
      EXPECT_GT(dialog->RowHeight(longText, listWidth), 26);
      // The height the list really gives the row must equal the computed one, or wrapped text
      // would be cut off or leave a blank strip.
      EXPECT_EQ(dialog->LstErrors()->visualItemRect(dialog->LstErrors()->item(2)).height(),
                dialog->RowHeight(longText, listWidth));
    }
    Screenshot(dialog.get(), warningsOnly ? "errordlg_warnings" : "errordlg_errors");
  }
}

TEST(ErrorHandler, IconsAreEighteenSquareAndTransparent) {
  App();
  TFrmErrorDlg dialog;
  for (uint8_t s : {1, 2, 3, 4, 5}) {
    const QImage& icon = dialog.Icon(s);
    EXPECT_EQ(icon.size(), QSize(18, 18));
    // x 0, y 17 is the bottom left corner; 9, 9 is near the middle and must be fully opaque.
    EXPECT_EQ(qAlpha(icon.pixel(0, 17)), 0);  // the corner is background
    EXPECT_EQ(qAlpha(icon.pixel(9, 9)), 255);
  }
  // Severities 2 and 5 share one icon, while a warning and an error look different.
  EXPECT_EQ(dialog.Icon(2), dialog.Icon(5));
  EXPECT_NE(dialog.Icon(1), dialog.Icon(3));
  // An unknown name gives a null image and no exception.
  EXPECT_TRUE(NamedBitmap("NOSUCH").isNull());
}

}  // namespace
