/*
 * Checks the handle-based events, semaphores and mutexes, above all what a wait takes and what it
 * leaves. Most tests bring objects into a known state, wait, and then probe each object with a
 * zero timeout to see whether it was consumed. Mutexes belong to threads, so whatever needs
 * another owner runs on a thread of its own. Tests with parked waiters use events, counters and
 * deadlines to order the steps, and join their threads before reading plain results. Failures are
 * told apart by the last error, which is kept per thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "platform/kernel.h"
#include "platform/syncobjs.h"

namespace {

// Generous: only a broken wake-up reaches it.
constexpr uint32_t kLong = 10000;

enum class MutexState { Free, Abandoned, HeldByOther };

// A mutex in the wanted state. HeldByOther keeps an owner thread alive
// until the fixture goes.
class MutexFixture {
 public:
  // The mutex starts free. The two other states need a second thread, since a mutex taken by the
  // test's own thread could be taken again by it.
  explicit MutexFixture(MutexState state) : mutex_(CreateMutex(false, "")) {
    if (state == MutexState::Abandoned) {
      // The thread ends while it owns the mutex, which makes it abandoned. The join ensures that
      // this has happened before a test waits on it.
      std::thread([m = mutex_] { EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0); }).join();
    } else if (state == MutexState::HeldByOther) {
      held_ = CreateEvent(true, false, "");
      done_ = CreateEvent(true, false, "");
      owner_ = std::thread([this] {
        EXPECT_EQ(WaitForSingleObject(mutex_, 0), WAIT_OBJECT_0);
        SetEvent(held_);
        // The owner stays alive until the destructor signals, because its end would turn the mutex
        // from held into abandoned. It also has to release the mutex itself, as other threads
        // cannot.
        WaitForSingleObject(done_, INFINITE);
        ReleaseMutex(mutex_);
      });
      // Returns to the test only after the owner has reported that it holds the mutex.
      EXPECT_EQ(WaitForSingleObject(held_, kLong), WAIT_OBJECT_0);
    }
  }
  ~MutexFixture() {
    if (owner_.joinable()) {
      // The order matters: the owner still uses done_ and the mutex after this signal, so it must
      // be joined before their handles are closed.
      SetEvent(done_);
      owner_.join();
      CloseHandle(held_);
      CloseHandle(done_);
    }
    CloseHandle(mutex_);
  }
  THandle Handle() const { return mutex_; }

 private:
  THandle mutex_;
  THandle held_ = 0, done_ = 0;
  std::thread owner_;
};

// The count, read by one release and one take (the maximum must leave room).
int32_t SemaphoreCount(THandle s) {
  int32_t previous = -1;
  if (!ReleaseSemaphore(s, 1, &previous)) return -1;
  WaitForSingleObject(s, 0);
  return previous;
}

}  // namespace

// Objects in the wait: 0 an event, 1 a semaphore, 2 a mutex, and with
// badHandle a closed handle at 3. Each row runs for both event kinds.
TEST(Kernel, MultiWaitTable) {
  // A row gives the state of the objects before the wait, the expected result, and which objects
  // the wait must have consumed. A wait that times out or fails must have consumed none.
  struct Case {
    const char* what;
    bool all;
    bool eventSet;
    int32_t semaphoreCount;
    MutexState mutex;
    bool badHandle;
    int32_t expected;
    bool eventTaken;      // an auto-reset event is left unsignalled
    bool semaphoreTaken;  // one count gone
    bool mutexOwned;      // the waiting thread owns the mutex afterwards
  };
  const Case cases[] = {
      {"any: the event", false, true, 0, MutexState::HeldByOther, false, WAIT_OBJECT_0, true, false, false},
      {"any: lowest index wins", false, true, 1, MutexState::Free, false, WAIT_OBJECT_0, true, false, false},
      {"any: the semaphore", false, false, 2, MutexState::HeldByOther, false, WAIT_OBJECT_0 + 1, false, true, false},
      {"any: a free mutex", false, false, 0, MutexState::Free, false, WAIT_OBJECT_0 + 2, false, false, true},
      {"any: an abandoned mutex", false, false, 0, MutexState::Abandoned, false, WAIT_ABANDONED_0 + 2, false, false,
       true},
      {"any: nothing ready", false, false, 0, MutexState::HeldByOther, false, WAIT_TIMEOUT, false, false, false},
      {"any: a bad handle fails though the event is set", false, true, 1, MutexState::Free, true, WAIT_FAILED, false,
       false, false},
      {"all: everything ready", true, true, 1, MutexState::Free, false, WAIT_OBJECT_0, true, true, true},
      {"all: with an abandoned mutex", true, true, 1, MutexState::Abandoned, false, WAIT_ABANDONED_0 + 2, true, true,
       true},
      {"all: mutex held elsewhere takes nothing", true, true, 1, MutexState::HeldByOther, false, WAIT_TIMEOUT, false,
       false, false},
      {"all: event not set takes nothing", true, false, 1, MutexState::Free, false, WAIT_TIMEOUT, false, false, false},
      {"all: semaphore empty takes nothing", true, true, 0, MutexState::Abandoned, false, WAIT_TIMEOUT, false, false,
       false},
      {"all: a bad handle fails", true, true, 1, MutexState::Free, true, WAIT_FAILED, false, false, false},
  };
  for (const Case& c : cases) {
    for (bool manual : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (manual ? " (manual reset)" : " (auto reset)"));
      MutexFixture mutex(c.mutex);
      // The maximum of 5 is above the counts in the table, so SemaphoreCount has room for its
      // extra unit.
      std::vector<THandle> handles = {CreateEvent(manual, c.eventSet, ""), CreateSemaphore(c.semaphoreCount, 5, ""),
                                      mutex.Handle()};
      if (c.badHandle) {
        // A handle made and closed at once is one that certainly no longer names an object.
        const THandle closed = CreateEvent(true, true, "");
        CloseHandle(closed);
        handles.push_back(closed);
      }
      // Cleared first, so that an error left by an earlier call cannot be mistaken for one of this
      // wait.
      SetLastError(0);
      EXPECT_EQ(WaitForMultipleObjects(handles.size(), handles.data(), c.all, 20), c.expected);
      EXPECT_EQ(GetLastError(), c.badHandle ? ERROR_INVALID_HANDLE : ERROR_SUCCESS);

      // A manual-reset event stays set whatever the wait did, while an auto-reset one is left set
      // only if the wait did not take it. In the first row it is gone for auto reset and still
      // there for manual reset.
      const bool eventLeft = c.eventSet && (manual || !c.eventTaken);
      EXPECT_EQ(WaitForSingleObject(handles[0], 0), eventLeft ? WAIT_OBJECT_0 : WAIT_TIMEOUT);
      EXPECT_EQ(SemaphoreCount(handles[1]), c.semaphoreCount - (c.semaphoreTaken ? 1 : 0));
      // Releasing succeeds only for the owner, so it tells whether the wait gave this thread the
      // mutex, and it also frees it again.
      EXPECT_EQ(ReleaseMutex(handles[2]), c.mutexOwned);
      if (!c.mutexOwned) {
        EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
      }
      // The mutex handle is not closed here because the fixture owns it.
      CloseHandle(handles[0]);
      CloseHandle(handles[1]);
    }
  }
}

// A wait-all parked on an auto-reset event and an empty semaphore leaves the
// event to others; it takes both only once both are there.
TEST(Kernel, WaitAllTakesNothingUntilEveryObjectIsReady) {
  // The event resets itself when taken and the semaphore starts empty, so a wait-all that grabbed
  // objects one by one would swallow the event early.
  const THandle both[] = {CreateEvent(false, false, ""), CreateSemaphore(0, 1, "")};
  int32_t result = -2;
  std::thread waiter([&] { result = WaitForMultipleObjects(2, both, true, kLong); });
  // The outcome does not depend on it, but the grace lets the waiter park
  // so that the hand-over path runs.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  SetEvent(both[0]);
  EXPECT_EQ(WaitForSingleObject(both[0], 0), WAIT_OBJECT_0);  // still there for someone else
  // The event is set again because the check above consumed it. With the semaphore's unit the
  // waiter now finds both.
  SetEvent(both[0]);
  ASSERT_TRUE(ReleaseSemaphore(both[1], 1, nullptr));
  waiter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0);
  // Both objects are empty afterwards, which shows that the waiter took the event and the unit
  // together.
  EXPECT_EQ(WaitForSingleObject(both[0], 0), WAIT_TIMEOUT);
  EXPECT_EQ(SemaphoreCount(both[1]), 0);
  CloseHandle(both[0]);
  CloseHandle(both[1]);
}

TEST(Kernel, WaitersAreHandedWhatWasSignalled) {
  // A set-then-reset manual event and a TEvent's handle release waiters of
  // multi-waits; one auto-reset set and one semaphore count release one each.
  THandle manual = CreateEvent(true, false, "");
  THandle autoReset = CreateEvent(false, false, "");
  THandle semaphore = CreateSemaphore(0, 10, "");
  TEvent wrapped(false, false);
  const THandle other = CreateEvent(true, false, "");
  // Of three waiters per round, the signal must release exactly the given number. Two semaphore
  // units release two, while an auto-reset event releases one.
  struct Round {
    THandle target;
    std::function<void()> signal;
    int woken;
  };
  const Round rounds[] = {
      {manual,
       [&] {
         SetEvent(manual);
         ResetEvent(manual);
       },
       3},
      {autoReset, [&] { SetEvent(autoReset); }, 1},
      {semaphore, [&] { ReleaseSemaphore(semaphore, 2, nullptr); }, 2},
      {wrapped.Handle(), [&] { wrapped.SetEvent(); }, 1},
  };
  for (const Round& r : rounds) {
    std::atomic<int> woken{0}, arrived{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
      waiters.emplace_back([&] {
        // The target is second, so a result of WAIT_OBJECT_0 + 1 means it released the waiter,
        // while index 0 means that the waiter was sent home.
        const THandle pair[] = {other, r.target};
        ++arrived;
        if (WaitForMultipleObjects(2, pair, false, kLong) == WAIT_OBJECT_0 + 1) ++woken;
      });
    // Only the pulse needs the waiters parked; the grace covers their last
    // few instructions before the wait.
    while (arrived < 3) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // The manual event is set and reset at once, so a thread that is not yet waiting would miss
    // it.
    r.signal();
    // The expected wake-ups are awaited before the other event is set. With both signalled, the
    // lower index would win and the waiter would not be counted. The deadline turns a lost wake-up
    // into a failed check instead of a hang.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLong);
    while (woken < r.woken && std::chrono::steady_clock::now() < bound) std::this_thread::yield();
    SetEvent(other);  // sends the rest home
    for (auto& t : waiters) t.join();
    // This event is manual reset and would otherwise send the waiters of the next round home at
    // once.
    ResetEvent(other);
    // Checked after the joins, when the count is final, so a waiter too many would show as well.
    EXPECT_EQ(woken, r.woken);
  }
  for (THandle h : {manual, autoReset, semaphore, other}) CloseHandle(h);
}

TEST(Kernel, NamedObjectsAreOneObjectPerName) {
  // Events and semaphores go through the same steps; a kind supplies how to create, open and
  // signal its object.
  struct Kind {
    const char* what;
    std::function<THandle(const std::string&)> create, open;
    std::function<void(THandle)> signal;
  };
  const Kind kinds[] = {
      {"event", [](const std::string& n) { return CreateEvent(false, false, n); }, OpenEvent,
       [](THandle h) { SetEvent(h); }},
      {"semaphore", [](const std::string& n) { return CreateSemaphore(0, 1, n); }, OpenSemaphore,
       [](THandle h) { ReleaseSemaphore(h, 1, nullptr); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.what);
    const std::string name = std::string("Named-") + k.what;
    const THandle first = k.create(name);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    const THandle second = k.create(name);
    // Creating under a name in use still succeeds. The last error is what tells the caller that
    // the object was already there.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    const THandle opened = k.open(name);
    ASSERT_NE(second, 0u);
    ASSERT_NE(opened, 0u);
    // The handles differ although they stand for one object, so each has to be closed separately.
    EXPECT_TRUE(second != first && opened != first && opened != second);
    // One signal through one handle is taken once, through any of them.
    k.signal(first);
    EXPECT_EQ(WaitForSingleObject(opened, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
    k.signal(second);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    // The name belongs to this kind.
    EXPECT_EQ(CreateMutex(false, name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(OpenMutex(name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // The name goes with the last handle.
    CloseHandle(first);
    CloseHandle(second);
    CloseHandle(opened);
    // Closing the first handle alone would not free the name; after the third one there is nothing
    // left to open.
    EXPECT_EQ(k.open(name), 0u);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  }
  // An empty name makes an unnamed object, so there is nothing to open by it.
  EXPECT_EQ(OpenEvent(""), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(OpenMutex("never made"), 0u);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // A named mutex opened elsewhere is the same owner-tracked object.
  const THandle m = CreateMutex(true, "Named-mutex");
  // The attempt needs another thread, because the creator already owns the mutex and would simply
  // get it a second time.
  std::thread([] {
    const THandle o = OpenMutex("Named-mutex");
    EXPECT_EQ(WaitForSingleObject(o, 0), WAIT_TIMEOUT);
    CloseHandle(o);
  }).join();
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
}

TEST(Kernel, SemaphoreCountsAndReportsThePreviousCount) {
  struct Step {
    int32_t release;
    bool ok;
    int32_t previous;  // -1: left unset
    uint32_t error;
  };
  // The count starts at 1 of 3. Adding 1 gives 2; adding 2 would give 4, so it is refused as a
  // whole and the count stays 2. Adding 1 reaches 3, after which even 1 is too many. Releases of 0
  // or -1 are refused as invalid, whatever the count is.
  const THandle s = CreateSemaphore(1, 3, "");
  for (const Step& st : {Step{1, true, 1, 0}, Step{2, false, -1, ERROR_TOO_MANY_POSTS}, Step{1, true, 2, 0},
                         Step{1, false, -1, ERROR_TOO_MANY_POSTS}, Step{0, false, -1, ERROR_INVALID_PARAMETER},
                         Step{-1, false, -1, ERROR_INVALID_PARAMETER}}) {
    SCOPED_TRACE(st.release);
    SetLastError(0);
    int32_t previous = -1;
    EXPECT_EQ(ReleaseSemaphore(s, st.release, &previous), st.ok);
    EXPECT_EQ(previous, st.previous);
    EXPECT_EQ(GetLastError(), st.error);
  }
  // Three takes succeed, which proves that the refused releases added nothing.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_TIMEOUT);
  CloseHandle(s);

  struct Bad {
    int32_t initial, maximum;
  };
  // The bad pairs are a negative start, a start above the maximum, and a maximum of zero.
  for (const Bad& b : {Bad{-1, 3}, Bad{4, 3}, Bad{0, 0}}) {
    EXPECT_EQ(CreateSemaphore(b.initial, b.maximum, ""), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
}

TEST(Kernel, MutexRecursionAndAbandonment) {
  const THandle m = CreateMutex(false, "");
  // Tries the mutex on a new thread and releases it if taken, so the probe leaves it free. The
  // join comes before the return, so r is complete by then.
  auto otherGetsIt = [m] {
    int32_t r = 0;
    std::thread([&] {
      r = WaitForSingleObject(m, 0);
      if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED_0) ReleaseMutex(m);
    }).join();
    return r;
  };
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // the owner again
  EXPECT_EQ(otherGetsIt(), WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(otherGetsIt(), WAIT_TIMEOUT);  // one level still held
  EXPECT_TRUE(ReleaseMutex(m));
  // Two takes need two releases, and a third one finds no owner.
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
  EXPECT_EQ(otherGetsIt(), WAIT_OBJECT_0);

  // An owner that ends while this thread waits hands it over abandoned,
  // with every level it held dropped; the next taker sees it sound.
  const THandle go = CreateEvent(true, false, "");
  const THandle held = CreateEvent(true, false, "");
  std::thread owner([&] {
    // Taken twice on purpose, so that the owner ends with two levels held.
    WaitForSingleObject(m, 0);
    WaitForSingleObject(m, 0);
    SetEvent(held);
    WaitForSingleObject(go, INFINITE);
  });
  ASSERT_EQ(WaitForSingleObject(held, kLong), WAIT_OBJECT_0);
  EXPECT_FALSE(ReleaseMutex(m));  // not this thread's
  SetEvent(go);
  // The result reports the abandonment, yet this thread owns the mutex now, just as after an
  // ordinary wait.
  EXPECT_EQ(WaitForSingleObject(m, kLong), WAIT_ABANDONED_0);
  owner.join();
  // One release is enough: the new owner starts with its own single level and does not inherit the
  // two of the ended thread.
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_FALSE(ReleaseMutex(m));
  EXPECT_EQ(otherGetsIt(), WAIT_OBJECT_0);

  // Created owned: others wait until the creator releases it.
  const THandle owned = CreateMutex(true, "");
  int32_t r = 0;
  std::thread([&] { r = WaitForSingleObject(owned, 0); }).join();
  EXPECT_EQ(r, WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(owned));
  for (THandle h : {m, go, held, owned}) CloseHandle(h);
}

// Threads take one mutex and one semaphore in a single wait-all each time:
// a broken hand-over loses counts or lets two threads in at once.
TEST(Kernel, ContendedWaitAllKeepsExclusion) {
  // The semaphore holds 2 units, so two threads could pass it together; it is the mutex that has
  // to keep them apart.
  const THandle both[] = {CreateMutex(false, ""), CreateSemaphore(2, 3, "")};
  // These are plain variables guarded by the mutex alone, so a thread may touch them only between
  // its wait and its ReleaseMutex.
  int inside = 0, most = 0;
  long total = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(WaitForMultipleObjects(2, both, true, kLong), WAIT_OBJECT_0);
        // Counts this thread in and keeps the highest number seen at once, which stays 1 as long
        // as exclusion holds.
        most = std::max(most, ++inside);
        ++total;
        --inside;
        ReleaseSemaphore(both[1], 1, nullptr);
        ReleaseMutex(both[0]);
      }
    });
  for (auto& w : workers) w.join();
  // Four threads with 2000 rounds each give 8000; a lost update or a timed-out wait would make it
  // less.
  EXPECT_EQ(total, 8000);
  EXPECT_EQ(most, 1);
  EXPECT_EQ(SemaphoreCount(both[1]), 2);
  CloseHandle(both[0]);
  CloseHandle(both[1]);
}

// Waits that share objects, listed in different orders, while other threads
// signal them: every unit released is taken exactly once, and no two waits
// lock each other out.
TEST(Kernel, OverlappingWaitsShareOutEveryUnitOnce) {
  // The maximum of 1048576 is far above the 6000 units released to each semaphore, so no release
  // can fail for lack of room.
  const THandle a = CreateSemaphore(0, 1 << 20, ""), b = CreateSemaphore(0, 1 << 20, "");
  constexpr int kReleases = 3000;  // per producer and semaphore
  std::atomic<int> takenA{0}, takenB{0};
  std::atomic<bool> done{false};
  auto consumer = [&](std::vector<THandle> handles, bool all) {
    while (!done) {
      // The short timeout lets a consumer look at done again even when no more units come.
      const int32_t r = WaitForMultipleObjects(handles.size(), handles.data(), all, 5);
      if (r == WAIT_TIMEOUT) continue;
      ASSERT_TRUE(r >= WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + static_cast<int32_t>(handles.size())) << r;
      if (all) {
        ++takenA;
        ++takenB;
      } else {
        // The consumers list the handles in different orders, so the index has to be turned back
        // into a handle to know which semaphore gave the unit.
        ++(handles[r - WAIT_OBJECT_0] == a ? takenA : takenB);
      }
    }
  };
  // Two consumers wait for either semaphore and two for both, each pair in opposite orders. If a
  // wait locked its objects in the order listed, opposite orders could block each other.
  std::vector<std::thread> threads;
  threads.emplace_back(consumer, std::vector<THandle>{a, b}, false);
  threads.emplace_back(consumer, std::vector<THandle>{b, a}, false);
  threads.emplace_back(consumer, std::vector<THandle>{a, b}, true);
  threads.emplace_back(consumer, std::vector<THandle>{b, a}, true);
  threads.emplace_back(consumer, std::vector<THandle>{b}, false);
  std::vector<std::thread> producers;
  for (int p = 0; p < 2; ++p)
    producers.emplace_back([&] {
      for (int i = 0; i < kReleases; ++i) {
        ReleaseSemaphore(a, 1, nullptr);
        ReleaseSemaphore(b, 1, nullptr);
      }
    });
  for (auto& p : producers) p.join();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Two producers release 3000 units each, so 6000 are due per semaphore. The time limit makes a
  // lost unit fail the counts below instead of hanging the test.
  while ((takenA < 2 * kReleases || takenB < 2 * kReleases) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Set after the units are taken or the time is up. Set earlier, it could stop the consumers with
  // units still waiting.
  done = true;
  for (auto& t : threads) t.join();
  EXPECT_EQ(takenA.load(), 2 * kReleases);
  EXPECT_EQ(takenB.load(), 2 * kReleases);
  // Together with the totals, an empty semaphore shows that no unit was lost or handed out twice.
  EXPECT_EQ(SemaphoreCount(a), 0);
  EXPECT_EQ(SemaphoreCount(b), 0);
  CloseHandle(a);
  CloseHandle(b);
}

TEST(Kernel, BadCallsFailWithTheirLastError) {
  const THandle closed = CreateEvent(true, true, "");
  EXPECT_TRUE(CloseHandle(closed));
  const THandle sem = CreateSemaphore(1, 1, "");
  struct Case {
    const char* what;
    std::function<bool()> call;  // true: answered failure
    uint32_t error;
  };
  // The 65 entries are all handle 0, yet the expected error is the one for a bad parameter: the
  // number of handles is refused before the handles themselves matter.
  const THandle sixtyFive[65] = {};
  // Waiting for all of these would need two units of a semaphore that has one, and the call is
  // refused instead of timing out.
  const THandle twice[] = {sem, sem};
  const Case cases[] = {
      {"close twice", [&] { return !CloseHandle(closed); }, ERROR_INVALID_HANDLE},
      {"set a closed event", [&] { return !SetEvent(closed); }, ERROR_INVALID_HANDLE},
      {"set the invalid handle", [] { return !SetEvent(INVALID_HANDLE_VALUE); }, ERROR_INVALID_HANDLE},
      {"reset a semaphore", [&] { return !ResetEvent(sem); }, ERROR_INVALID_HANDLE},
      {"release an event as mutex", [&] { return !ReleaseMutex(closed); }, ERROR_INVALID_HANDLE},
      {"wait on handle 0", [] { return WaitForSingleObject(0, 0) == WAIT_FAILED; }, ERROR_INVALID_HANDLE},
      {"wait on no handles", [&] { return WaitForMultipleObjects(0, twice, false, 0) == WAIT_FAILED; },
       ERROR_INVALID_PARAMETER},
      {"wait on 65 handles", [&] { return WaitForMultipleObjects(65, sixtyFive, false, 0) == WAIT_FAILED; },
       ERROR_INVALID_PARAMETER},
      {"one object twice in a wait-all", [&] { return WaitForMultipleObjects(2, twice, true, 0) == WAIT_FAILED; },
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_TRUE(c.call()) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // Twice in a wait-any is fine; nothing was taken by the failed wait-all.
  EXPECT_EQ(WaitForMultipleObjects(2, twice, false, 0), WAIT_OBJECT_0);
  CloseHandle(sem);

  // The last error is the calling thread's own.
  SetLastError(ERROR_ALREADY_EXISTS);
  // Starts at a value other than the expected 0, so the check fails if the thread does not set it.
  uint32_t seen = 1;
  std::thread([&] {
    seen = GetLastError();
    // This close fails and sets the last error of the new thread, which must leave the one set
    // above untouched.
    CloseHandle(closed);
  }).join();
  EXPECT_EQ(seen, ERROR_SUCCESS);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
}

TEST(Kernel, SixtyFourHandles) {
  std::vector<THandle> events;
  // 64 handles are the most a wait accepts, so the last one has index 63.
  for (size_t i = 0; i < MAXIMUM_WAIT_OBJECTS; ++i) events.push_back(CreateEvent(true, false, ""));
  EXPECT_EQ(WaitForMultipleObjects(events.size(), events.data(), false, 0), WAIT_TIMEOUT);
  SetEvent(events.back());
  EXPECT_EQ(WaitForMultipleObjects(events.size(), events.data(), false, 0), WAIT_OBJECT_0 + 63);
  // One set event does not satisfy a wait for all. As the events are manual reset, that event is
  // also still set after the wait above.
  EXPECT_EQ(WaitForMultipleObjects(events.size(), events.data(), true, 0), WAIT_TIMEOUT);
  for (THandle e : events) SetEvent(e);
  EXPECT_EQ(WaitForMultipleObjects(events.size(), events.data(), true, 0), WAIT_OBJECT_0);
  for (THandle e : events) CloseHandle(e);
}

TEST(Kernel, RaiseLastOSErrorCarriesTheCode) {
  struct Case {
    uint32_t error;
    const char* message;
  };
  // A code of 0 means that no error was recorded, so the message is a general one without a code.
  for (const Case& c : {Case{ERROR_INVALID_HANDLE, "System Error. Code: 6. The handle is invalid."},
                        Case{ERROR_FILE_NOT_FOUND, "System Error. Code: 2. The system cannot find the file specified."},
                        Case{ERROR_SUCCESS, "A call to an OS function failed"}}) {
    SetLastError(c.error);
    try {
      RaiseLastOSError();
      FAIL();
    } catch (const EOSError& e) {
      EXPECT_EQ(e.ErrorCode(), c.error);
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}
