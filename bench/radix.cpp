// The radix armour of 10 MB against the bare Base64 codec of the same bytes,
// in one run; prints the two time ratios at the end (target <= 2 each).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "bench/support/ratioreporter.h"
#include "framework/core/base64.h"
#include "framework/core/checksums.h"
#include "security/pgp/radix.h"

namespace {

// Ten million is 3 x 3,333,333 + 1, so the last Base64 group holds a single byte and the padded
// end of the codec runs too: the plain text is 13,333,336 characters long.
constexpr size_t kBytes = 10'000'000;

// Filled on the first call and shared by both codecs. The fixed seed gives every run the same
// bytes, so times from different runs stay comparable; the cast keeps the low eight bits of each
// 32-bit random number.
const std::string& Data() {
  static const std::string data = [] {
    std::mt19937 random(1);
    std::string s(kBytes, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
  }();
  return data;
}

// RadixEncode makes the decoder's input from the same bytes, once. BM_RadixDecode fetches it
// before its loop, so making it is not timed as decoding.
const std::string& Armoured() {
  static const std::string text = [] {
    std::string t;
    RadixEncode(Data(), "PKI Signature: Night Nurse", t);
    return t;
  }();
  return text;
}

const std::string& Base64Text() {
  static const std::string text = Base64EncodeStr(Data());
  return text;
}

void BM_RadixEncode(benchmark::State& state) {
  for (auto _ : state) {
    // A fresh string on each pass keeps the growth of the output in the time, as it is for
    // Base64EncodeStr, which returns a new string.
    std::string text;
    RadixEncode(Data(), "PKI Signature: Night Nurse", text);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_Base64EncodeStr(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = Base64EncodeStr(Data());
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_RadixDecode(benchmark::State& state) {
  const std::string& text = Armoured();
  for (auto _ : state) {
    std::string data;
    RadixDecode(text, data);
    benchmark::DoNotOptimize(data.data());
  }
  // Counts the decoded bytes, not the longer text that was read, so the throughputs of all four
  // benchmarks share one unit.
  state.SetBytesProcessed(state.iterations() * kBytes);
}

void BM_Base64DecodeStrict(benchmark::State& state) {
  const std::string& text = Base64Text();
  for (auto _ : state) {
    std::string data = Base64DecodeStrict(text);
    benchmark::DoNotOptimize(data.data());
  }
  state.SetBytesProcessed(state.iterations() * kBytes);
}

BENCHMARK(BM_RadixEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64EncodeStr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RadixDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Base64DecodeStrict)->Unit(benchmark::kMillisecond);

// Prints nothing when either time is absent, as when a benchmark filter left one out, or when the
// base time is zero. Times of 30 and 20 print 1.50.
void PrintRatio(const RatioReporter& reporter, const char* ours, const char* base) {
  const auto a = reporter.times.find(ours);
  const auto b = reporter.times.find(base);
  if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
    std::printf("%s / %s time ratio: %.2f (target <= 2)\n", ours, base, a->second / b->second);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_RadixEncode", "BM_Base64EncodeStr");
  PrintRatio(reporter, "BM_RadixDecode", "BM_Base64DecodeStrict");
  benchmark::Shutdown();
  return 0;
}
