// Queueing for the offline server: 1,000 ORU messages written to the
// queue folder (a new name, exclusive create under a temporary name, sync,
// link, folder sync) against SaveStringToFile of the same texts (temporary
// file, sync, rename, folder sync), in the same run and folder system.
// Prints the queue/save time ratio (target <= 2).
//   build/bench/bench_offline_queue
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/frameworkmain.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "hl7/core/register.h"
#include "transport/offlineserver.h"
#include "transport/register.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMessages = 1000;

std::string Message(int n) {
  const std::string id = "B" + std::to_string(n);
  return "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101120000||ORU^R01|" + id +
         "|P|2.4\rPID|1||12345^^^HOME^MR||Citizen^Jane^A||19700101|F\rOBR|1|||GLU^Glucose^L\r"
         "OBX|1|NM|GLU^Glucose^L||5.4|mmol/L|3.0-7.8||||F\r";
}

void BM_QueueAgainstSaveStringToFile(benchmark::State& state) {
  const std::string root = IncludeTrailingPathDelimiter(GetFramework()->GetMainDir());
  std::vector<std::string> texts;
  for (int i = 0; i < kMessages; ++i) texts.push_back(Message(i));
  Clock::duration queueTime{}, saveTime{};
  for (auto _ : state) {
    std::error_code ignored;
    std::filesystem::remove_all(root + "bench_queue", ignored);
    std::filesystem::remove_all(root + "bench_save", ignored);
    std::filesystem::create_directories(root + "bench_save", ignored);
    TOfflineServer offline(root + "bench_queue/");
    const auto t0 = Clock::now();
    for (const std::string& text : texts) offline.Queue("BENCH", text);
    const auto t1 = Clock::now();
    for (int i = 0; i < kMessages; ++i) SaveStringToFile(root + "bench_save/" + std::to_string(i) + ".oru", texts[i]);
    const auto t2 = Clock::now();
    queueTime += t1 - t0;
    saveTime += t2 - t1;
  }
  const double n = static_cast<double>(kMessages) * static_cast<double>(state.iterations());
  state.counters["queue_us/msg"] = std::chrono::duration<double, std::micro>(queueTime).count() / n;
  state.counters["save_us/msg"] = std::chrono::duration<double, std::micro>(saveTime).count() / n;
  state.counters["ratio"] = std::chrono::duration<double>(queueTime) / std::chrono::duration<double>(saveTime);
}
BENCHMARK(BM_QueueAgainstSaveStringToFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_offline_queue", [] {
    RegisterHL7Core();
    RegisterTransport();
  });
}
