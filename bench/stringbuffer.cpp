// 10^7 appends of short pieces through TStringBuffer against
// std::string::append; prints the ratio of the two times at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/support/ratioreporter.h"
#include "framework/core/stringbuffer.h"

namespace {

constexpr int kAppends = 10'000'000;
const std::string kPieces[] = {"ab", "hello", "x", "12345678", "<tag>", "=", "value", "\r\n"};
constexpr int kPieceCount = sizeof kPieces / sizeof kPieces[0];

void BM_TStringBuffer(benchmark::State& state) {
  for (auto _ : state) {
    TStringBuffer buf(4096, 4096);  // as the JSON writer makes it
    for (int i = 0; i < kAppends; ++i) buf.Append(kPieces[i % kPieceCount]);
    std::string text = buf.GetText();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}

void BM_StdStringAppend(benchmark::State& state) {
  for (auto _ : state) {
    std::string text;
    for (int i = 0; i < kAppends; ++i) text.append(kPieces[i % kPieceCount]);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * kAppends);
}

BENCHMARK(BM_TStringBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStringAppend)->Unit(benchmark::kMillisecond);

// Console output as usual, plus the time of each run kept for the ratio.
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto sb = reporter.times.find("BM_TStringBuffer");
  const auto ss = reporter.times.find("BM_StdStringAppend");
  if (sb != reporter.times.end() && ss != reporter.times.end() && ss->second > 0)
    std::printf("TStringBuffer / std::string::append time ratio: %.2f (target <= 1.5)\n", sb->second / ss->second);
  benchmark::Shutdown();
  return 0;
}
