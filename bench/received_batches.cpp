// Saving a received mixed batch for later (THL7DoIt's SaveMessage and
// ArchiveMessage, each save through a module of its own as the offline
// server makes them) beside an archive of no batches and of 20,000, after
// a first save that may look for a free number. Times are the saving
// thread's CPU time.
// Reported: CPU per save beside each archive and the 20,000 / empty ratio
// (target about 1: the cost of a save does not grow with the archive).
//   build/bench/bench_received_batches [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "bench/support/frameworkmain.h"
#include "bench/support/threadclock.h"
#include "config/frameworkconfig.h"
#include "framework/log/register.h"
#include "hl7/core/hl7reg.h"
#include "hl7/core/register.h"
#include "hl7/processing/hl7module.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "transport/register.h"

namespace {

constexpr int kSaves = 10;

const std::string kBatch =
    "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||ORU^R01|1|P|2.4\rPID|1||123\rOBR|1\rOBX|1|ST|x||y\r"
    "MSH|^~\\&|PAS|HOSP|ZUDAZ|HOME|20260101||ADT^A08|2|P|2.4\rEVN|A08\rPID|1||123\rPV1|1\r";

void Save() {
  THL7Module module(nullptr);
  auto security = THL7Security::CreateForUser("ROOT", 1, etNone, "");
  module.DoIt().SaveMessage(kBatch, *security);
  module.DoIt().ArchiveMessage();
}

std::map<int64_t, double> gSaveSeconds;  // CPU seconds per save, by archived batches

void BM_SaveBesideArchive(benchmark::State& state) {
  const int64_t archived = state.range(0);
  const std::string folder = GetFramework()->GetMainDir() + "/received" + std::to_string(archived) + "/";
  std::filesystem::create_directories(folder + "ARCHIVE");
  // The batches of earlier runs, under the numbers this run's registrar
  // hands out next.
  const int64_t next = GetHL7Registrar()->NextSequenceNo() + 1;
  for (int64_t i = 0; i < archived; ++i) {
    const std::string digits = std::to_string(next + i);
    std::ofstream(folder + "ARCHIVE/" + std::string(10 - digits.size(), '0') + digits + ".ark") << "earlier";
  }
  GetFrameworkConfig()->GetServerParameters()->SetMessageDir(folder);
  Save();  // the first save of the run may pass over the archive
  double seconds = 0;
  for (auto _ : state) {
    const auto start = ThreadClock::now();
    for (int i = 0; i < kSaves; ++i) Save();
    const double spent = std::chrono::duration<double>(ThreadClock::now() - start).count();
    state.SetIterationTime(spent);
    seconds += spent;
  }
  gSaveSeconds[archived] = seconds / static_cast<double>(state.iterations() * kSaves);
  state.counters["save_cpu_ms"] = gSaveSeconds[archived] * 1000;
}
BENCHMARK(BM_SaveBesideArchive)->Arg(0)->Arg(20000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_received_batches", [] {
    RegisterFrameworkLog();  // processing logs each save
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterHL7Processing();
    RegisterTransport();
  }, [] {
    if (gSaveSeconds.count(0) && gSaveSeconds.count(20000) && gSaveSeconds[0] > 0)
      std::printf("a save beside 20,000 archived batches / beside none: %.2f (target about 1)\n",
                  gSaveSeconds[20000] / gSaveSeconds[0]);
  });
}
