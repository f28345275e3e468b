#pragma once
// Shared by the widget tests: the one QApplication, modal windows driven by
// a timer, key presses and screenshots under the build folder.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "framework_ui_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Runs act on the active modal widget once it shows (polling every 10 ms,
// for at most 5 s), then returns; the modal loop runs in the caller.
inline void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  auto* tries = new int(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
      timer->stop();
      act(modal);
      timer->deleteLater();
      delete tries;
    } else if (++*tries > 500) {
      timer->stop();
      timer->deleteLater();
      delete tries;
    }
  });
  timer->start(10);
}

// Saving converts the image on Qt's pooled threads, whose uninstrumented
// hand-over ThreadSanitizer reports as a race; the pictures are for people,
// so that build takes none.
#if defined(__SANITIZE_THREAD__)
constexpr bool kScreenshotsTaken = false;
#else
constexpr bool kScreenshotsTaken = true;
#endif

// The widget as a PNG in the build folder's "screenshots" (see kScreenshotsTaken).
inline void Screenshot(QWidget* widget, const std::string& name) {
  if (!kScreenshotsTaken) return;
  QDir().mkpath("screenshots");
  widget->grab().save(QString::fromStdString("screenshots/" + name + ".png"));
}
