// Expression trees on several threads: one tree's Integer results handed
// to another thread, which reads and drops them while the tree runs on
// (the node reuses a result only once nobody else holds it), and trees of
// their own on two threads selecting from one shared collection.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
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
