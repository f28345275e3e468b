#pragma once
// Runs user-interface work on the QApplication's thread: at once there, and
// from any other thread through its event loop, waiting for the answer.
//
//   std::optional<int> answer = RunOnGuiThread([&] { return box.exec(); });
//   if (!answer) ...  // no QApplication: nothing was shown
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <exception>
#include <optional>
#include <type_traits>

// True on the QApplication's thread; false without one.
inline bool OnGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

// Empty without a QApplication. What f raises reaches the caller on its own
// thread.
template <class F>
std::optional<std::invoke_result_t<F&>> RunOnGuiThread(F f) {
  using R = std::invoke_result_t<F&>;
  static_assert(!std::is_void_v<R>, "answer something, so the caller can tell it ran");
  if (!qApp) return std::nullopt;
  if (OnGuiThread()) return f();
  std::optional<R> result;
  std::exception_ptr error;
  QMetaObject::invokeMethod(
      qApp,
      [&] {
        try {
          result = f();
        } catch (...) {
          error = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (error) std::rethrow_exception(error);
  return result;
}
