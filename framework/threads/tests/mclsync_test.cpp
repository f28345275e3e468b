#include "framework/threads/mclsync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/process.h"

using namespace std::chrono_literals;

namespace {

std::string UniqueName(const std::string& stem) {
  static std::atomic<int> n{0};
  return stem + "-" + std::to_string(GetCurrentThreadId()) + "-" + std::to_string(++n);
}

uint32_t OSErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EOSError& e) {
    return e.ErrorCode();
  }
  return 0;
}

}  // namespace

TEST(MclKernel, CreationAndOpeningRecordTheirError) {
  const std::string evName = UniqueName("ev");
  TMclEvent first(true, false, evName);
  EXPECT_EQ(first.GetLastError(), ERROR_SUCCESS);
  TMclEvent second(false, true, evName);  // the same object: its initial values are ignored
  EXPECT_EQ(second.GetLastError(), ERROR_ALREADY_EXISTS);
  auto opened = TMclEvent::CreateOpen(evName);
  EXPECT_EQ(opened->GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(opened->SetEvent());
  EXPECT_EQ(first.WaitFor(0), WAIT_OBJECT_0);
  EXPECT_EQ(second.WaitFor(0), WAIT_OBJECT_0);  // manual reset, as the first creation made it
  TMclEvent unnamed(false, false, "");
  EXPECT_EQ(unnamed.GetLastError(), ERROR_SUCCESS);

  struct Case {
    const char* what;
    std::function<void()> make;
    uint32_t error;
  };
  const std::string semName = UniqueName("sem");
  const Case cases[] = {
      {"open an unknown event", [] { TMclEvent::CreateOpen(UniqueName("none")); }, ERROR_FILE_NOT_FOUND},
      {"open an unknown semaphore", [] { TMclSemaphore::CreateOpen(UniqueName("none")); }, ERROR_FILE_NOT_FOUND},
      {"open an event as a semaphore", [&] { TMclSemaphore::CreateOpen(evName); }, ERROR_INVALID_HANDLE},
      {"a semaphore under an event's name", [&] { TMclSemaphore s(0, 1, evName); }, ERROR_INVALID_HANDLE},
      {"a semaphore above its maximum", [] { TMclSemaphore s(5, 1, ""); }, ERROR_INVALID_PARAMETER},
      {"a named semaphore twice", [&] { TMclSemaphore a(0, 1, semName); TMclSemaphore b(0, 1, semName); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(OSErrorOf(c.make), c.error) << c.what;
}

TEST(MclKernel, SemaphoreReleaseReportsThePreviousCountOnlyOnSuccess) {
  TMclSemaphore s(1, 3, "");
  EXPECT_EQ(s.LastPreviousCount(), -1);
  int32_t previous = 99;
  EXPECT_TRUE(s.Release(1, previous));
  EXPECT_EQ(previous, 1);
  EXPECT_FALSE(s.Release(2, previous));  // 2 + 2 passes 3
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(s.LastPreviousCount(), 1);
  EXPECT_TRUE(s.Release(1, previous));
  EXPECT_EQ(previous, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(s.WaitFor(0), WAIT_OBJECT_0);
  EXPECT_EQ(s.WaitFor(0), WAIT_TIMEOUT);
}

// Every releasing thread records the previous count, as the pool's
// dispatchers all release its job count at once.
TEST(MclKernel, SemaphoreReleasedFromManyThreadsCountsEachRelease) {
  constexpr int kThreads = 8, kEach = 500;
  TMclSemaphore s(0, kThreads * kEach, "");
  std::vector<std::thread> releasers;
  std::atomic<int> failed{0};
  for (int t = 0; t < kThreads; ++t) {
    releasers.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        int32_t previous = -1;
        if (!s.Release(1, previous) || previous < 0 || previous >= kThreads * kEach) ++failed;
        if (s.LastPreviousCount() < 0) ++failed;
      }
    });
  }
  for (std::thread& t : releasers) t.join();
  EXPECT_EQ(failed.load(), 0);
  int32_t previous = 0;
  EXPECT_FALSE(s.Release(1, previous)) << "the count is at its maximum";
  EXPECT_GE(s.LastPreviousCount(), 0);
}

namespace {

// Whether another thread can enter the section now.
bool FreeForOthers(TMclCriticalSection& section) {
  return std::async(std::launch::async, [&] {
           if (!section.Section().TryEnter()) return false;
           section.Leave();
           return true;
         })
      .get();
}

}  // namespace

TEST(MclAutoLock, CriticalSectionIsLeftWhenTheLastReferenceGoes) {
  TMclCriticalSection section;
  {
    Ref<IInterface> lock = AutoLock(section);
    EXPECT_FALSE(FreeForOthers(section));
    Ref<IInterface> again = AutoLock(section);  // re-entrant for the holder
    Ref<IInterface> copy = lock;
    again = nullptr;
    lock = nullptr;
    EXPECT_FALSE(FreeForOthers(section));  // `copy` still holds it
  }
  EXPECT_TRUE(FreeForOthers(section));

  auto throwsWhileLocked = [&] {
    Ref<IInterface> lock = AutoLock(section);
    throw Exception("fails inside");
  };
  EXPECT_THROW(throwsWhileLocked(), Exception);
  EXPECT_TRUE(FreeForOthers(section));

  TCriticalSection platformSection;
  {
    Ref<IInterface> lock = AutoLockSection(platformSection);
    EXPECT_FALSE(std::async(std::launch::async, [&] { return platformSection.TryEnter(); }).get());
  }
  EXPECT_TRUE(std::async(std::launch::async, [&] {
                bool ok = platformSection.TryEnter();
                if (ok) platformSection.Leave();
                return ok;
              }).get());
}

TEST(MclAutoLock, KernelLocksAreGivenBackByTheirKind) {
  TMclSemaphore semaphore(1, 1, "");
  {
    TMclAutoLock* held = new TMclAutoLock(semaphore);
    Ref<IInterface> lock(static_cast<IebObjectIdentity*>(held));
    EXPECT_EQ(held->Kind(), lkSemaphore);
    EXPECT_EQ(semaphore.WaitFor(0), WAIT_TIMEOUT);
  }
  EXPECT_EQ(semaphore.WaitFor(0), WAIT_OBJECT_0);  // counted back once
  semaphore.Release();

  const THandle mutex = CreateMutex(false, "");
  auto ownedElsewhere = [&] {
    return std::async(std::launch::async, [&] {
             const int32_t r = WaitForSingleObject(mutex, 0);
             if (r == WAIT_OBJECT_0) ReleaseMutex(mutex);
             return r != WAIT_OBJECT_0;
           })
        .get();
  };
  for (uint8_t kind : {uint8_t(lkMutex), uint8_t(lkMutexHandle)}) {
    ASSERT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    {
      Ref<IInterface> lock(static_cast<IebObjectIdentity*>(new TMclAutoLock(kind, mutex, nullptr)));
      EXPECT_TRUE(ownedElsewhere()) << int(kind);
    }
    EXPECT_FALSE(ownedElsewhere()) << int(kind);
  }
  CloseHandle(mutex);

  try {
    TMclAutoLock bad(4, 0, nullptr);
    FAIL() << "kind 4 taken";
  } catch (const EWaitableException& e) {
    EXPECT_EQ(e.Message(), "Unknown locking Primitive");
  }
}

TEST(MclWait, WaitResultOfClassifiesByCount) {
  struct Case {
    int32_t result;
    size_t count;
    TMclWaitResultKind kind;
  };
  const Case cases[] = {
      {0, 1, wrkSignalled},       {2, 3, wrkSignalled},     {3, 3, wrkFailed},
      {WAIT_TIMEOUT, 3, wrkTimedOut}, {128, 1, wrkAbandoned}, {130, 3, wrkAbandoned},
      {131, 3, wrkFailed},        {WAIT_FAILED, 3, wrkFailed}, {-5, 64, wrkFailed},
      {191, 64, wrkAbandoned},    {63, 64, wrkSignalled},
  };
  for (const Case& c : cases) EXPECT_EQ(WaitResultOf(c.result, c.count), c.kind) << c.result << "/" << c.count;
}

TEST(MclWait, ObjectOrEventListsTheObjectFirst) {
  TMclEvent object(true, false, "");
  TMclEvent event(true, false, "");
  EXPECT_EQ(WaitForObjectOrEvent(object, event, false, 0), WAIT_TIMEOUT);
  event.SetEvent();
  EXPECT_EQ(WaitForObjectOrEvent(object, event, false, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForObjectOrEvent(object, event, true, 0), WAIT_TIMEOUT);
  object.SetEvent();
  EXPECT_EQ(WaitForObjectOrEvent(object, event, false, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForObjectOrEvent(object, event, true, 0), WAIT_OBJECT_0);
}

TEST(MclWaitableCollection, HoldsAtMostSixtyFourHandles) {
  std::vector<std::unique_ptr<TMclEvent>> events;
  TMclWaitableCollection c;
  for (size_t i = 0; i < MAXIMUM_WAIT_OBJECTS; ++i) {
    events.push_back(std::make_unique<TMclEvent>(true, false, ""));
    ASSERT_TRUE(c.AddObject(*events.back()));
  }
  TMclEvent extra(true, false, "");
  EXPECT_FALSE(c.AddObject(extra));
  EXPECT_EQ(c.Count(), MAXIMUM_WAIT_OBJECTS);
  events[63]->SetEvent();
  EXPECT_EQ(c.WaitFor(false, 0), 63);
  EXPECT_EQ(c.WaitResultKind(), wrkSignalled);
}

TEST(MclWaitableCollection, ResultKindsOfEachWait) {
  TMclWaitableCollection empty;
  EXPECT_EQ(empty.WaitResultKind(), wrkNothing);
  EXPECT_EQ(empty.WaitFor(false, 0), -1);
  EXPECT_EQ(empty.WaitResultKind(), wrkNothing);

  TMclEvent a(true, false, ""), b(true, false, ""), c3(true, false, ""), d(false, false, "");
  TMclWaitableCollection c;
  for (TMclEvent* e : {&a, &b, &c3, &d}) c.AddObject(*e);
  EXPECT_EQ(c.LastResult(), -2);
  EXPECT_EQ(c.WaitResultKind(), wrkNothing);

  EXPECT_EQ(c.WaitFor(false, 0), WAIT_TIMEOUT);
  EXPECT_EQ(c.WaitResultKind(), wrkTimedOut);

  auto setter = std::async(std::launch::async, [&] {
    std::this_thread::sleep_for(20ms);
    d.SetEvent();
  });
  EXPECT_EQ(c.WaitFor(false, 5000), 3);  // ended by the fourth handle
  EXPECT_EQ(c.LastResult(), 3);
  EXPECT_EQ(c.WaitResultKind(), wrkSignalled);
  setter.get();

  // A thread that ends owning a mutex abandons it.
  const THandle mutex = CreateMutex(false, "");
  std::thread([&] { WaitForSingleObject(mutex, INFINITE); }).join();
  TMclWaitableCollection m;
  m.AddObject(a);
  m.Add(mutex);
  EXPECT_EQ(m.WaitFor(false, 0), WAIT_ABANDONED_0 + 1);
  EXPECT_EQ(m.WaitResultKind(), wrkAbandoned);
  CloseHandle(mutex);
  EXPECT_EQ(m.WaitFor(false, 0), WAIT_FAILED);  // a handle closed under the collection
  EXPECT_EQ(m.WaitResultKind(), wrkFailed);

  // A result that no longer fits the handles held.
  TMclWaitableCollection shorter;
  shorter.AddObject(a);
  c.Assign(shorter);
  EXPECT_EQ(c.Count(), 1u);
  EXPECT_EQ(c.LastResult(), 3);
  try {
    c.WaitResultKind();
    FAIL() << "no error";
  } catch (const EWaitableException& e) {
    EXPECT_EQ(e.Message(), "Invalid Call to Collection WaitResult - no waits have occurred");
  }
}

TEST(MclWaitableCollection, ThreadsJoinAndTheOwnedObjectHearsOfSignals) {
  struct TCounting : TMclCollectionOwned {
    explicit TCounting(std::vector<int32_t>& seen) : seen(seen) {}
    void Signalled(TMclWaitableCollection&, int32_t result) override { seen.push_back(result); }
    std::vector<int32_t>& seen;
  };
  struct TQuick : TThread {
    void Execute() override {}
  } thread;
  TMclEvent never(true, false, "");
  std::vector<int32_t> seen;
  TMclWaitableCollection c;
  c.AddObject(never);
  c.AddThread(thread);
  c.SetOwnedObject(std::make_unique<TCounting>(seen));
  EXPECT_EQ(c.WaitFor(false, 0), WAIT_TIMEOUT);
  thread.Start();
  EXPECT_EQ(c.WaitFor(false, 5000), 1);
  EXPECT_EQ(seen, std::vector<int32_t>{1});
}

TEST(MclLinkedList, FifoOrderAndNodeReuse) {
  TMclLinkedList list;
  EXPECT_FALSE([&] {
    TMclData d;
    return list.GetFromHead(d, 0);
  }());
  for (TMclData v : {10, 20, 30}) EXPECT_TRUE(list.PutOnTailOfList(v));
  EXPECT_EQ(list.Count(), 3u);
  TMclData d = 0;
  std::vector<TMclData> got;
  while (list.GetFromHead(d, 0)) got.push_back(d);
  EXPECT_EQ(got, (std::vector<TMclData>{10, 20, 30}));
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.FreeCount(), 3u);
  list.PutOnTailOfList(40);
  list.PutOnTailOfList(50);
  EXPECT_EQ(list.FreeCount(), 1u);  // two of the three came back into use

  // RemoveMatching: no match leaves everything; a match takes the first one.
  auto equal = [](void* ctx, TMclData value, TMclData item) {
    ++*static_cast<int*>(ctx);
    return value == item;
  };
  int calls = 0;
  EXPECT_FALSE(list.RemoveMatching(99, d, equal, &calls));
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_TRUE(list.RemoveMatching(50, d, equal, &calls));
  EXPECT_EQ(d, 50u);
  EXPECT_TRUE(list.RemoveMatching(40, d, equal, &calls));
  EXPECT_FALSE(list.RemoveMatching(40, d, equal, &calls));
  EXPECT_FALSE(list.GetFromHead(d, 0));  // the event went with the last item

  list.PutOnTailOfList(1);
  list.PutOnTailOfList(2);
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
  EXPECT_EQ(list.FreeCount(), 0u);
  EXPECT_FALSE(list.GetFromHead(d, 0));
  list.PutOnTailOfList(3);
  EXPECT_TRUE(list.GetFromHead(d, 0));
  EXPECT_EQ(d, 3u);
}

TEST(MclLinkedList, SentinelCarriesNoData) {
  TMclSentinalNode sentinel;
  EXPECT_EQ(sentinel.next, &sentinel);
  for (auto use : {std::function<void()>([&] { sentinel.GetData(); }), std::function<void()>([&] { sentinel.SetData(1); })}) {
    try {
      use();
      FAIL() << "no error";
    } catch (const ELinkedListError& e) {
      EXPECT_EQ(e.Message(), "Should not happen on sentinal node");
    }
  }
}

TEST(MclLinkedList, StopObjectWinsAndEndsWaiters) {
  TMclQueue queue;
  TMclEvent stop(true, false, "");
  TMclData d = 0;
  queue.Push(7);
  stop.SetEvent();
  EXPECT_FALSE(queue.Pop(d, 0, &stop));  // set stop beats a queued item
  EXPECT_EQ(queue.Count(), 1u);
  stop.ResetEvent();
  EXPECT_TRUE(queue.Pop(d, 0, &stop));
  EXPECT_EQ(d, 7u);

  auto waiter = std::async(std::launch::async, [&] {
    TMclData x;
    return queue.Pop(x, INFINITE, &stop);
  });
  std::this_thread::sleep_for(20ms);
  stop.SetEvent();
  EXPECT_FALSE(waiter.get());
}

TEST(MclLinkedList, ConsumerBeatenToAnItemWaitsOnForTheNext) {
  // Put and take away again while the consumer waits: it wakes, finds
  // nothing and must wait on. On a busy machine the consumer may take the
  // item first; that round shows nothing and is run again.
  for (int round = 0; round < 20; ++round) {
    TMclLinkedList list;
    auto consumer = std::async(std::launch::async, [&] {
      TMclData d = 0;
      const bool ok = list.GetFromHead(d, 10000);
      return ok ? d : TMclData(0);
    });
    std::this_thread::sleep_for(50ms);
    TMclData taken = 0;
    list.PutOnTailOfList(1);
    if (!list.RemoveMatching(1, taken, [](void*, TMclData v, TMclData i) { return v == i; }, nullptr)) {
      EXPECT_EQ(consumer.get(), 1u);
      continue;
    }
    std::this_thread::sleep_for(50ms);
    list.PutOnTailOfList(2);
    EXPECT_EQ(consumer.get(), 2u);
    return;
  }
  FAIL() << "the consumer took the item first in every round";
}

namespace {

class TRecordingHandler : public TMclThreadHandler {
 public:
  explicit TRecordingHandler(bool fail) : fail_(fail) {}
  void Execute(TThread& thread) override {
    ranOn = &thread;
    threadId = GetCurrentThreadId();
    if (fail_) throw EListError("handler failed");  // logged: see logcaught_test.cpp
  }
  std::atomic<TThread*> ranOn{nullptr};
  std::atomic<uint32_t> threadId{0};

 private:
  bool fail_;
};

}  // namespace

TEST(MclThread, RunsTheHandlerOnItsOwnThread) {
  for (bool fail : {false, true}) {
    Ref<TRecordingHandler> handler(new TRecordingHandler(fail));
    {
      TMclThread thread(Ref<IMclThreadHandler>(handler.get()), false);
      thread.WaitFor();
      EXPECT_EQ(handler->ranOn.load(), &thread);
      EXPECT_NE(handler->threadId.load(), GetCurrentThreadId());
      EXPECT_FALSE(thread.FatalException()) << "an error of the handler ends the thread quietly";
    }
    EXPECT_EQ(handler->GetRefCount(), 1) << "the thread released its handler";
  }
  EXPECT_EQ(Supports<IMclThreadHandler>(Ref<TRecordingHandler>(new TRecordingHandler(false)).get())->GetClassName(),
            "TRecordingHandler");

  Ref<TRecordingHandler> idle(new TRecordingHandler(false));
  {
    TMclThread suspended(Ref<IMclThreadHandler>(idle.get()), true);
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(idle->ranOn.load(), nullptr);
    suspended.Start();
    suspended.WaitFor();
  }
  EXPECT_NE(idle->ranOn.load(), nullptr);
}
