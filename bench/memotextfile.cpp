// The memo text file's cost: 100 000 lines written to a stream bound to a
// memo, against the same lines given to QPlainTextEdit::appendPlainText,
// in one run (the ratio counter should stay at or below 2).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "framework/ui/memotextfile.h"

namespace {

constexpr int kLines = 100000;

// Built at the first call and kept, so both ways of writing get the same strings.
const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> l;
    for (int i = 0; i < kLines; ++i) l.push_back("Result of step " + std::to_string(i) + ": 42.5 mmol/L");
    return l;
  }();
  return lines;
}

void ThroughMemoTextfile() {
  // The order of declaration counts: locals die in reverse, so the stream goes first, then the
  // text file, and the memo they write to last.
  QPlainTextEdit memo;
  TMemoTextfile output;
  output.SetMemo(&memo);
  // Without a buffer the stream starts in a bad state and would drop what is written, so it has to
  // be assigned before the first line.
  std::ostream out(nullptr);
  output.AssignTextFile(out);
  for (const std::string& line : Lines()) out << line << '\n';
  benchmark::DoNotOptimize(memo.document()->blockCount());
}

void ThroughAppendPlainText() {
  QPlainTextEdit memo;
  // The generated lines are plain ASCII, so reading them as Latin-1 changes no character.
  for (const std::string& line : Lines()) memo.appendPlainText(QString::fromLatin1(line.data(), line.size()));
  benchmark::DoNotOptimize(memo.document()->blockCount());
}

void BM_MemoTextfile(benchmark::State& state) {
  for (auto _ : state) ThroughMemoTextfile();
}

void BM_AppendPlainText(benchmark::State& state) {
  for (auto _ : state) ThroughAppendPlainText();
}

void BM_MemoTextfileRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  // The braces set both sums to zero; a plain declaration would leave them uninitialised.
  Clock::duration memo{}, append{};
  for (auto _ : state) {
    // Both ways run in every iteration, and t1 ends one span and starts the next. Making and
    // destroying the widgets is inside both spans.
    const auto t0 = Clock::now();
    ThroughMemoTextfile();
    const auto t1 = Clock::now();
    ThroughAppendPlainText();
    const auto t2 = Clock::now();
    memo += t1 - t0;
    append += t2 - t1;
  }
  // Converted to double before dividing: 300 ms over 200 ms gives 1.5, where whole ticks would
  // give 1.
  state.counters["over_appendPlainText"] =
      std::chrono::duration<double>(memo).count() / std::chrono::duration<double>(append).count();
}

}  // namespace

BENCHMARK(BM_MemoTextfile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendPlainText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoTextfileRatio)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Qt reads this when the application object is made, so it must be set before; no display is
  // needed then. The application in turn must exist before the first widget.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
