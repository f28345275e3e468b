/*
 * Keeps a list of the threads that are inside a parse, each at most once. Enter and Leave decide
 * under the lock and throw after releasing it; neither waits for another thread's parse to end.
 */
#include "archetypes/guard/parserguard.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "framework/core/creationlock.h"
#include "platform/process.h"
#include "platform/sysutils.h"

void TParserGuard::Enter() {
  const uint32_t id = GetCurrentThreadId();
  bool nested;
  {
    Ref<IInterface> held = AutoLock(lock_);
    nested = std::find(threads_.begin(), threads_.end(), id) != threads_.end();
    if (!nested) threads_.push_back(id);
  }
  if (nested) throw Exception("Parsing recursion is not allowed");
}

void TParserGuard::Leave() {
  const uint32_t id = GetCurrentThreadId();
  bool listed;
  {
    Ref<IInterface> held = AutoLock(lock_);
    auto it = std::find(threads_.begin(), threads_.end(), id);
    listed = it != threads_.end();
    if (listed) threads_.erase(it);
  }
  if (!listed) throw Exception("You do not have a lock on Parser!");
}

namespace {
constinit TebCreationLock gGuardLock;
// Holds one reference for the life of the process.
std::atomic<IParserGuard*> gGuard{nullptr};
}  // namespace

Ref<IParserGuard> GetParserGuard() {
  if (!gGuard.load(std::memory_order_acquire)) {
    std::lock_guard<TebCreationLock> hold(gGuardLock);
    // A thread that waited for the lock may find the guard already made; without this second look
    // it would make another, and two threads' callers would hold different lists.
    if (!gGuard.load(std::memory_order_relaxed)) {
      Ref<IParserGuard> made(new TParserGuard);
      made->_AddRef();
      gGuard.store(made.get(), std::memory_order_release);
    }
  }
  return Ref<IParserGuard>(gGuard.load(std::memory_order_acquire));
}
