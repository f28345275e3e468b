// Many producers and consumers on one container: every element is taken
// exactly once and a stop event ends the takers left waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "framework/core/tests/counted.h"
#include "framework/threads/containers.h"
#include "framework/threads/mclsync.h"

namespace {

constexpr int kProducers = 4;
constexpr int kConsumers = 4;
constexpr int kPerProducer = 5000;
constexpr int kTotal = kProducers * kPerProducer;

// Runs producers with put(i) for every i in [1, kTotal], consumers with
// take(tag&) until the stop event, and checks each tag came exactly once.
template <class Put, class Take>
void RunStress(Put put, Take take, TMclEvent& stop) {
  std::vector<std::atomic<int>> seen(kTotal + 1);
  std::atomic<int> taken{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < kConsumers; ++c)
    threads.emplace_back([&] {
      int tag = 0;
      while (take(tag)) {
        seen[tag].fetch_add(1);
        if (taken.fetch_add(1) + 1 == kTotal) stop.SetEvent();
      }
    });
  for (int p = 0; p < kProducers; ++p)
    threads.emplace_back([&, p] {
      for (int i = 1; i <= kPerProducer; ++i) put(p * kPerProducer + i);
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(taken.load(), kTotal);
  int wrong = 0;
  for (int i = 1; i <= kTotal; ++i) wrong += seen[i].load() != 1;
  EXPECT_EQ(wrong, 0);
}

}  // namespace

TEST(Stress, InterfacedQueueHandsEveryElementToOneConsumer) {
  TCounted::Alive() = 0;
  auto queue = NewStructureFactory()->NewInterfacedQueue();
  TMclEvent stop(true, false, "");
  RunStress([&](int i) { ASSERT_TRUE(queue->Append(static_cast<ICounted*>(new TCounted(i)))); },
            [&](int& tag) {
              Ref<IInterface> item;
              if (!queue->Pop(item, -1, &stop)) return false;
              tag = Supports<ICounted>(item)->Tag();
              return true;
            },
            stop);
  EXPECT_EQ(queue->Count(), 0u);
  EXPECT_EQ(TCounted::Alive(), 0) << "every element released once";
}

TEST(Stress, LinkedListHandsEveryElementToOneConsumer) {
  TMclQueue queue;
  TMclEvent stop(true, false, "");
  RunStress([&](int i) { ASSERT_TRUE(queue.Push(static_cast<TMclData>(i))); },
            [&](int& tag) {
              TMclData d = 0;
              if (!queue.Pop(d, INFINITE, &stop)) return false;
              tag = static_cast<int>(d);
              return true;
            },
            stop);
  EXPECT_EQ(queue.Count(), 0u);
}
