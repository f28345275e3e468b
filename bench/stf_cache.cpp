// The staff cache's look-up of a cached provider number (STFFromProviderNo,
// which answers a stand-alone copy of the record: the copy its record keeps,
// while nobody holds or changed it) against the staff list's IndexOf over
// the same 5,000 records, 10,000 look-ups each in the same run. The
// benchmark's first runs make each record's copy; the reported run reuses
// them. Reported: cache / IndexOf time ratio (target <= 3).
//   build/bench/bench_stf_cache [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <filesystem>

#include "framework/app/framework.h"
#include "framework/app/register.h"
#include "hl7/core/identifiers.h"
#include "hl7/core/register.h"
#include "hl7/processing/register.h"
#include "hl7/processing/stfcache.h"
#include "hl7/processing/stflist.h"
#include "hl7/segments/register.h"
#include "platform/register.h"
#include "transport/register.h"

namespace {

constexpr int32_t kRecords = 5'000;
constexpr int32_t kLookups = 10'000;

// Builds a number that passes IsValidProviderNumber by trying location and check characters in
// turn behind n padded to six digits, so 10000 starts from "010000". The first pair that passes
// wins, which gives the same number for the same n on each run; an empty string means no pair
// passed.
std::string ProviderNumber(int n) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06d", n);
  for (char location : std::string("0123456789ABCDEFGHJKLMNPQRTUVWXY"))
    for (char check : std::string("ABCDEFGHJKLMNPQRTUVWXY")) {
      const std::string number = std::string(digits) + location + check;
      if (IsValidProviderNumber(number)) return number;
    }
  return {};
}

// One set of records held two ways: the cache reads them from a file, the list takes them from
// combo's decoded message. Both come from the same text, so a key found in one should be found in
// the other.
struct TWarm {
  std::vector<std::string> numbers;
  Ref<TSTFCache> cache;
  std::unique_ptr<THL7ComboBase> combo;
  Ref<ISTFList> list;
};

// Builds the records on the first call and hands back the same object afterwards, so the repeated
// calls the benchmark library makes to settle its iteration count find the copies already made.
// The object is never deleted, so nothing of it is destroyed at exit, after main has stopped the
// framework.
TWarm& Warm() {
  static TWarm* warm = [] {
    auto* w = new TWarm;
    std::string text = "MSH|^~\\&|BENCH\r";
    for (int32_t i = 0; i < kRecords; ++i) {
      w->numbers.push_back(ProviderNumber(10000 + i));
      text += "STF|K" + std::to_string(i) + "|" + w->numbers.back() + "^^^AUSHICPR|SMITH^JOHN\r";
    }
    std::string folder = (std::filesystem::temp_directory_path() / "zudaz-bench-stf-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, hence the writable data().
    if (!::mkdtemp(folder.data())) std::abort();
    const std::string warmFile = folder + "/warm.STF";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadFromFile reads it.
    std::ofstream(warmFile, std::ios::binary) << text;
    w->cache = Ref<TSTFCache>(new TSTFCache(folder + "/bench.STF"));
    w->cache->RefreshAll();  // an empty cache: no request, and the refresh is now recent
    w->cache->LoadFromFile(warmFile);
    ::unlink(warmFile.c_str());
    w->combo = std::make_unique<THL7ComboBase>(nullptr);
    w->combo->SetMessageText(text);
    w->list = Ref<ISTFList>(new TSTFList);
    // Starts at 1 because segment 0 is the MSH line; the STF of record i - 1 is segment i.
    for (int32_t i = 1; i <= kRecords; ++i) w->list->Add(Supports<ISTF>(w->combo->GetHL7Decoder()->GetSegment(i)).get());
    return w;
  }();
  return *warm;
}

void BM_CacheHitAgainstIndexOf(benchmark::State& state) {
  TWarm& warm = Warm();
  std::vector<std::string> keys;
  // 7919 shares no factor with 5,000, so the first 5,000 look-ups visit each record once, out of
  // order (0, 2919, 838, ...), and the second 5,000 repeat them.
  for (int32_t i = 0; i < kLookups; ++i) keys.push_back(warm.numbers[static_cast<size_t>((i * 7919LL) % kRecords)]);
  double cacheSeconds = 0, listSeconds = 0;
  for (auto _ : state) {
    int64_t found = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& key : keys) {
      // Declared inside the loop so that each answer is let go before the next look-up; a copy
      // still held could not be reused.
      Ref<ISTF> staff;
      found += warm.cache->STFFromProviderNo(key, "UPIN", staff, true, false) ? 1 : 0;
    }
    const auto t1 = std::chrono::steady_clock::now();
    // Takes one off for each hit in the list, where the cache loop added one, so found returns to
    // 0 when both hit equally often.
    for (const std::string& key : keys) found -= warm.list->IndexOf(key) >= 0 ? 1 : 0;
    const auto t2 = std::chrono::steady_clock::now();
    if (found != 0) state.SkipWithError("the cache and the list disagree");
    cacheSeconds += std::chrono::duration<double>(t1 - t0).count();
    listSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double lookups = static_cast<double>(state.iterations()) * kLookups;
  state.counters["cache_ns_per_lookup"] = cacheSeconds / lookups * 1e9;
  state.counters["indexof_ns_per_lookup"] = listSeconds / lookups * 1e9;
  state.counters["cache_over_indexof"] = listSeconds > 0 ? cacheSeconds / listSeconds : 0;
}

}  // namespace

BENCHMARK(BM_CacheHitAgainstIndexOf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  std::string dir = (std::filesystem::temp_directory_path() / "bench_stf_cache_XXXXXX").string();
  if (!::mkdtemp(dir.data())) return 1;
  // The ini file's name and "bench" are appended straight to dir, so it must end in a slash.
  dir += "/";
  RegisterPlatform();
  RegisterFrameworkLibraries();
  // The lambda captures dir by value and is set before StartDefaultFramework.
  SetDefaultFrameworkFactory([dir] {
    return Ref<IFramework>(
        new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{"target=" + dir + "zudaz.ini"}, dir + "bench"));
  });
  RegisterHL7Core();
  RegisterHL7Segments();
  RegisterHL7Processing();
  RegisterTransport();
  StartDefaultFramework();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("target: cache_over_indexof <= 3\n");
  benchmark::Shutdown();
  StopDefaultFramework();
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing.
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
