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

#if defined(__SANITIZE_THREAD__)
#define ZUDAZ_GUITHREAD_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZUDAZ_GUITHREAD_TSAN 1
#endif
#endif
#ifdef ZUDAZ_GUITHREAD_TSAN
#include <sanitizer/tsan_interface.h>
#endif

namespace guithread_detail {
// A blocking queued call hands over through Qt's event queue and semaphore,
// which ThreadSanitizer does not see; the hand-overs are stated to it on one
// key. The caller's copy of the call into Qt's slot object (the last member
// copied states it) happens before the call runs; the call's end happens
// before the caller reads the answer and before the slot object is freed,
// on whichever thread Qt frees it. A lambda queued without waiting takes
// THandOverMarks as its last capture and calls TakeOver() first.
inline void* HandOverKey() {
  static char key;
  return &key;
}
inline void HandOver() {
#ifdef ZUDAZ_GUITHREAD_TSAN
  __tsan_release(HandOverKey());
#endif
}
inline void TakeOver() {
#ifdef ZUDAZ_GUITHREAD_TSAN
  __tsan_acquire(HandOverKey());
#endif
}
struct THandOverMarks {
  THandOverMarks() = default;
  THandOverMarks(const THandOverMarks&) { HandOver(); }
  THandOverMarks(THandOverMarks&&) noexcept { HandOver(); }
  THandOverMarks& operator=(const THandOverMarks&) = delete;
  ~THandOverMarks() { TakeOver(); }
};
}  // namespace guithread_detail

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
      // The marks come last: copied after the captures before them.
      [&result, &error, &f, marks = guithread_detail::THandOverMarks{}] {
        guithread_detail::TakeOver();
        try {
          result = f();
        } catch (...) {
          error = std::current_exception();
        }
        guithread_detail::HandOver();
      },
      Qt::BlockingQueuedConnection);
  guithread_detail::TakeOver();
  if (error) std::rethrow_exception(error);
  return result;
}
