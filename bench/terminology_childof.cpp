// The local SNOMED database's child-of search, which has no row limit: a
// search whose every row is a prefix match (so every row is moved to the
// front) under one parent of 3000 children against the same under one of
// 12000 (large / small ratio, target <= 8; linear work gives about 4).
//   build/bench/bench_terminology_childof [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/frameworkmain.h"
#include "config/frameworkconfig.h"
#include "config/register.h"
#include "framework/core/framework.h"
#include "framework/log/register.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "terminology/local_db/register.h"
#include "terminology/local_db/snomedlite.h"
#include "terminology/snomed/register.h"
#include "transport/register.h"

namespace {

constexpr int kSmallRows = 3000;
constexpr int kLargeRows = 12000;
constexpr const char* kParent = "138875005";

// A database of rows concepts under kParent, every term starting "Concept".
Ref<TSnomedLiteManager> Database(const std::string& folder, int rows) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  GetFrameworkConfig()->GetSnomedConfig()->SetTablePath(folder);
  Ref<TSnomedLiteManager> manager(new TSnomedLiteManager);
  manager->OpenDatabase();
  std::string text = "MSH|^~\\&|TERMINOLOGY|SERVER|||20260101||MFN^M01|1|P|2.3\r";
  for (int i = 0; i < rows; ++i)
    text += "ZSN|" + std::to_string(1000000 + i) + "||404684003||Concept " + std::to_string(i) + "|||||||||" +
            kParent + "\r";
  THL7ComboBase message(nullptr);
  message.SetMessageText(text);
  manager->ImportMessage(message.GetHL7Decoder());
  return manager;
}

double SearchSeconds(ISnomedLiteProcessor* processor, int expected, benchmark::State& state) {
  const auto t0 = std::chrono::steady_clock::now();
  processor->ChildOfSearch("concept*", kParent, "hl7");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (processor->GetResultCount() != expected) state.SkipWithError("the search missed rows");
  return seconds;
}

void BM_ChildOfLargeAgainstSmall(benchmark::State& state) {
  const std::string dir = GetFramework()->GetMainDir() + "snomedlite_childof/";
  Ref<TSnomedLiteManager> large = Database(dir + "large", kLargeRows);
  Ref<TSnomedLiteManager> small = Database(dir + "small", kSmallRows);
  Ref<ISnomedLiteProcessor> inLarge, inSmall;
  large->CreateProcessor(inLarge);
  small->CreateProcessor(inSmall);
  double largeSeconds = 0, smallSeconds = 0;
  for (auto _ : state) {
    largeSeconds += SearchSeconds(inLarge.get(), kLargeRows, state);
    smallSeconds += SearchSeconds(inSmall.get(), kSmallRows, state);
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["large_ms"] = largeSeconds / iterations * 1e3;
  state.counters["small_ms"] = smallSeconds / iterations * 1e3;
  state.counters["large_over_small"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
  inLarge = nullptr;
  inSmall = nullptr;
  large = nullptr;
  small = nullptr;
  std::filesystem::remove_all(dir);
}

}  // namespace

BENCHMARK(BM_ChildOfLargeAgainstSmall)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(
      argc, argv, "bench_terminology_childof",
      [] {
        RegisterHL7Core();
        RegisterHL7Segments();
        RegisterHL7Processing();
        RegisterTransport();
        RegisterConfig();
        RegisterFrameworkLog();  // the local database logs each search's sort time
        RegisterTerminologySnomed();
        RegisterTerminologyLocalDb();
      },
      [] { std::printf("target: large_over_small <= 8\n"); });
}
