#include "platform/kernel.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

// One lock guards every object, handle and waiter: a wait-all must see and
// take several objects in one step, and a signal hands the object straight
// to the waiters it satisfies, so a waiter never has to look again (no lost
// or stolen wake-ups, no polling).

namespace {

enum class Kind { Event, Semaphore, Mutex, Thread };

struct Object;

// The calling thread as a mutex owner. Its end abandons what it still owns.
struct ThreadRecord {
  std::vector<std::shared_ptr<Object>> owned;
  ~ThreadRecord();
};

struct Waiter {
  std::vector<Object*> objects;  // in the caller's order; kept alive by the caller
  bool all = false;
  ThreadRecord* self = nullptr;
  bool done = false;
  int32_t result = WAIT_FAILED;
  std::condition_variable cv;
};

struct Object : std::enable_shared_from_this<Object> {
  explicit Object(Kind k) : kind(k) {}
  const Kind kind;
  std::string name;
  size_t handles = 0;
  bool manualReset = false;  // event
  bool signalled = false;    // event, thread
  int32_t count = 0;         // semaphore
  int32_t maximum = 0;
  ThreadRecord* owner = nullptr;  // mutex
  uint32_t recursion = 0;
  bool abandoned = false;
  std::vector<Waiter*> waiters;  // oldest first
};

struct Kernel {
  std::mutex m;
  std::unordered_map<THandle, std::shared_ptr<Object>> handles;
  std::unordered_map<std::string, Object*> names;  // entries go with the object's last handle
  THandle next = 4;                                 // never reused, never 0
};

// Never destroyed: threads may still wait or end while the process exits.
Kernel& K() {
  static Kernel* const k = new Kernel;
  return *k;
}

thread_local uint32_t tLastError = 0;

ThreadRecord& Self() {
  thread_local ThreadRecord r;
  return r;
}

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

bool TrySatisfy(Waiter& w) {
  if (w.all) {
    for (Object* o : w.objects)
      if (!Ready(*o, w.self)) return false;
    int32_t abandonedAt = -1;
    for (size_t i = 0; i < w.objects.size(); ++i)
      if (Take(*w.objects[i], w.self) && abandonedAt < 0) abandonedAt = static_cast<int32_t>(i);
    w.result = abandonedAt >= 0 ? WAIT_ABANDONED_0 + abandonedAt : WAIT_OBJECT_0;
    return true;
  }
  for (size_t i = 0; i < w.objects.size(); ++i) {
    if (!Ready(*w.objects[i], w.self)) continue;
    const int32_t base = Take(*w.objects[i], w.self) ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
    w.result = base + static_cast<int32_t>(i);
    return true;
  }
  return false;
}

void Detach(Waiter& w) {
  for (Object* o : w.objects) {
    auto& ws = o->waiters;
    ws.erase(std::remove(ws.begin(), ws.end(), &w), ws.end());
  }
}

// After o may have become ready: hands it to the waiters it now satisfies,
// oldest first.
void WakeWaiters(Object& o) {
  size_t i = 0;
  while (i < o.waiters.size()) {
    Waiter* w = o.waiters[i];
    if (!TrySatisfy(*w)) {
      ++i;
      continue;
    }
    Detach(*w);  // removes w from o.waiters too: i now names the next one
    w->done = true;
    w->cv.notify_one();
  }
}

ThreadRecord::~ThreadRecord() {
  std::lock_guard<std::mutex> g(K().m);
  std::vector<std::shared_ptr<Object>> mine;
  mine.swap(owned);
  for (const auto& o : mine) {
    o->owner = nullptr;
    o->recursion = 0;
    o->abandoned = true;
    WakeWaiters(*o);
  }
}

// Under the lock. Sets ERROR_INVALID_HANDLE when h is not an open handle of that kind.
Object* Find(THandle h, Kind kind) {
  auto it = K().handles.find(h);
  if (it == K().handles.end() || it->second->kind != kind) {
    tLastError = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  return it->second.get();
}

THandle NewHandle(Object& o) {
  Kernel& k = K();
  const THandle h = k.next;
  k.next += 4;
  k.handles.emplace(h, o.shared_from_this());
  ++o.handles;
  return h;
}

// Creates an object of that kind, or opens the one of that name.
template <class Init>
THandle Create(Kind kind, const std::string& name, Init init) {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.m);
  if (!name.empty()) {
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
  }
  auto o = std::make_shared<Object>(kind);
  init(*o);
  o->name = name;
  if (!name.empty()) k.names.emplace(name, o.get());
  const THandle h = NewHandle(*o);
  tLastError = ERROR_SUCCESS;
  return h;
}

THandle Open(Kind kind, const std::string& name) {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.m);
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
  ThreadRecord* self = &Self();  // made outside the lock: its end takes the lock
  return Create(Kind::Mutex, name, [&](Object& o) {
    if (initialOwner) Take(o, self);
  });
}

THandle OpenEvent(const std::string& name) { return Open(Kind::Event, name); }

THandle OpenSemaphore(const std::string& name) { return Open(Kind::Semaphore, name); }

THandle OpenMutex(const std::string& name) { return Open(Kind::Mutex, name); }

bool SetEvent(THandle event) {
  std::lock_guard<std::mutex> g(K().m);
  Object* o = Find(event, Kind::Event);
  if (!o) return false;
  o->signalled = true;
  WakeWaiters(*o);
  return true;
}

bool ResetEvent(THandle event) {
  std::lock_guard<std::mutex> g(K().m);
  Object* o = Find(event, Kind::Event);
  if (!o) return false;
  o->signalled = false;
  return true;
}

bool ReleaseSemaphore(THandle semaphore, int32_t releaseCount, int32_t* previousCount) {
  std::lock_guard<std::mutex> g(K().m);
  Object* o = Find(semaphore, Kind::Semaphore);
  if (!o) return false;
  if (releaseCount <= 0) {
    tLastError = ERROR_INVALID_PARAMETER;
    return false;
  }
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
  std::lock_guard<std::mutex> g(K().m);
  Object* o = Find(mutex, Kind::Mutex);
  if (!o) return false;
  if (o->owner != self) {
    tLastError = ERROR_NOT_OWNER;
    return false;
  }
  if (--o->recursion > 0) return true;
  o->owner = nullptr;
  auto& owned = self->owned;
  owned.erase(std::find_if(owned.begin(), owned.end(), [&](const auto& p) { return p.get() == o; }));
  WakeWaiters(*o);
  return true;
}

bool CloseHandle(THandle handle) {
  Kernel& k = K();
  std::lock_guard<std::mutex> g(k.m);
  auto it = k.handles.find(handle);
  if (it == k.handles.end()) {
    tLastError = ERROR_INVALID_HANDLE;
    return false;
  }
  const std::shared_ptr<Object> o = std::move(it->second);
  k.handles.erase(it);
  if (--o->handles == 0 && !o->name.empty()) k.names.erase(o->name);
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
  Kernel& k = K();
  std::unique_lock<std::mutex> g(k.m);
  std::vector<std::shared_ptr<Object>> keep;  // the objects outlive a CloseHandle during the wait
  keep.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    auto it = k.handles.find(handles[i]);
    if (it == k.handles.end()) {
      tLastError = ERROR_INVALID_HANDLE;
      return WAIT_FAILED;
    }
    Object* o = it->second.get();
    if (waitAll && std::find(w.objects.begin(), w.objects.end(), o) != w.objects.end()) {
      tLastError = ERROR_INVALID_PARAMETER;
      return WAIT_FAILED;
    }
    keep.push_back(it->second);
    w.objects.push_back(o);
  }
  if (TrySatisfy(w)) return w.result;
  if (milliseconds == 0) return WAIT_TIMEOUT;
  for (Object* o : w.objects)
    if (std::find(o->waiters.begin(), o->waiters.end(), &w) == o->waiters.end()) o->waiters.push_back(&w);
  if (milliseconds == INFINITE) {
    w.cv.wait(g, [&] { return w.done; });
    return w.result;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  if (!w.cv.wait_until(g, deadline, [&] { return w.done; })) {
    Detach(w);
    return WAIT_TIMEOUT;
  }
  return w.result;
}

THandle CreateThreadObject() { return Create(Kind::Thread, "", [](Object&) {}); }

bool SignalThreadEnd(THandle thread) {
  std::lock_guard<std::mutex> g(K().m);
  Object* o = Find(thread, Kind::Thread);
  if (!o) return false;
  o->signalled = true;
  WakeWaiters(*o);
  return true;
}
