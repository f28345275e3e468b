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
// A blocking queued call waits inside Qt, which ThreadSanitizer does not
// see: the call hands over to its caller at its end (HandOver), and the
// caller takes it over (TakeOver) when the call returns and when it frees
// the call's copy of the function, which Qt may do before it returns.
inline void HandOver([[maybe_unused]] void* key) {
#ifdef ZUDAZ_GUITHREAD_TSAN
  __tsan_release(key);
#endif
}
inline void TakeOver([[maybe_unused]] void* key) {
#ifdef ZUDAZ_GUITHREAD_TSAN
  __tsan_acquire(key);
#endif
}
struct TTakeOverOnFree {
  void* key;
  ~TTakeOverOnFree() { TakeOver(key); }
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
      [&, freed = guithread_detail::TTakeOverOnFree{&result}] {
        try {
          result = f();
        } catch (...) {
          error = std::current_exception();
        }
        guithread_detail::HandOver(&result);
      },
      Qt::BlockingQueuedConnection);
  guithread_detail::TakeOver(&result);
  if (error) std::rethrow_exception(error);
  return result;
}
