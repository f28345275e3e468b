// Expression trees on several threads: one tree's Integer results handed
// to another thread, which reads and drops them while the tree runs on
// (the node reuses a result only once nobody else holds it), and trees of
// their own on two threads selecting from one shared collection.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/tree/collectionops.h"

namespace {

using namespace ZudazExpr;
using ZudazDatatypes::TOCLInteger;
using ZudazTypes::IOCLCollection;
using ZudazTypes::ZudazTypeVariables;

using Node = Ref<IZudazExpression>;

Ref<Zudaz::IZudazVariable> Var() {
  return Ref<Zudaz::IZudazVariable>(new Zudaz::TZudazVariable(ZudazTypeVariables().Integer, nullptr));
}
Node Lit(int64_t v) { return Node(new TZudazLiteral(TOCLInteger::CreateWithValue(v))); }
Node Load(const Ref<Zudaz::IZudazVariable>& v) { return Node(new TZudazLoadVar(v)); }

TEST(TreeThreads, ResultsHeldOnAnotherThreadKeepTheirValues) {
  Zudaz::RegisterZudazTypes();
  constexpr int kRuns = 4000;
  std::mutex lock;
  std::condition_variable ready;
  std::deque<std::pair<int, Ref<IOCLAny>>> handed;
  bool done = false;
  auto consumer = std::async(std::launch::async, [&] {
    int wrong = 0;
    for (;;) {
      std::pair<int, Ref<IOCLAny>> item;
      {
        std::unique_lock<std::mutex> hold(lock);
        ready.wait(hold, [&] { return done || !handed.empty(); });
        if (handed.empty()) return wrong;
        item = std::move(handed.front());
        handed.pop_front();
      }
      // Read after the producer has run on: a reused result would show a later number.
      if (item.second->AsString() != std::to_string(item.first % 1000)) ++wrong;
    }
  });
  const Ref<Zudaz::IZudazVariable> x = Var();
  const Node mod(new TZudazIMod(Load(x), ZudazTypeVariables().Integer, Lit(1000)));
  std::vector<std::pair<int, Ref<IOCLAny>>> kept;
  for (int i = 0; i < kRuns; ++i) {
    x->SetValue(TOCLInteger::CreateWithValue(i));
    Ref<IOCLAny> result = mod->Evaluate();
    // Every third result stays here to the end, the rest go to the other thread.
    if (i % 3 == 0) {
      kept.emplace_back(i, std::move(result));
      continue;
    }
    std::lock_guard<std::mutex> hold(lock);
    handed.emplace_back(i, std::move(result));
    ready.notify_one();
  }
  {
    std::lock_guard<std::mutex> hold(lock);
    done = true;
  }
  ready.notify_one();
  EXPECT_EQ(consumer.get(), 0);
  int right = 0;
  for (const auto& [i, result] : kept) right += result->AsString() == std::to_string(i % 1000);
  EXPECT_EQ(right, static_cast<int>(kept.size()));
}

// Integers go back and forth between two threads: each drops what it
// receives, which it keeps for its own next Integers, and sends new ones
// back, so every Integer a thread makes was let go of on it last after the
// other thread made and wrote it.
TEST(TreeThreads, IntegersLetGoOfOnAnotherThreadServeItsNewOnes) {
  Zudaz::RegisterZudazTypes();
  constexpr int kRounds = 2000, kBatch = 8;
  struct TChannel {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Ref<IOCLAny>> items;
    void Send(Ref<IOCLAny> item) {
      std::lock_guard<std::mutex> hold(lock);
      items.push_back(std::move(item));
      ready.notify_one();
    }
    Ref<IOCLAny> Receive() {
      std::unique_lock<std::mutex> hold(lock);
      ready.wait(hold, [&] { return !items.empty(); });
      Ref<IOCLAny> item = std::move(items.front());
      items.pop_front();
      return item;
    }
  } toOther, toFirst;
  // Sends a batch of numbers base + k, then checks and drops the batch that
  // comes back (numbers base + k + 1); the answer counts the wrong ones.
  auto side = [](TChannel& out, TChannel& in, int64_t base) {
    int wrong = 0;
    for (int round = 0; round < kRounds; ++round) {
      for (int k = 0; k < kBatch; ++k) out.Send(TOCLInteger::CreateWithValue(base + round * kBatch + k));
      for (int k = 0; k < kBatch; ++k) {
        Ref<IOCLAny> item = in.Receive();
        const Ref<IOCLAny> next = item->GenericAdd(TOCLInteger::CreateWithValue(1));
        item = nullptr;
        if (next->AsString() != std::to_string(-base + round * kBatch + k + 1)) ++wrong;
      }
    }
    return wrong;
  };
  auto other = std::async(std::launch::async, side, std::ref(toFirst), std::ref(toOther), int64_t{-1000000});
  const int wrongHere = side(toOther, toFirst, 1000000);
  EXPECT_EQ(wrongHere, 0);
  EXPECT_EQ(other.get(), 0);
}

TEST(TreeThreads, TwoThreadsSelectFromOneCollection) {
  Zudaz::RegisterZudazTypes();
  Ref<IOCLCollection> items = As<IOCLCollection>(ZudazCollection::TOCLSequence::Create());
  for (int i = 0; i < 1000; ++i) items->Add(TOCLInteger::CreateWithValue(i));
  auto runs = [items](int64_t divisor) {
    // A tree of its own: the variables are the tree's.
    const Ref<Zudaz::IZudazVariable> source = Var(), e = Var();
    source->SetValue(items);
    const Node body(new TZudazEq(Node(new TZudazIMod(Load(e), ZudazTypeVariables().Integer, Lit(divisor))),
                                 ZudazTypeVariables().Boolean, Lit(0)));
    const Node select(new TZudazSelectQuery(Load(source), ZudazTypeVariables().Bag, body, e));
    const Node size(new TZudazCollectionSize(select, ZudazTypeVariables().Integer));
    bool right = true;
    for (int i = 0; i < 60; ++i) right = right && size->Evaluate()->AsString() == std::to_string(1000 / divisor);
    return right;
  };
  auto one = std::async(std::launch::async, runs, 2);
  auto two = std::async(std::launch::async, runs, 5);
  EXPECT_TRUE(one.get());
  EXPECT_TRUE(two.get());
  EXPECT_EQ(items->Count(), 1000);
}

}  // namespace
