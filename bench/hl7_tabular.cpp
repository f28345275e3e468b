// Building a tabular response (TdmTBR, as the thread manager's status reply
// is built): BeginResponse, then rows of three columns, then the text, at
// 1,000 and 10,000 rows. Building is linear in the rows when the 10,000-row
// time is at most 12 times the 1,000-row time (reported as the ratio).
//   build/bench/bench_hl7_tabular [benchmark flags]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/support/frameworkmain.h"
#include "bench/support/ratioreporter.h"
#include "hl7/core/register.h"
#include "hl7/processing/register.h"
#include "hl7/processing/requests/tbrcreate.h"
#include "hl7/segments/register.h"
#include "transport/register.h"

namespace {

void BM_TabularResponse(benchmark::State& state) {
  const int64_t rows = state.range(0);
  size_t length = 0;
  for (auto _ : state) {
    TdmTBR tbr(nullptr);
    tbr.BeginResponse("AA", nullptr, false)->SetNumber_Of_Columns_Per_Row("3");
    for (int64_t i = 0; i < rows; ++i) {
      Ref<IRDT> row = tbr.AddRDT();
      row->SetColumn(0, std::to_string(i));
      row->SetColumn(1, "Running");
      row->SetColumn(2, "Task");
    }
    length = tbr.GetHL7MessageText().size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.counters["bytes"] = static_cast<double>(length);
}
BENCHMARK(BM_TabularResponse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  RatioReporter reporter;
  const auto ratio = [&reporter] {
    const auto small = reporter.times.find("BM_TabularResponse/1000");
    const auto large = reporter.times.find("BM_TabularResponse/10000");
    if (small != reporter.times.end() && large != reporter.times.end() && small->second > 0)
      std::printf("10,000 rows / 1,000 rows time ratio: %.2f (target <= 12)\n", large->second / small->second);
  };
  return RunBenchmarksInFramework(
      argc, argv, "bench_hl7_tabular",
      [] {
        RegisterHL7Core();
        RegisterHL7Segments();
        RegisterHL7Processing();
        RegisterTransport();
      },
      ratio, &reporter);
}
