// The token request offscreen: its captions and timer, each way it closes
// and what it answers, with a screenshot in the build folder. The tokens
// are counted by a counter of the test's own.
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>

#include "security/pki/ui/pkiconfirm.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "security_pki_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TEST(TokenRequest, CaptionsLinkAndTimer) {
  App();
  TfrmPKIConfirm form(nullptr, [] { return 0; });
  EXPECT_EQ(form.windowTitle(), "Waiting for Token");
  EXPECT_TRUE(form.windowFlags() & Qt::Tool);
  EXPECT_EQ(form.Label1->text(), "Please Insert PKI Token now");
  EXPECT_EQ(form.lbSend->text(), "&Send without signature");
  EXPECT_EQ(form.lbSend->objectName(), "lbSend");
  EXPECT_NE(form.lbSend->styleSheet().indexOf("underline"), -1);
  EXPECT_EQ(form.Timer1->interval(), 250);
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_FALSE(form.Image1->pixmap().isNull());
  QDir().mkpath(SCREENSHOT_DIR);
  form.show();
  App().processEvents();
  EXPECT_TRUE(form.grab().save(QString(SCREENSHOT_DIR) + "/token_request.png"));
}

// What the request answers when, with no token counted, step runs on it.
bool Answer(std::function<void(TfrmPKIConfirm&)> step, std::function<int32_t()> count = [] { return 0; }) {
  QTimer::singleShot(0, [step] {
    if (auto* form = dynamic_cast<TfrmPKIConfirm*>(QApplication::activeModalWidget())) return step(*form);
    ADD_FAILURE() << "no request shown";
  });
  return TfrmPKIConfirm::ConfirmTokenOrSendUnsigned(std::move(count));
}

void Key(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&widget, &press);
}

TEST(TokenRequest, TheLinkAndAltSAnswerOKTheCloseBoxCancel) {
  App();
  EXPECT_TRUE(Answer([](TfrmPKIConfirm& form) { form.lbSend->click(); })) << "the link";
  EXPECT_TRUE(Answer([](TfrmPKIConfirm& form) { Key(form, Qt::Key_S, Qt::AltModifier); })) << "Alt+S";
  EXPECT_FALSE(Answer([](TfrmPKIConfirm& form) { form.close(); })) << "the close box";
  // Escape is not bound: the request stays until it is closed.
  bool stillOpen = false;
  EXPECT_FALSE(Answer([&stillOpen](TfrmPKIConfirm& form) {
    Key(form, Qt::Key_Escape, Qt::NoModifier);
    stillOpen = form.isVisible();
    form.close();
  }));
  EXPECT_TRUE(stillOpen);
}

TEST(TokenRequest, ATokenCountedClosesItWithOK) {
  App();
  std::atomic<int> asked{0};
  // The third count sees a token: the timer stops and the request answers OK.
  EXPECT_TRUE(Answer([](TfrmPKIConfirm&) {}, [&asked] { return ++asked >= 3 ? 1 : 0; }));
  EXPECT_EQ(asked.load(), 3);
}

}  // namespace
