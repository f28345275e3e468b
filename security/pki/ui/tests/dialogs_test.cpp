// The pass-phrase dialogs offscreen: when OK may be pressed, what the class
// routines answer, the Caps Lock warning, the refused confirmation; with
// screenshots of both dialogs in the build folder.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "security/pki/key_manager/pki.h"
#include "security/pki/toolkit/pkiobjects.h"
#include "security/pki/ui/passphrasedialogs.h"

namespace {

// Created on first use and never deleted, so no QApplication destructor runs at exit. argc and
// argv are static because QApplication keeps referring to them as long as it lives.
QApplication& App() {
  static int argc = 1;
  static char name[] = "security_pki_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Leaves the widget shown. The pending events are processed before the grab so that layout and
// painting have caught up with the last change; timers that are due may fire in here too.
void Shot(QWidget& widget, const char* name) {
  QDir().mkpath(SCREENSHOT_DIR);
  widget.show();
  App().processEvents();
  widget.grab().save(QString(SCREENSHOT_DIR) + "/" + name + ".png");
}

// Runs step on the modal dialog once it is shown.
template <class Dialog>
void WhenShown(std::function<void(Dialog&)> step) {
  // Must be called before the call that opens the dialog, since that call blocks: the zero timer
  // waits until the dialog's own event loop runs it. step is captured by copy because WhenShown
  // has returned by then.
  QTimer::singleShot(0, [step] {
    if (auto* d = dynamic_cast<Dialog*>(QApplication::activeModalWidget())) return step(*d);
    ADD_FAILURE() << "no dialog shown";
  });
}

TEST(PassphraseDialog, OKNeedsAPhraseOfAtMost250Characters) {
  App();
  TPGPPasswordDlg form;
  EXPECT_EQ(form.windowTitle(), "Enter Passphrase");
  EXPECT_EQ(form.lbKey->text(), "&Unknown Key<Unknown EMail>");
  EXPECT_EQ(form.Password->echoMode(), QLineEdit::Password);
  struct Row {
    QString text;
    bool enabled;
  };
  // Emptiness is judged on the trimmed text, but the limit of 250 counts the text as typed. A
  // space, 248 letters and a space make 250 and pass; with 249 letters they make 251 and fail,
  // though the trimmed phrase would fit.
  const std::vector<Row> rows = {
      {"", false},
      {"   ", false},
      {" pin ", true},
      {QString(250, 'p'), true},
      {QString(251, 'p'), false},
      {" " + QString(248, 'p') + " ", true},
      {" " + QString(249, 'p') + " ", false},
  };
  for (const Row& row : rows) {
    form.Password->setText(row.text);
    EXPECT_EQ(form.actOK->isEnabled(), row.enabled) << row.text.size();
    EXPECT_EQ(form.OKBtn->isEnabled(), row.enabled);
  }
  form.Password->clear();
  Shot(form, "passphrase-empty");
  form.Password->setText(QString(250, 'p'));
  Shot(form, "passphrase-250");
}

TEST(PassphraseDialog, WarnsWhileCapsLockIsOn) {
  App();
  bool on = true;
  // The source refers to the local variable on, so it has to be taken out again before the test
  // returns. UpdateCapsWarning is called directly to avoid waiting for the form's timer.
  SetCapsLockSource([&] { return on; });
  TPGPPasswordDlg form;
  form.show();
  form.UpdateCapsWarning();
  EXPECT_TRUE(form.lblCapsWarning->isVisible());
  EXPECT_EQ(form.lblCapsWarning->text(), "Caps lock is on");
  Shot(form, "passphrase-caps-lock");
  on = false;
  form.UpdateCapsWarning();
  EXPECT_FALSE(form.lblCapsWarning->isVisible());
  SetCapsLockSource(nullptr);
  EXPECT_EQ(form.Timer1->interval(), 100);
}

TEST(PassphraseDialog, AskPassphraseAnswersTheTrimmedTextOrNothing) {
  App();
  struct Row {
    QString typed;
    bool ok;
    bool expected;
    std::string phrase;
  };
  // The last row accepts an empty phrase, which must still answer false: the routine checks the
  // text itself and does not rely on the disabled button.
  const std::vector<Row> rows = {
      {"  night pin  ", true, true, "night pin"},
      {"night pin", false, false, ""},
      {"", true, false, ""},
  };
  for (const Row& row : rows) {
    // Capturing row by reference is sound here because AskPassphrase does not return until this
    // step has closed the dialog.
    WhenShown<TPGPPasswordDlg>([&](TPGPPasswordDlg& d) {
      EXPECT_EQ(d.lbKey->text(), "Night Nurse token");
      d.Password->setText(row.typed);
      // OK may be disabled: accept() stands for a press the routine must still check.
      if (row.ok) d.accept();
      else d.CancelBtn->click();
    });
    // The non-empty start value shows that a refusal empties the output and does not merely leave
    // it alone.
    std::string phrase = "before";
    EXPECT_EQ(TPGPPasswordDlg::AskPassphrase("Night Nurse token", phrase), row.expected) << row.typed.toStdString();
    EXPECT_EQ(phrase, row.phrase);
  }
  // Installed as the PKI prompt: a cancel is the silent abort.
  WhenShown<TPGPPasswordDlg>([](TPGPPasswordDlg& d) { d.CancelBtn->click(); });
  std::string phrase;
  EXPECT_THROW(AskPassphraseOrAbort("token", phrase), EAbort);
}

TEST(PassphraseDialog, AWorkerHoldingThePKILockIsAskedOnTheMainThread) {
  App();
  std::atomic<bool> done{false};
  std::string answer;
  bool heldAfter = false;
  bool shownOnMain = false;
  // Acts inside the dialog's own loop, which the worker's question runs on this thread.
  QTimer watcher;
  // Polls, because the moment the worker's question arrives is not known. Ticks before the dialog
  // is visible do nothing.
  QObject::connect(&watcher, &QTimer::timeout, [&] {
    auto* d = dynamic_cast<TPGPPasswordDlg*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    // Stopped before anything else: Shot processes events, and a further tick there would run
    // these steps a second time inside themselves.
    watcher.stop();
    shownOnMain = d->thread() == QThread::currentThread() && QThread::currentThread() == App().thread();
    EXPECT_EQ(d->lbKey->text(), "Ward B token");
    // The main thread's idle updates may take the lock meanwhile.
    EXPECT_TRUE(TryEnterPKILock());
    // Entering succeeded only because the worker gave up its lock while it waits. It must be free
    // again before accept(), since the worker takes it back before its answer returns.
    LeavePKILock();
    d->Password->setText("  worker pin  ");
    Shot(*d, "passphrase-from-worker");
    d->accept();
  });
  watcher.start(10);
  std::thread worker([&] {
    TPKILockGuard lock;
    try {
      AskPKIPassphrase("Ward B token", answer);
    } catch (const std::exception& e) {
      // An exception leaving a thread's function would end the process, so it is turned into an
      // answer that fails the comparison below.
      answer = std::string("raised: ") + e.what();
    }
    // Read while the guard is still in scope, so it tells whether the lock came back after the
    // question.
    heldAfter = PKILockHeld();
    // Set last. answer and heldAfter are not atomic, so the main thread reads them only after the
    // join.
    done = true;
  });
  // The main thread has to keep processing events, as the worker's dialog runs on it. Joining at
  // once would block both threads: one waiting for the worker, the other for its answer.
  QElapsedTimer clock;
  clock.start();
  while (!done && clock.elapsed() < 30000) App().processEvents(QEventLoop::AllEvents, 20);
  worker.join();
  EXPECT_TRUE(shownOnMain);
  EXPECT_EQ(answer, "worker pin");
  EXPECT_TRUE(heldAfter) << "the worker holds the lock again once answered";
}

TEST(ChangePassphraseDialog, RefusesADifferingConfirmationAndAnswersTrimmedTexts) {
  App();
  TfrmChangePP form;
  EXPECT_EQ(form.windowTitle(), "Change Passphrase");
  struct Row {
    QString current, fresh, confirm;
    bool enabled;
  };
  // While typing, the confirmation is compared by length only: "new on" has 6 characters against 7
  // and disables OK, whereas "new two" has 7 and enables it. The texts themselves are compared
  // when OK is pressed.
  const std::vector<Row> rows = {
      {"old", "new one", "new one", true}, {"", "new one", "new one", false}, {"old", "  ", "  ", false},
      {"old", "new one", "new on", false}, {"old", "new one", "new two", true},
  };
  for (const Row& row : rows) {
    form.edCurrent->setText(row.current);
    form.edNew->setText(row.fresh);
    form.edConfirm->setText(row.confirm);
    EXPECT_EQ(form.actOK->isEnabled(), row.enabled) << row.fresh.toStdString() << "/" << row.confirm.toStdString();
  }
  Shot(form, "change-passphrase");
  // Equal length, different text: the error box, and the form stays.
  std::vector<std::string> boxes;
  // The hook answers in place of a real box, which would otherwise wait for a user. It refers to
  // boxes and is removed at the end of the test.
  SetMessageBoxHook([&](const std::string& text, const std::string&, uint32_t) {
    boxes.push_back(text);
    return IDOK;
  });
  form.show();
  // The form still holds the last row, "new one" against "new two", so this press meets the
  // mismatch.
  form.actOK->trigger();
  EXPECT_EQ(boxes, std::vector<std::string>{"The new passphrases are not identical"});
  EXPECT_EQ(form.result(), 0);
  form.hide();

  WhenShown<TfrmChangePP>([](TfrmChangePP& d) {
    d.edCurrent->setText(" old ");
    d.edNew->setText(" new one ");
    d.edConfirm->setText(" new one ");
    d.OKButton->click();
  });
  std::string current, fresh;
  EXPECT_TRUE(TfrmChangePP::AskChangePassphrase(current, fresh));
  EXPECT_EQ(current, "old");
  EXPECT_EQ(fresh, "new one");
  WhenShown<TfrmChangePP>([](TfrmChangePP& d) { d.CancelButton->click(); });
  EXPECT_FALSE(TfrmChangePP::AskChangePassphrase(current, fresh));
  SetMessageBoxHook(nullptr);
}

}  // namespace
