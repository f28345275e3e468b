#include "platform/kernel.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#include "platform/nodestructor.h"

// Every object has its own lock, so threads on objects of their own never
// meet. A wait locks all of its objects (in address order, so that two
// waits cannot deadlock), takes them if it can and otherwise leaves a
// waiter on each; a wait-all thus sees and takes several objects in one
// step. A signal locks its object together with every object that shares a
// waiter with it and hands the object straight to the waiters it satisfies,
// so a waiter never has to look again (no lost or stolen wake-ups, no
// polling). Handles live in a table split into shards by handle value;
// names have one lock of their own.

namespace {

enum class Kind { Event, Semaphore, Mutex, Thread };

struct Object;
using ObjectRef = std::shared_ptr<Object>;

// The calling thread as a mutex owner. Its end abandons what it still owns.
// owned changes on the thread itself, or for it by a signaller while it
// waits (the wait orders the two).
struct ThreadRecord {
  std::vector<ObjectRef> owned;
  ~ThreadRecord();
};

// done and result are set while every one of the waiter's objects is locked
// and lock is held; the waiter reads them under either.
struct Waiter {
  Object* objects[MAXIMUM_WAIT_OBJECTS];  // in the caller's order; kept alive by the caller
  size_t count = 0;
  Object** begin() { return objects; }
  Object** end() { return objects + count; }
  const Object* const* begin() const { return objects; }
  const Object* const* end() const { return objects + count; }
  bool all = false;
  ThreadRecord* self = nullptr;
  bool done = false;
  int32_t result = WAIT_FAILED;
  std::mutex lock;
  std::condition_variable cv;
};

struct Object : std::enable_shared_from_this<Object> {
  explicit Object(Kind k) : kind(k) {}
  const Kind kind;
  std::string name;
  size_t handles = 0;  // named objects only, under the names lock
  std::mutex lock;     // guards everything below
  bool manualReset = false;  // event
  bool signalled = false;    // event, thread
  int32_t count = 0;         // semaphore
  int32_t maximum = 0;
  ThreadRecord* owner = nullptr;  // mutex
  uint32_t recursion = 0;
  bool abandoned = false;
  std::vector<Waiter*> waiters;  // oldest first
};

constexpr size_t kShards = 64;

struct alignas(64) Shard {
  std::mutex lock;
  std::unordered_map<THandle, ObjectRef> handles;
};

struct Kernel {
  Shard shards[kShards];
  std::mutex namesLock;
  std::unordered_map<std::string, Object*> names;  // entries go with the object's last handle
  std::atomic<THandle> next{4};                    // never reused, never 0
};

// Never destroyed: threads may still wait or end while the process exits.
Kernel& K() {
  static TNoDestructor<Kernel> k;
  return *k;
}

Shard& ShardOf(THandle h) { return K().shards[(h / 4) % kShards]; }

thread_local uint32_t tLastError = 0;

ThreadRecord& Self() {
  thread_local ThreadRecord r;
  return r;
}

// References to the objects of one wait; only as many are made and
// released as the wait has objects.
class TKeptObjects {
 public:
  TKeptObjects() = default;
  ~TKeptObjects() {
    for (size_t i = 0; i < n_; ++i) At(i).~ObjectRef();
  }
  TKeptObjects(const TKeptObjects&) = delete;
  TKeptObjects& operator=(const TKeptObjects&) = delete;
  void Add(const ObjectRef& o) { new (&storage_[n_++]) ObjectRef(o); }

 private:
  struct alignas(ObjectRef) Slot {
    unsigned char bytes[sizeof(ObjectRef)];
  };
  ObjectRef& At(size_t i) { return *std::launder(reinterpret_cast<ObjectRef*>(&storage_[i])); }
  Slot storage_[MAXIMUM_WAIT_OBJECTS];
  size_t n_ = 0;
};

// The objects of one wait, locked in address order, each once; unlocked on
// leaving. The caller keeps the objects alive.
class TWaitLocks {
 public:
  explicit TWaitLocks(Waiter& w) : n_(w.count) {
    std::copy(w.begin(), w.end(), held_);
    if (n_ > 1) {
      std::sort(held_, held_ + n_);
      n_ = static_cast<size_t>(std::unique(held_, held_ + n_) - held_);
    }
    Lock();
  }
  ~TWaitLocks() { Unlock(); }
  TWaitLocks(const TWaitLocks&) = delete;
  TWaitLocks& operator=(const TWaitLocks&) = delete;
  void Lock() {
    for (size_t i = 0; i < n_; ++i) held_[i]->lock.lock();
    locked_ = true;
  }
  void Unlock() {
    if (!locked_) return;
    for (size_t i = n_; i-- > 0;) held_[i]->lock.unlock();
    locked_ = false;
  }

 private:
  Object* held_[MAXIMUM_WAIT_OBJECTS];
  size_t n_;
  bool locked_ = false;
};

// A signalled object locked with every object that shares a waiter with it,
// which the waiters it satisfies take with it. Usually that is the object
// alone (the caller keeps it alive); otherwise the object is let go and the
// whole set, held alive here, locked in address order, until the set held
// covers what the object's waiters need.
class TSignalLocks {
 public:
  explicit TSignalLocks(Object& o) {
    o.lock.lock();
    if (Alone(o)) {
      one_ = &o;
      return;
    }
    std::vector<ObjectRef> want = SignalSet(o);
    o.lock.unlock();
    for (;;) {
      for (const ObjectRef& held : want) held->lock.lock();
      many_ = std::move(want);
      std::vector<ObjectRef> need = SignalSet(o);
      if (std::includes(many_.begin(), many_.end(), need.begin(), need.end())) return;
      want.clear();
      std::set_union(many_.begin(), many_.end(), need.begin(), need.end(), std::back_inserter(want));
      Unlock();
    }
  }
  ~TSignalLocks() { Unlock(); }
  TSignalLocks(const TSignalLocks&) = delete;
  TSignalLocks& operator=(const TSignalLocks&) = delete;

 private:
  // Under o's lock: whether every waiter on o waits for o alone.
  static bool Alone(const Object& o) {
    for (const Waiter* w : o.waiters)
      for (const Object* other : *w)
        if (other != &o) return false;
    return true;
  }
  // Under o's lock: o and every object that shares a waiter with it, sorted.
  static std::vector<ObjectRef> SignalSet(Object& o) {
    std::vector<ObjectRef> set{o.shared_from_this()};
    for (Waiter* w : o.waiters)
      for (Object* other : *w)
        if (other != &o) set.push_back(other->shared_from_this());
    std::sort(set.begin(), set.end());
    set.erase(std::unique(set.begin(), set.end()), set.end());
    return set;
  }
  void Unlock() {
    if (one_) one_->lock.unlock();
    one_ = nullptr;
    for (auto it = many_.rbegin(); it != many_.rend(); ++it) (*it)->lock.unlock();
    many_.clear();
  }

  Object* one_ = nullptr;
  std::vector<ObjectRef> many_;
};

bool Ready(const Object& o, const ThreadRecord* who) {
  switch (o.kind) {
    case Kind::Event:
    case Kind::Thread:
      return o.signalled;
    case Kind::Semaphore:
      return o.count > 0;
    case Kind::Mutex:
      return o.owner == nullptr || o.owner == who;
  }
  return false;
}

// Takes a ready object for `who`; true when it was an abandoned mutex.
bool Take(Object& o, ThreadRecord* who) {
  assert(Ready(o, who));
  switch (o.kind) {
    case Kind::Event:
      if (!o.manualReset) o.signalled = false;
      return false;
    case Kind::Thread:
      return false;
    case Kind::Semaphore:
      --o.count;
      return false;
    case Kind::Mutex: {
      if (o.owner == who) {
        ++o.recursion;
        return false;
      }
      o.owner = who;
      o.recursion = 1;
      who->owned.push_back(o.shared_from_this());
      const bool wasAbandoned = o.abandoned;
      o.abandoned = false;
      return wasAbandoned;
    }
  }
  return false;
}

// Every object of w locked.
bool TrySatisfy(Waiter& w) {
  if (w.all) {
    for (const Object* o : w)
      if (!Ready(*o, w.self)) return false;
    int32_t abandonedAt = -1;
    for (size_t i = 0; i < w.count; ++i)
      if (Take(*w.objects[i], w.self) && abandonedAt < 0) abandonedAt = static_cast<int32_t>(i);
    w.result = abandonedAt >= 0 ? WAIT_ABANDONED_0 + abandonedAt : WAIT_OBJECT_0;
    return true;
  }
  for (size_t i = 0; i < w.count; ++i) {
    if (!Ready(*w.objects[i], w.self)) continue;
    const int32_t base = Take(*w.objects[i], w.self) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
    w.result = base + static_cast<int32_t>(i);
    return true;
  }
  return false;
}

// Every object of w locked.
void Detach(Waiter& w) {
  for (Object* o : w) {
    auto& ws = o->waiters;
    ws.erase(std::remove(ws.begin(), ws.end(), &w), ws.end());
  }
}

// After o may have become ready, with TSignalLocks held: hands it
// to the waiters it now satisfies, oldest first.
void WakeWaiters(Object& o) {
  size_t i = 0;
  while (i < o.waiters.size()) {
    Waiter* w = o.waiters[i];
    if (!TrySatisfy(*w)) {
      ++i;
      continue;
    }
    Detach(*w);  // removes w from o.waiters too: i now names the next one
    // Notified under the waiter's lock: once it is let go, w may be gone.
    std::lock_guard<std::mutex> g(w->lock);
    w->done = true;
    w->cv.notify_one();
  }
}

void Abandon(ThreadRecord& r) {
  std::vector<ObjectRef> mine;
  mine.swap(r.owned);
  for (const ObjectRef& o : mine) {
    const TSignalLocks locks(*o);
    o->owner = nullptr;
    o->recursion = 0;
    o->abandoned = true;
    WakeWaiters(*o);
  }
}

ThreadRecord::~ThreadRecord() { Abandon(*this); }

// The object behind an open handle of that kind; else empty with
// ERROR_INVALID_HANDLE.
ObjectRef Find(THandle h, Kind kind) {
  Shard& shard = ShardOf(h);
  std::lock_guard<std::mutex> g(shard.lock);
  auto it = shard.handles.find(h);
  if (it == shard.handles.end() || it->second->kind != kind) {
    tLastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  return it->second;
}

// A named object's handles are counted under the names lock.
THandle NewHandle(Object& o) {
  const THandle h = K().next.fetch_add(4, std::memory_order_relaxed);
  Shard& shard = ShardOf(h);
  std::lock_guard<std::mutex> g(shard.lock);
  shard.handles.emplace(h, o.shared_from_this());
  ++o.handles;
  return h;
}

// Creates an object of that kind, or opens the one of that name.
template <class Init>
THandle Create(Kind kind, const std::string& name, Init init) {
  auto o = std::make_shared<Object>(kind);
  init(*o);
  if (name.empty()) {
    tLastError = ERROR_SUCCESS;
    return NewHandle(*o);
  }
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.namesLock);
  auto it = k.names.find(name);
  if (it != k.names.end()) {
    if (it->second->kind != kind) {
      tLastError = ERROR_INVALID_HANDLE;
      return 0;
    }
    const THandle h = NewHandle(*it->second);
    tLastError = ERROR_ALREADY_EXISTS;
    return h;
  }
  o->name = name;
  k.names.emplace(name, o.get());
  const THandle h = NewHandle(*o);
  tLastError = ERROR_SUCCESS;
  return h;
}

THandle Open(Kind kind, const std::string& name) {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.namesLock);
  auto it = name.empty() ? k.names.end() : k.names.find(name);
  if (it == k.names.end()) {
    tLastError = ERROR_FILE_NOT_FOUND;
    return 0;
  }
  if (it->second->kind != kind) {
    tLastError = ERROR_INVALID_HANDLE;
    return 0;
  }
  return NewHandle(*it->second);
}

}  // namespace

uint32_t GetLastError() { return tLastError; }

void SetLastError(uint32_t error) { tLastError = error; }

std::string OSErrorMessage(uint32_t error) {
  switch (error) {
    case ERROR_SUCCESS:
      return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case ERROR_INVALID_HANDLE:
      return "The handle is invalid.";
    case ERROR_INVALID_PARAMETER:
      return "The parameter is incorrect.";
    case ERROR_ALREADY_EXISTS:
      return "Cannot create a file when that file already exists.";
    case ERROR_NOT_OWNER:
      return "Attempt to release mutex not owned by caller.";
    case ERROR_TOO_MANY_POSTS:
      return "Too many posts were made to a semaphore.";
  }
  return "Unknown error " + IntToStr(error) + ".";
}

void RaiseLastOSError() { RaiseLastOSError(GetLastError()); }

void RaiseLastOSError(uint32_t error) {
  if (error == ERROR_SUCCESS) throw EOSError("A call to an OS function failed", error);
  throw EOSError("System Error. Code: " + IntToStr(error) + ". " + OSErrorMessage(error), error);
}

THandle CreateEvent(bool manualReset, bool initialState, const std::string& name) {
  return Create(Kind::Event, name, [&](Object& o) {
    o.manualReset = manualReset;
    o.signalled = initialState;
  });
}

THandle CreateSemaphore(int32_t initialCount, int32_t maximumCount, const std::string& name) {
  if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  return Create(Kind::Semaphore, name, [&](Object& o) {
    o.count = initialCount;
    o.maximum = maximumCount;
  });
}

THandle CreateMutex(bool initialOwner, const std::string& name) {
  ThreadRecord* self = &Self();
  return Create(Kind::Mutex, name, [&](Object& o) {
    if (initialOwner) Take(o, self);  // nobody else knows the object yet
  });
}

THandle OpenEvent(const std::string& name) { return Open(Kind::Event, name); }

THandle OpenSemaphore(const std::string& name) { return Open(Kind::Semaphore, name); }

THandle OpenMutex(const std::string& name) { return Open(Kind::Mutex, name); }

bool SetEvent(THandle event) {
  const ObjectRef o = Find(event, Kind::Event);
  if (!o) return false;
  const TSignalLocks locks(*o);
  o->signalled = true;
  WakeWaiters(*o);
  return true;
}

bool ResetEvent(THandle event) {
  const ObjectRef o = Find(event, Kind::Event);
  if (!o) return false;
  std::lock_guard<std::mutex> g(o->lock);
  o->signalled = false;
  return true;
}

bool ReleaseSemaphore(THandle semaphore, int32_t releaseCount, int32_t* previousCount) {
  const ObjectRef o = Find(semaphore, Kind::Semaphore);
  if (!o) return false;
  if (releaseCount <= 0) {
    tLastError = ERROR_INVALID_PARAMETER;
    return false;
  }
  const TSignalLocks locks(*o);
  if (releaseCount > o->maximum - o->count) {
    tLastError = ERROR_TOO_MANY_POSTS;
    return false;
  }
  if (previousCount) *previousCount = o->count;
  o->count += releaseCount;
  WakeWaiters(*o);
  return true;
}

bool ReleaseMutex(THandle mutex) {
  ThreadRecord* self = &Self();
  const ObjectRef o = Find(mutex, Kind::Mutex);
  if (!o) return false;
  const TSignalLocks locks(*o);
  if (o->owner != self) {
    tLastError = ERROR_NOT_OWNER;
    return false;
  }
  if (--o->recursion > 0) return true;
  o->owner = nullptr;
  auto& owned = self->owned;
  owned.erase(std::find(owned.begin(), owned.end(), o));
  WakeWaiters(*o);
  return true;
}

bool CloseHandle(THandle handle) {
  ObjectRef o;
  {
    Shard& shard = ShardOf(handle);
    std::lock_guard<std::mutex> g(shard.lock);
    auto it = shard.handles.find(handle);
    if (it == shard.handles.end()) {
      tLastError = ERROR_INVALID_HANDLE;
      return false;
    }
    o = std::move(it->second);
    shard.handles.erase(it);
  }
  if (!o->name.empty()) {
    Kernel& k = K();
    std::lock_guard<std::mutex> g(k.namesLock);
    if (--o->handles == 0) k.names.erase(o->name);
  }
  return true;
}

int32_t WaitForSingleObject(THandle handle, uint32_t milliseconds) {
  return WaitForMultipleObjects(1, &handle, false, milliseconds);
}

int32_t WaitForMultipleObjects(size_t count, const THandle* handles, bool waitAll, uint32_t milliseconds) {
  if (count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
    tLastError = ERROR_INVALID_PARAMETER;
    return WAIT_FAILED;
  }
  assert(handles);
  Waiter w;
  w.all = waitAll;
  w.self = &Self();
  TKeptObjects keep;  // the objects outlive a CloseHandle during the wait
  for (size_t i = 0; i < count; ++i) {
    Shard& shard = ShardOf(handles[i]);
    std::lock_guard<std::mutex> g(shard.lock);
    auto it = shard.handles.find(handles[i]);
    if (it == shard.handles.end()) {
      tLastError = ERROR_INVALID_HANDLE;
      return WAIT_FAILED;
    }
    Object* o = it->second.get();
    if (waitAll && std::find(w.begin(), w.end(), o) != w.end()) {
      tLastError = ERROR_INVALID_PARAMETER;
      return WAIT_FAILED;
    }
    keep.Add(it->second);
    w.objects[w.count++] = o;
  }
  TWaitLocks locks(w);
  if (TrySatisfy(w)) return w.result;
  if (milliseconds == 0) return WAIT_TIMEOUT;
  for (Object* o : w)
    if (std::find(o->waiters.begin(), o->waiters.end(), &w) == o->waiters.end()) o->waiters.push_back(&w);
  locks.Unlock();
  {
    std::unique_lock<std::mutex> g(w.lock);
    if (milliseconds == INFINITE) {
      w.cv.wait(g, [&] { return w.done; });
      return w.result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    if (w.cv.wait_until(g, deadline, [&] { return w.done; })) return w.result;
  }
  // Timed out; a signal may still have come before the waiter is taken off.
  locks.Lock();
  if (w.done) return w.result;
  Detach(w);
  return WAIT_TIMEOUT;
}

THandle CreateThreadObject() { return Create(Kind::Thread, "", [](Object&) {}); }

bool SignalThreadEnd(THandle thread) {
  const ObjectRef o = Find(thread, Kind::Thread);
  if (!o) return false;
  const TSignalLocks locks(*o);
  o->signalled = true;
  WakeWaiters(*o);
  return true;
}

void AbandonOwnedMutexes() { Abandon(Self()); }
