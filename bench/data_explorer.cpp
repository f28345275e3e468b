// The data trees' cost of opening a collection: a result whose property
// holds 10 000 elements against one holding 100, expanded and painted in
// one run (the ratio counter should stay at or below 5: only the rows on
// screen are read).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>
#include <chrono>

#include "ide/ui/dataexplorer.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/runtime/ocltuple.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/symbols/rtticlass.h"

namespace {

struct TRegistry {
  TRegistry() { InitOCLClassRegistry(); }
  ~TRegistry() { ReleaseOCLClassRegistry(); }
};

// A result tuple with one property "items" holding count Integers.
Ref<IRTTIClassInstance> Result(int count, Ref<IRTTIClass>& cls) {
  cls = Ref<IRTTIClass>(new TRTTIClass("ZUDAZ_Results", OCLSystemClass(scTuple)));
  cls->SetIsTuple(true);
  Ref<IOCLAny> result = NewOCLValue(OCLValueClasses().tuple, cls, true);
  Ref<IOCLCollection> items = Supports<IOCLCollection>(TOCLAny::CreateInstance(OCLSystemClass(scSequence)));
  for (int i = 0; i < count; ++i) items->Add(TOCLInteger::Create(i));
  result->SetPropertyByName("items", items);
  return result;
}

// Shows the result, expands "items" and paints the tree.
void Expand(QTreeView& tree, TDataExplorerModel& model) {
  model.Refresh();
  tree.expand(model.index(0, 0));
  tree.repaint();
  benchmark::DoNotOptimize(model.rowCount(model.index(0, 0)));
}

struct TTree {
  explicit TTree(int count) : value(Result(count, cls)), model([this] { return value; }) {
    SetUpDataTree(tree, model);
    tree.resize(800, 400);
    tree.show();
  }
  ~TTree() { cls->Clear(); }
  Ref<IRTTIClass> cls;
  Ref<IRTTIClassInstance> value;
  TDataExplorerModel model;
  QTreeView tree;
};

void BM_Expand(benchmark::State& state) {
  TRegistry registry;
  TTree t(static_cast<int>(state.range(0)));
  for (auto _ : state) Expand(t.tree, t.model);
}

void BM_ExpandRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  TRegistry registry;
  TTree large(10000), small(100);
  Clock::duration largeTime{}, smallTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Expand(large.tree, large.model);
    const auto t1 = Clock::now();
    Expand(small.tree, small.model);
    const auto t2 = Clock::now();
    largeTime += t1 - t0;
    smallTime += t2 - t1;
  }
  state.counters["10000_over_100"] =
      std::chrono::duration<double>(largeTime).count() / std::chrono::duration<double>(smallTime).count();
}

}  // namespace

BENCHMARK(BM_Expand)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExpandRatio)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
