// The log service's costs. (1) 1M Log calls from 4 threads against a
// mutex + deque push of a record of the same size; (2) allocations of a
// call that the level filters out; (3) the writer's throughput against
// fwrite of the same bytes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/register.h"
#include "framework/core/framework.h"
#include "framework/log/cslog.h"
#include "platform/process.h"
#include "platform/register.h"
#include "bench/support/countingnew.h"

namespace {

constexpr int kCalls = 1000000;
constexpr int kThreads = 4;

// Both strings exist before a thread starts and are only read after that, so the threads share
// them without a lock.
const std::string kCaption = "Rows";
const std::string kText = "value 12345";

void BM_LogFromFourThreads(benchmark::State& state) {
  // Made before the loop, so the log's construction stays out of the time and the iterations write
  // to the same log.
  Ref<TebCSLog> log(new TebCSLog);
  for (auto _ : state) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        // 1,000,000 / 4 gives 250,000 calls a thread. Keep kCalls a multiple of kThreads: the item
        // count below is kCalls, and a remainder would be reported but not run.
        for (int i = 0; i < kCalls / kThreads; ++i) log->Log(2, kCaption, kText);
      });
    for (auto& t : threads) t.join();
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
  // The reference goes first, so that it no longer holds the log when the directory is removed.
  log = nullptr;
  std::filesystem::remove_all(ExecutableDir() + "LOG");
}

// What a call captures, pushed as a plain record.
struct TPlainRecord {
  // The field order matters: the push below fills the record by position.
  uint8_t kind;
  std::string caption, text;
  int32_t value, recordType;
  uint32_t threadId;
  int32_t time, date;
};

void BM_MutexDequeFromFourThreads(benchmark::State& state) {
  for (auto _ : state) {
    // Lock and queue belong to one iteration, so freeing its million records at the end of the
    // body is timed as well.
    std::mutex lock;
    std::deque<std::unique_ptr<TPlainRecord>> queue;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < kCalls / kThreads; ++i) {
          // The record is allocated and its strings copied before the lock is taken; the lock
          // covers just the move of a pointer. By position, 6 is the kind, 0 the value, 25 the
          // recordType, then threadId 1, time 2 and date 3.
          auto r = std::make_unique<TPlainRecord>(TPlainRecord{6, kCaption, kText, 0, 25, 1, 2, 3});
          std::lock_guard<std::mutex> g(lock);
          queue.push_back(std::move(r));
        }
      });
    for (auto& t : threads) t.join();
    benchmark::DoNotOptimize(queue.size());
  }
  state.SetItemsProcessed(state.iterations() * kCalls);
}

void BM_FilteredLogCall(benchmark::State& state) {
  Ref<TebCSLog> log(new TebCSLog);
  log->SetLogLevel(2);
  // Read after the log is made and its level set, so their allocations don't count as the calls'.
  const size_t before = gAllocations.load();
  int64_t calls = 0;
  for (auto _ : state) {
    log->Log(5, kCaption, kText);
    ++calls;
  }
  // The divisor falls back to 1, so a run without iterations doesn't divide by zero.
  state.counters["allocations_per_call"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(calls ? calls : 1);
  log = nullptr;
  std::filesystem::remove_all(ExecutableDir() + "LOG");
}

constexpr int kRecords = 200000;

// The process id in the name keeps two runs at the same time off each other's files.
std::string BenchFile(const char* name) { return std::string(P_tmpdir) + "/" + name + std::to_string(getpid()) + ".csl"; }

void BM_WriterThroughput(benchmark::State& state) {
  const std::string file = BenchFile("writer");
  size_t bytes = 0;
  for (auto _ : state) {
    // Starts each iteration without the last one's file, so the size read below is that of one
    // pass.
    std::filesystem::remove(file);
    TebCSFileDirect site(nullptr);
    site.SetPath(file);
    site.SetKeepOpen(true);
    for (int i = 0; i < kRecords; ++i) site.SendString(25, kCaption, kText);
    // Closed before the size is taken, so that no open file is measured.
    site.Close();
    bytes = std::filesystem::file_size(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  std::filesystem::remove(file);
}

void BM_FwriteSameBytes(benchmark::State& state) {
  const std::string file = BenchFile("fwrite");
  TebLogSite builder(nullptr);
  // Built once outside the loop, so the timed part formats nothing and just writes these bytes
  // 200,000 times.
  const std::string record = builder.BuildRecord(25, kCaption + " = '" + kText + "'", "", "");
  size_t bytes = 0;
  for (auto _ : state) {
    // Mode "wb" empties an existing file, so nothing has to be removed between iterations.
    std::FILE* f = std::fopen(file.c_str(), "wb");
    for (int i = 0; i < kRecords; ++i) std::fwrite(record.data(), 1, record.size(), f);
    std::fclose(f);
    bytes = record.size() * kRecords;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  std::filesystem::remove(file);
}

}  // namespace

// Wall time, because the work runs in threads the benchmark starts itself, while its own thread
// mostly waits in join.
BENCHMARK(BM_LogFromFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MutexDequeFromFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FilteredLogCall);
BENCHMARK(BM_WriterThroughput)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FwriteSameBytes)->Unit(benchmark::kMillisecond);

// Written out instead of BENCHMARK_MAIN, because the framework has to be started before the first
// benchmark and stopped after the last.
int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  StartDefaultFramework();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  StopDefaultFramework();
  return 0;
}
