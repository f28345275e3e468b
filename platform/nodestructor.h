#pragma once
// The one lifetime of process-wide objects (registries, hooks, their
// locks): made on first use, never destroyed. Threads that outlive the
// main function (pool workers, the log writer, a crashing thread) may still
// use them while the process ends; an ordinary static would already be
// gone. What must be stopped at the end is stopped by a shutdown routine,
// not by a destructor.
//
//   std::mutex& HookLock() {
//     static TNoDestructor<std::mutex> lock;
//     return *lock;
//   }
#include <new>
#include <utility>

template <class T>
class TNoDestructor {
 public:
  template <class... Args>
  explicit TNoDestructor(Args&&... args) {
    new (storage_) T(std::forward<Args>(args)...);
  }
  // T's destructor never runs.
  ~TNoDestructor() = default;
  TNoDestructor(const TNoDestructor&) = delete;
  TNoDestructor& operator=(const TNoDestructor&) = delete;

  T& operator*() { return *get(); }
  T* operator->() { return get(); }
  T* get() { return std::launder(reinterpret_cast<T*>(storage_)); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
};
