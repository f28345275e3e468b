// Reading and writing 100,000 TS timestamp texts against sscanf and
// snprintf of the same digits, in one run (the target: at most ten times
// the C library's time).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "framework/app/register.h"
#include "iso21090/TTS.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/register.h"
#include "zudaz/runtime/register.h"
#include "zudaz/symbols/register.h"
#include "zudaz/units/register.h"

namespace {

constexpr int kTexts = 100000;

// Second-precision texts of random valid instants, the same on every run.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    std::mt19937 random(1975);
    for (int i = 0; i < kTexts; ++i) {
      const int year = 1900 + static_cast<int>(random() % 200), month = 1 + static_cast<int>(random() % 12);
      char text[32];
      std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", year, month,
                    1 + static_cast<int>(random() % DaysInMonth(year, month)), static_cast<int>(random() % 24),
                    static_cast<int>(random() % 60), static_cast<int>(random() % 60));
      out.push_back(text);
    }
    return out;
  }();
  return texts;
}

void BM_TSReadAndWrite(benchmark::State& state) {
  const std::vector<std::string>& texts = Texts();
  Ref<TTS> ts(new TTS);
  size_t chars = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      ts->SetasString(text);
      chars += ts->GetasString().size();
    }
  }
  benchmark::DoNotOptimize(chars);
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_TSReadAndWrite)->Unit(benchmark::kMillisecond);

// The same fields through the C library, the date through its day number
// and back, as a TS holds it.
void BM_SscanfAndSnprintf(benchmark::State& state) {
  const std::vector<std::string>& texts = Texts();
  size_t chars = 0;
  for (auto _ : state) {
    for (const std::string& text : texts) {
      int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
      std::sscanf(text.c_str(), "%4d%2d%2d%2d%2d%2d", &y, &mo, &d, &h, &mi, &s);
      int yy = 0, mm = 0, dd = 0;
      DecodeDate(EncodeDate(y, mo, d), yy, mm, dd);
      char out[32];
      chars += static_cast<size_t>(std::snprintf(out, sizeof out, "%04d%02d%02d%02d%02d%02d", yy, mm, dd, h, mi, s));
    }
  }
  benchmark::DoNotOptimize(chars);
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_SscanfAndSnprintf)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  RegisterZudazSymbols();
  RegisterZudazRuntime();
  RegisterZudazUnits();
  SetDiagnosticHook([](const std::string&) {});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
