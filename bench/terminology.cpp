// Terminology requests: 1000 answers from the reply file cache against 1000
// loopback round trips to an MLLP server thread for the same 20-row reply,
// in the same run (round trip / cached time ratio, target >= 10); and 10000
// concept searches answered from the concept cache's memory against 10000
// answered from the reply file (file / memory ratio, target >= 5).
//   build/bench/bench_terminology [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/support/frameworkmain.h"
#include "bench/support/mllppeer.h"
#include "framework/core/framework.h"
#include "hl7/core/register.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "terminology/snomed/mfqsnomed.h"
#include "terminology/snomed/register.h"
#include "terminology/snomed/smfilecache.h"
#include "terminology/snomed/smobjects.h"
#include "transport/register.h"
#include "transport/serverdefs.h"

namespace {

constexpr int kRequests = 1000;
constexpr int kSearches = 10000;

std::string Reply() {
  std::string text = "MSH|^~\\&|TERMINOLOGY|SERVER|ZUDAZ|HOME|20260101120000||ACK^M03|1|P|2.4\rMSA|AA|1\r";
  for (int i = 0; i < 20; ++i)
    text += "RDT|CONCEPT|9" + std::to_string(100000 + i) + "|0|Synthetic concept " + std::to_string(i) +
            " (finding)|X" + std::to_string(i) + "|S" + std::to_string(i) + "|1||x|Synthetic concept\r";
  return text;
}

benchmllp::TEchoServer& Server() {
  static benchmllp::TEchoServer server(Reply());
  return server;
}

void UseServer() {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  storage->WriteString(std::string(kServerSectionPrefix) + "TERMINOLOGY", "HOST", "127.0.0.1");
  storage->WriteInteger(std::string(kServerSectionPrefix) + "TERMINOLOGY", "PORT", Server().Port());
  storage->WriteString(kServersSection, "DEFAULT", "TERMINOLOGY");
}

void BM_MemoAgainstFileCache(benchmark::State& state) {
  UseServer();
  Ref<ISMQuery> query = GetSMCache()->NewQuery();
  query->SetSearchText("synthetic");
  GetSMCache()->RunQuery(query.get(), false);  // remembered, and its reply stored
  TMFQSnomed mfq(nullptr);
  double memoSeconds = 0, fileSeconds = 0;
  for (auto _ : state) {
    int64_t rows = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSearches; ++i) rows += GetSMCache()->RunQuery(query.get(), false)->Count();
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSearches; ++i) rows -= mfq.ConceptSearch(query.get(), "DEFAULT");
    const auto t2 = std::chrono::steady_clock::now();
    if (rows != 0) state.SkipWithError("the memory and the file disagree");
    memoSeconds += std::chrono::duration<double>(t1 - t0).count();
    fileSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double searches = static_cast<double>(state.iterations()) * kSearches;
  state.counters["memo_us_per_search"] = memoSeconds / searches * 1e6;
  state.counters["file_us_per_search"] = fileSeconds / searches * 1e6;
  state.counters["file_over_memo"] = memoSeconds > 0 ? fileSeconds / memoSeconds : 0;
}

void BM_CachedAgainstRoundTrip(benchmark::State& state) {
  UseServer();
  TMFQSnomed mfq(nullptr);
  mfq.Children("138875005", "DEFAULT");  // stored, and the release checked
  double cachedSeconds = 0, sentSeconds = 0;
  for (auto _ : state) {
    int64_t rows = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests; ++i) rows += mfq.Children("138875005", "DEFAULT");
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests; ++i) rows -= mfq.ICD10Children("138875005");  // never cached
    const auto t2 = std::chrono::steady_clock::now();
    if (rows != 0) state.SkipWithError("the cached and the sent replies disagree");
    cachedSeconds += std::chrono::duration<double>(t1 - t0).count();
    sentSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double requests = static_cast<double>(state.iterations()) * kRequests;
  state.counters["cached_us_per_request"] = cachedSeconds / requests * 1e6;
  state.counters["round_trip_us_per_request"] = sentSeconds / requests * 1e6;
  state.counters["round_trip_over_cached"] = cachedSeconds > 0 ? sentSeconds / cachedSeconds : 0;
}

}  // namespace

BENCHMARK(BM_CachedAgainstRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoAgainstFileCache)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(
      argc, argv, "bench_terminology",
      [] {
        RegisterHL7Core();
        RegisterHL7Segments();
        RegisterHL7Processing();
        RegisterTransport();
        RegisterTerminologySnomed();
      },
      [] {
        std::printf("targets: round_trip_over_cached >= 10, file_over_memo >= 5\n");
        ReleaseSMCache();
        ReleaseSMFileCache();
      });
}
