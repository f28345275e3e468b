// 100k trivial jobs through the growable pool's Dispatch (retried while all
// workers are busy), and through std::mutex + std::condition_variable +
// std::deque with as many worker threads, in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "framework/threads/growablepool.h"

namespace {

// Compares the cost of handing small jobs to the growable pool with that of a plain locked queue.
// In both benchmarks the main thread queues kJobs increments of an atomic counter and yields until
// the counter reaches kJobs, so an iteration ends only when all its jobs have run.
constexpr int kJobs = 100000;
constexpr int kThreads = 4;

class TCountJob : public TMclThreadHandler {
 public:
  explicit TCountJob(std::atomic<int>& done) : done_(done) {}
  // Relaxed order is enough, as the counter guards no other data.
  void Execute(TThread&) override { done_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<int>& done_;
};

void BM_GrowablePoolDispatch(benchmark::State& state) {
  Ref<IPoolController> pool(new TMclGrowableThreadPool(kThreads, kThreads, 100000, true));
  std::atomic<int> done{0};
  // One job object serves all dispatches and may run on several workers at once; its only shared
  // state is the atomic counter.
  Ref<IMclThreadHandler> job(new TCountJob(done));
  for (auto _ : state) {
    done = 0;
    for (int i = 0; i < kJobs; ++i) {
      while (!pool->Dispatch(job)) std::this_thread::yield();
    }
    while (done.load() < kJobs) std::this_thread::yield();
  }
  pool->Shutdown();
  state.SetItemsProcessed(state.iterations() * kJobs);
}

void BM_MutexCondvarQueue(benchmark::State& state) {
  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::function<void()>> queue;
  bool stop = false;
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&] {
      for (;;) {
        std::function<void()> job;
        {
          std::unique_lock<std::mutex> g(lock);
          ready.wait(g, [&] { return stop || !queue.empty(); });
          // An empty queue here means that stop is set, so workers leave only after the queue is
          // drained.
          if (queue.empty()) return;
          job = std::move(queue.front());
          queue.pop_front();
        }
        // Runs outside the lock, so other workers can fetch jobs meanwhile.
        job();
      }
    });
  }
  std::atomic<int> done{0};
  for (auto _ : state) {
    done = 0;
    for (int i = 0; i < kJobs; ++i) {
      {
        std::lock_guard<std::mutex> g(lock);
        queue.emplace_back([&done] { done.fetch_add(1, std::memory_order_relaxed); });
      }
      ready.notify_one();
    }
    while (done.load() < kJobs) std::this_thread::yield();
  }
  {
    // Changing stop under the lock prevents a worker from testing it and then sleeping through the
    // wake-up.
    std::lock_guard<std::mutex> g(lock);
    stop = true;
  }
  ready.notify_all();
  for (auto& w : workers) w.join();
  state.SetItemsProcessed(state.iterations() * kJobs);
}

}  // namespace

// Real time is used because the work happens largely on threads other than the measuring one.
BENCHMARK(BM_GrowablePoolDispatch)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MutexCondvarQueue)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
