#include "framework/threads/pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "framework/core/exceptions.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTimeoutText = "The time out was reached while waiting for a semaphore resource.";
constexpr const char* kShutdownText = "Server shutting down! - no new connections available";

// Items that count how many of them are alive and carry a serial number,
// so a test sees which item it got and when one is freed.
struct Tally {
  std::atomic<int> alive{0};
  std::atomic<int> made{0};
  std::atomic<int> failNext{0};  // the next n creations raise
};

class TCountedItem : public TPooledItem {
 public:
  explicit TCountedItem(Tally& tally) : tally_(tally), serial(++tally.made) { ++tally_.alive; }
  ~TCountedItem() override { --tally_.alive; }
  std::atomic<int> holders{0};

 private:
  Tally& tally_;

 public:
  const int serial;
};

TPooledItemClass CountedClass(Tally& tally) {
  return [&tally]() -> std::unique_ptr<TPooledItem> {
    if (tally.failNext > 0) {
      --tally.failNext;
      throw Exception("cannot make an item");
    }
    return std::make_unique<TCountedItem>(tally);
  };
}

int Serial(TPooledItem* item) { return static_cast<TCountedItem*>(item)->serial; }

// Runs f, which must raise E; answers the exception.
template <class E, class F>
E Raised(F f) {
  try {
    f();
  } catch (const E& e) {
    return e;
  }
  ADD_FAILURE() << "nothing raised";
  return E("");
}

long Millis(Clock::duration d) { return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count()); }

}  // namespace

TEST(SemaphoreQueue, CallerBeyondThePoolSizeTimesOutAfterTheWait) {
  Tally tally;
  TSemaphoreQueue queue(CountedClass(tally), 3, 150);
  std::vector<TPooledItem*> held;
  for (int i = 0; i < 3; ++i) held.push_back(queue.Acquire());
  EXPECT_EQ(std::set<TPooledItem*>(held.begin(), held.end()).size(), 3u);

  const auto start = Clock::now();
  const auto e = Raised<EHL7PoolOverflow>([&] { queue.Acquire(); });
  EXPECT_GE(Millis(Clock::now() - start), 150);
  EXPECT_EQ(e.Message(), kTimeoutText);
  EXPECT_EQ(e.RaisedBy(), "TSemaphoreQueue");

  // The failed wait took no count: one release lets exactly one caller in.
  queue.Release(held.back());
  held.back() = queue.Acquire();
  EXPECT_THROW(queue.Acquire(), EHL7PoolOverflow);
  for (TPooledItem* item : held) queue.Release(item);
  EXPECT_EQ(queue.InUseCount(), 0u);
  EXPECT_EQ(tally.made, 3);  // free items are used again, not made anew
}

TEST(SemaphoreQueue, FailingItemCreationGivesItsCountBack) {
  Tally tally;
  TSemaphoreQueue queue(CountedClass(tally), 1, 100);
  tally.failNext = 1;
  const auto e = Raised<EHL7PoolOverflow>([&] { queue.Acquire(); });
  EXPECT_EQ(e.Message(), "cannot make an item");
  // With the count lost this would wait and time out.
  const auto start = Clock::now();
  TPooledItem* item = queue.Acquire();
  EXPECT_LT(Millis(Clock::now() - start), 100);
  queue.Release(item);
}

TEST(SemaphoreQueue, ShutdownRefusesCallersAndLetsWaitersGo) {
  Tally tally;
  auto queue = std::make_unique<TSemaphoreQueue>(CountedClass(tally), 1, 60000);
  TPoolLease lease = queue->Lease();
  auto waiter = std::async(std::launch::async, [&] {
    return Raised<EHL7PoolShutdownError>([&] { queue->Acquire(); }).Message();
  });
  // The waiter is blocked on the full pool, not yet refused.
  EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  const auto start = Clock::now();
  queue->Shutdown();
  EXPECT_EQ(waiter.get(), kShutdownText);
  EXPECT_LT(Millis(Clock::now() - start), 5000);
  EXPECT_EQ(Raised<EHL7PoolShutdownError>([&] { queue->Acquire(); }).Message(), kShutdownText);
  EXPECT_TRUE(queue->ShuttingDown());

  // The holder keeps using its item after the queue is gone; giving it back
  // then frees it.
  queue.reset();
  EXPECT_EQ(tally.alive, 1);
  EXPECT_EQ(static_cast<TCountedItem*>(lease.get())->serial, 1);
  lease.Reset();
  EXPECT_EQ(tally.alive, 0);
}

TEST(SemaphoreQueue, ShutdownFreesFreeItemsAndIgnoresLaterReleases) {
  Tally tally;
  TSemaphoreQueue queue(CountedClass(tally), 3, 1000);
  TPooledItem* a = queue.Acquire();
  TPooledItem* b = queue.Acquire();
  queue.Release(b);
  queue.Shutdown();
  EXPECT_EQ(tally.alive, 1);  // only the held one
  queue.Release(a);           // ignored by the manager: a stays until the queue goes
  EXPECT_EQ(tally.alive, 1);
}

TEST(SemaphoreQueue, ConcurrentCallersNeverShareAnItem) {
  Tally tally;
  TSemaphoreQueue queue(CountedClass(tally), 3, 60000);
  std::atomic<int> shared{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 1000; ++i) {
        TPoolLease lease = queue.Lease();
        auto& item = lease.As<TCountedItem>();
        if (++item.holders != 1) ++shared;
        std::this_thread::yield();
        --item.holders;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared, 0);
  EXPECT_LE(tally.made, 3);
  EXPECT_EQ(queue.InUseCount(), 0u);
}

TEST(FixedPoolMgr, PopulatedManagerHandsOutItsItemsThenIsFull) {
  Tally tally;
  TFixedPoolMgr manager(CountedClass(tally), true, 4);
  EXPECT_EQ(tally.made, 4);
  std::set<int> serials;
  for (int i = 0; i < 4; ++i) serials.insert(Serial(manager.Acquire()));
  EXPECT_EQ(serials, (std::set<int>{1, 2, 3, 4}));
  const auto e = Raised<EHL7PoolOverflow>([&] { manager.Acquire(); });
  EXPECT_EQ(e.Message(), "Pool is at maximum size");
  EXPECT_EQ(e.RaisedBy(), "TFixedPoolMgr");
  EXPECT_EQ(tally.made, 4);
}

TEST(FixedPoolMgr, DiscardedItemStartsANewGeneration) {
  Tally tally;
  TFixedPoolMgr manager(CountedClass(tally), false, 3);
  TPooledItem* a = manager.Acquire();  // 1
  TPooledItem* b = manager.Acquire();  // 2
  TPooledItem* c = manager.Acquire();  // 3
  EXPECT_TRUE(a->InUse());
  manager.Release(c);
  b->SetDiscard(true);
  manager.Release(b);
  EXPECT_FALSE(b->InUse());  // a discarded item is marked free too
  EXPECT_EQ(manager.Generation(), 1);

  // The purge frees the free items at once; the one in use stays.
  TPooledItem* d = manager.Acquire();
  EXPECT_EQ(manager.Generation(), 2);
  EXPECT_EQ(Serial(d), 4);
  EXPECT_EQ(d->Generation(), 2);
  EXPECT_EQ(tally.alive, 2);  // a and d
  EXPECT_EQ(manager.Count(), 2u);

  // The old-generation item is replaced when next taken, in its place.
  manager.Release(a);
  TPooledItem* e = manager.Acquire();
  EXPECT_EQ(Serial(e), 5);
  EXPECT_EQ(e->Generation(), 2);
  EXPECT_EQ(tally.alive, 2);
  EXPECT_EQ(manager.InUseCount(), 2u);
}

TEST(FixedPoolMgr, ShutdownRefusesAcquireAndFreesEverythingAtTheEnd) {
  Tally tally;
  {
    TFixedPoolMgr manager(CountedClass(tally), true, 2);
    TPooledItem* held = manager.Acquire();
    manager.Shutdown();
    EXPECT_EQ(tally.alive, 1);
    const auto e = Raised<EHL7PoolUnableToLockConnectionShuttingDown>([&] { manager.Acquire(); });
    EXPECT_EQ(e.Message(), "Database pool shutting down, cannot lock pool item");
    manager.Release(held);
    EXPECT_TRUE(held->InUse());
  }
  EXPECT_EQ(tally.alive, 0);
}

TEST(PooledItem, InUseChangesStampTheTime) {
  TPooledItem item;
  const TDateTime created = item.TimeStamp();
  EXPECT_GT(created, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  item.SetInUse(true);
  EXPECT_TRUE(item.InUse());
  EXPECT_GT(item.TimeStamp(), created);
}

TEST(TebSemaphore, CountsDownToZeroAndTimesOut) {
  TebSemaphore semaphore(2, 50);
  semaphore.Acquire();
  semaphore.Acquire();
  const auto e = Raised<ESemaphoreError>([&] { semaphore.Acquire(); });
  EXPECT_EQ(e.Message(), kTimeoutText);
  semaphore.Release();
  semaphore.Acquire();
  TEvent cancel(true, true);
  semaphore.Release();
  EXPECT_FALSE(semaphore.AcquireOrCancel(cancel.Handle()));  // cancel wins over a free count
  cancel.ResetEvent();
  EXPECT_TRUE(semaphore.AcquireOrCancel(cancel.Handle()));
}
