// One producer and one consumer pass 1M interface references through an
// IInterfacedQueue, and through std::mutex + std::deque +
// std::condition_variable for comparison.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "framework/core/ebobject.h"
#include "framework/threads/containers.h"

namespace {

// Compares two queues that carry references from a producer, the main thread, to one consumer
// thread. Both sides pass the same token kItems times, so no object is created per item, and each
// iteration includes building the queue and starting and joining the consumer.
constexpr int kItems = 1000000;

struct IToken : IInterface {
  static constexpr TGUID IID = MakeGUID("{8D3F6A20-4C1B-4E9A-B7D2-6F05E1C3A984}");
  using Parent = IInterface;
};

class TToken : public Implements<TebInterfacedObject, IToken> {};

void BM_InterfacedQueue(benchmark::State& state) {
  Ref<IToken> token(new TToken);
  for (auto _ : state) {
    Ref<IInterfacedQueue> queue = NewStructureFactory()->NewInterfacedQueue();
    std::thread consumer([&] {
      Ref<IInterface> item;
      for (int i = 0; i < kItems; ++i) queue->Pop(item, -1, nullptr);
    });
    for (int i = 0; i < kItems; ++i) queue->Append(token.get());
    // The consumer uses the queue by reference, so it must finish before the queue goes out of
    // scope.
    consumer.join();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_StdMutexDeque(benchmark::State& state) {
  Ref<IToken> token(new TToken);
  for (auto _ : state) {
    std::mutex m;
    std::condition_variable cv;
    std::deque<Ref<IInterface>> queue;
    std::thread consumer([&] {
      Ref<IInterface> item;
      for (int i = 0; i < kItems; ++i) {
        std::unique_lock<std::mutex> lock(m);
        // The predicate covers spurious wake-ups and items that arrived before the wait began.
        cv.wait(lock, [&] { return !queue.empty(); });
        // Moving hands over the queue's reference instead of taking another one.
        item = std::move(queue.front());
        queue.pop_front();
      }
    });
    for (int i = 0; i < kItems; ++i) {
      {
        std::lock_guard<std::mutex> lock(m);
        queue.emplace_back(token.get());
      }
      // Notifies after the lock is released, so the woken consumer needn't wait for the producer
      // to let go of it.
      cv.notify_one();
    }
    consumer.join();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

}  // namespace

BENCHMARK(BM_InterfacedQueue)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_StdMutexDeque)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK_MAIN();
