// The growable pool with real worker threads: settings, exact counts under
// many producers, refusal at the maximum, a failing job's worker replaced,
// idle workers leaving, and a job that outlives the shutdown.
#include "framework/threads/growablepool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "framework/core/framework.h"
#include "framework/threads/sharedpool.h"
#include "framework/threads/tests/journal.h"

namespace {

using namespace std::chrono_literals;

class TJob : public TMclThreadHandler {
 public:
  explicit TJob(std::function<void()> work) : work_(std::move(work)) {}
  void Execute(TThread&) override { work_(); }

 private:
  std::function<void()> work_;
};

Ref<IMclThreadHandler> Job(std::function<void()> work) { return Ref<IMclThreadHandler>(new TJob(std::move(work))); }

// Polls until done() or about five seconds have passed.
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 500; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return done();
}

// A gate jobs wait at until the test opens it.
struct TGate {
  std::atomic<bool> open{false};
  std::atomic<int> waiting{0};
  std::function<void()> Wait() {
    return [this] {
      ++waiting;
      while (!open) std::this_thread::sleep_for(1ms);
    };
  }
};

}  // namespace

TEST(GrowablePool, ContainerIdleTimeoutIsNeverBelowTheFloor) {
  const struct {
    uint32_t given, used;
  } rows[] = {{0, 100000}, {10000, 100000}, {100000, 100000}, {150000, 150000}};
  for (const auto& row : rows) {
    Ref<TMclGrowableThreadPool> pool(new TMclGrowableThreadPool(0, 2, row.given, false));
    EXPECT_EQ(pool->IdleTimeout(), row.used) << row.given;
    pool->Restart(0, 2, row.given);
    EXPECT_EQ(pool->IdleTimeout(), row.used) << row.given;
    pool->Shutdown();
  }
}

TEST(GrowablePool, ContainerOnlyOperationsAndStates) {
  Ref<TMclGrowableThreadPool> container(new TMclGrowableThreadPool(1, 2, 0, false));
  EXPECT_FALSE(container->IsActive());
  EXPECT_FALSE(container->Dispatch(Job([] {})));
  container->Restart(1, 2, 0);
  EXPECT_TRUE(container->IsActive());
  Ref<IPoolController> working = container->WorkingPool();
  EXPECT_EQ(Supports<IMclThreadHandler>(working)->GetClassName(), "_TMclGrowableThreadPool");
  const struct {
    const char* name;
    std::function<void()> call;
    const char* message;
  } rows[] = {
      {"Restart", [&] { working->Restart(1, 2, 0); }, "Should only be called on container"},
      {"IsActive", [&] { working->IsActive(); }, "Active Designed to run on the container"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    try {
      row.call();
      ADD_FAILURE() << "no error";
    } catch (const EMclPoolError& e) {
      EXPECT_EQ(e.Message(), row.message);
    }
  }
  container->Shutdown();
  EXPECT_FALSE(container->IsActive());
  EXPECT_FALSE(container->Dispatch(Job([] {})));
  EXPECT_FALSE(working->Dispatch(Job([] {})));
}

TEST(GrowablePool, EveryAcceptedJobOfManyProducersRunsOnce) {
  constexpr int kProducers = 8;
  constexpr int kJobs = 10000;
  Ref<TMclGrowableThreadPool> pool(new TMclGrowableThreadPool(2, 6, 0, true));
  std::vector<std::atomic<int>> runs(kProducers * kJobs);
  std::atomic<int> total{0};
  std::vector<std::thread> producers;
  for (int p = 0; p < kProducers; ++p) {
    producers.emplace_back([&, p] {
      for (int i = 0; i < kJobs; ++i) {
        Ref<IMclThreadHandler> job = Job([&runs, &total, n = p * kJobs + i] {
          ++runs[n];
          ++total;
        });
        while (!pool->Dispatch(job)) std::this_thread::yield();  // all six busy
      }
    });
  }
  for (auto& t : producers) t.join();
  ASSERT_TRUE(Eventually([&] { return total == kProducers * kJobs; })) << total;
  std::this_thread::sleep_for(20ms);  // a job run twice would show now
  int wrong = 0;
  for (auto& r : runs) wrong += r != 1;
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(total, kProducers * kJobs);
  pool->Shutdown();
}

TEST(GrowablePool, RefusesOnlyWithTheMaximumBusy) {
  Ref<TMclGrowableThreadPool> container(new TMclGrowableThreadPool(1, 3, 0, true));
  TGate gate;
  std::atomic<int> done{0};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(container->Dispatch(Job(gate.Wait()))) << i;
  ASSERT_TRUE(Eventually([&] { return gate.waiting == 3; }));
  EXPECT_FALSE(container->Dispatch(Job([] {})));
  gate.open = true;
  // Each freed worker takes a job again.
  ASSERT_TRUE(Eventually([&] { return container->Dispatch(Job([&] { ++done; })); }));
  EXPECT_TRUE(Eventually([&] { return done == 1; }));
  container->Shutdown();
}

TEST(GrowablePool, AWorkerAtTheMinimumThatTimedOutClaimsNoExtraJob) {
  // With a spare token per time-out, both jobs would queue for the one
  // thread and never meet; with exact tokens a second thread is made.
  Ref<TMclWorkingThreadPool> pool(new TMclWorkingThreadPool(1, 2, 20, nullptr));
  std::this_thread::sleep_for(150ms);
  std::atomic<int> arrived{0};
  std::atomic<int> met{0};
  std::atomic<int> threads{0};  // while both jobs run: the surplus worker may leave 20 ms after
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(pool->Dispatch(Job([&] {
      ++arrived;
      for (int w = 0; w < 2000 && arrived < 2; ++w) std::this_thread::sleep_for(1ms);
      if (arrived == 2) {
        threads = pool->ThreadCount();
        ++met;
      }
    })));
  }
  EXPECT_TRUE(Eventually([&] { return met == 2; })) << met;
  EXPECT_EQ(threads, 2);
  pool->Shutdown();
}

TEST(GrowablePool, SurplusIdleWorkersLeaveAndTheNextJobStillRuns) {
  Ref<TMclWorkingThreadPool> pool(new TMclWorkingThreadPool(0, 2, 30, nullptr));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::atomic<bool> ran{false};
    ASSERT_TRUE(pool->Dispatch(Job([&] { ran = true; })));
    EXPECT_TRUE(Eventually([&] { return ran.load(); }));
    EXPECT_TRUE(Eventually([&] { return pool->ThreadCount() == 0 && pool->LiveThreads() == 0; }));
  }
  pool->Shutdown();
}

TEST(GrowablePool, AFailingJobEndsItsWorkerAndANewOneTakesOver) {
  journal::TJournalScope scope;
  Ref<TMclWorkingThreadPool> pool(new TMclWorkingThreadPool(1, 1, 100000, nullptr));
  ASSERT_TRUE(pool->Dispatch(Job([] { throw EListError("bad row"); })));
  ASSERT_TRUE(Eventually([&] { return pool->LiveThreads() == 0; }));
  EXPECT_TRUE(scope.journal.Holds("LogException _TMclGrowableThreadPool.ExecuteInThread: bad row"));
  EXPECT_EQ(pool->ThreadCount(), 0);
  std::atomic<bool> ran{false};
  ASSERT_TRUE(pool->Dispatch(Job([&] { ran = true; })));
  EXPECT_TRUE(Eventually([&] { return ran.load(); }));
  EXPECT_EQ(pool->ThreadCount(), 1);
  pool->Shutdown();
}

TEST(GrowablePool, ShutdownReportsAJobThatDoesNotEnd) {
  journal::TJournalScope scope;
  Ref<TMclWorkingThreadPool> pool(new TMclWorkingThreadPool(2, 2, 100000, nullptr, 4));
  TGate gate;
  ASSERT_TRUE(pool->Dispatch(Job(gate.Wait())));
  ASSERT_TRUE(Eventually([&] { return gate.waiting == 1; }));
  pool->Shutdown();
  EXPECT_FALSE(pool->Dispatch(Job([] {})));
  const std::vector<std::string> seen = scope.journal.Entries();
  EXPECT_NE(std::find(seen.begin(), seen.end(), "LogInteger 2 Threads still alive 1"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "Text Threads still alive! 1 0"), seen.end());
  gate.open = true;
  EXPECT_TRUE(Eventually([&] { return pool->LiveThreads() == 0; }));
}

// Shutdown wins over jobs still queued for their claimed workers: every
// accepted job either runs or is counted in the log once its pool is gone.
TEST(GrowablePool, AcceptedJobsAShutdownOvertookAreCountedInTheLog) {
  journal::TJournalScope scope;
  std::atomic<int> ran{0};
  int accepted = 0;
  for (int round = 0; round < 50; ++round) {
    Ref<IPoolController> pool(new TMclWorkingThreadPool(0, 8, 100000, nullptr));
    for (int i = 0; i < 8; ++i) {
      if (pool->Dispatch(Job([&] { ++ran; }))) ++accepted;
    }
    pool->Shutdown();
    EXPECT_FALSE(pool->Dispatch(Job([&] { ++ran; })));
  }
  auto counted = [&] {
    int notRun = 0;
    const std::string prefix = "LogInteger 2 Accepted jobs not run ";
    for (const std::string& e : scope.journal.Entries()) {
      if (e.compare(0, prefix.size(), prefix) == 0) notRun += std::stoi(e.substr(prefix.size()));
    }
    return notRun;
  };
  EXPECT_TRUE(Eventually([&] { return ran.load() + counted() == accepted; }))
      << "accepted " << accepted << ", ran " << ran.load() << ", logged as not run " << counted();
}

TEST(SharedPool, StoredLimitsAsThePoolTakesThem) {
  const struct {
    int32_t maximum, used;
  } rows[] = {{15, 30}, {16, 16}, {30, 30}, {14, 14}};
  for (const auto& row : rows) {
    SetThreadPoolSettingsReader([&] { return TThreadPoolSettings{3, row.maximum, 500}; });
    const TThreadPoolSettings s = SharedPoolSettings();
    EXPECT_EQ(s.MaximumThreads, row.used) << row.maximum;
    EXPECT_EQ(s.MinimumThreads, 3);
    EXPECT_EQ(s.ThreadTimeout, 500u);
  }
  SetThreadPoolSettingsReader(nullptr);
  EXPECT_EQ(SharedPoolSettings().MaximumThreads, 30);
  EXPECT_EQ(SharedPoolSettings().MinimumThreads, 2);
}

TEST(SharedPool, MadeOnFirstUseAndGoneForGoodAfterItsShutdownRoutine) {
  // The shut-down pool stays shut down in the process: a child process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetThreadPoolSettingsReader([] { return TThreadPoolSettings{2, 15, 10000}; });
        Ref<IPoolController> pool = GetThreadPool();
        auto* container = dynamic_cast<TMclGrowableThreadPool*>(Supports<IebObjectIdentity>(pool)->GetObject());
        std::atomic<bool> ran{false};
        const bool added = ThreadPoolAddJob(Job([&] { ran = true; }));
        const bool same = GetThreadPool() == pool;
        bool routine = false;
        for (const TFrameworkEntry& e : GetFrameworkReg().ShutdownList()) routine |= e.Key == "00002-ebMclPool";
        Eventually([&] { return ran.load(); });
        // Read before the shutdown routine frees the pool.
        const uint32_t idleTimeout = container->IdleTimeout();
        const int32_t maximum = container->Maximum();
        pool.reset();
        for (const TFrameworkEntry& e : GetFrameworkReg().ShutdownList()) {
          if (e.Key == "00002-ebMclPool") e.Proc();
        }
        std::fprintf(stderr, "REPORT[%d %d %d %u %d %d %d %d]\n", added, ran.load(), same,
                     idleTimeout, maximum, routine, GetThreadPool() == nullptr,
                     ThreadPoolAddJob(Job([] {})));
        std::fflush(stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "REPORT\\[1 1 1 100000 30 1 1 0\\]");
}
