// A configuration getter against the store read it makes: 100k
// IServerParameters.GetPort calls alternated with 100k ReadInteger calls of
// the same key on the same global storage, in the same run (ratio = getter
// time / store time; the guard, its lock and the framework's ISync are the
// difference). The framework runs on a data directory made for the run.
//   build/bench/bench_config
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/frameworkmain.h"
#include "config/frameworkconfig.h"
#include "config/register.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReads = 100000;

void BM_GetPortAgainstReadInteger(benchmark::State& state) {
  Ref<IServerParameters> server = GetFrameworkConfig()->GetServerParameters();
  server->SetPort(7000);
  Ref<IebStorage> global = GetFramework()->GetGlobalStorage();
  Clock::duration configTime{}, storeTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(server->GetPort());
    const auto t1 = Clock::now();
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(global->ReadInteger("SERVER", "PORT", 9999));
    const auto t2 = Clock::now();
    configTime += t1 - t0;
    storeTime += t2 - t1;
  }
  const double reads = static_cast<double>(kReads) * static_cast<double>(state.iterations());
  state.counters["config_us/read"] = std::chrono::duration<double, std::micro>(configTime).count() / reads;
  state.counters["store_us/read"] = std::chrono::duration<double, std::micro>(storeTime).count() / reads;
  state.counters["ratio"] = std::chrono::duration<double>(configTime) / std::chrono::duration<double>(storeTime);
}
BENCHMARK(BM_GetPortAgainstReadInteger)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_config", [] {
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterConfig();
  });
}
