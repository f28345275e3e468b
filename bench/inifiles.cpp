// Loading an ini text at two sizes, 10,000 and 40,000 sections of one key
// each (the global ini import, Redirect.ini, ZV_Twain and the shared ".srv"
// all load this way), alternated in one run, in processor time: ratio =
// 40k time / 10k time, per_doubling its square root (2 for a cost that
// grows with the text, 4 for one that grows with its square); each load
// ends with a read of the last section.
//   build/bench/bench_inifiles
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/support/threadclock.h"
#include "platform/inifiles.h"

namespace {

namespace fs = std::filesystem;

using Clock = ThreadClock;

// An ini file of `sections` sections in a fresh folder, removed with it.
class TempIni {
 public:
  explicit TempIni(int sections)
      : dir_(fs::temp_directory_path() / ("bench_inifiles_" + std::to_string(::getpid()) + "_" + std::to_string(sections))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream out(File());
    for (int i = 0; i < sections; ++i) out << "[Section" << i << "]\nKey=Value " << i << "\n";
    last_ = "Section" + std::to_string(sections - 1);
  }
  ~TempIni() { fs::remove_all(dir_); }
  std::string File() const { return (dir_ / "big.ini").string(); }
  const std::string& Last() const { return last_; }

 private:
  fs::path dir_;
  std::string last_;
};

Clock::duration Load(const TempIni& file) {
  const auto start = Clock::now();
  TMemIniFile ini(file.File());
  const std::string value = ini.ReadString(file.Last(), "Key", "");
  const auto spent = Clock::now() - start;
  if (value.empty()) throw std::runtime_error("the last section did not load");
  benchmark::DoNotOptimize(value);
  return spent;
}

void BM_LoadIniText(benchmark::State& state) {
  const TempIni small(10000), large(40000);
  // The fastest load of each size: the least disturbed by the machine.
  Clock::duration smallTime = Clock::duration::max(), largeTime = Clock::duration::max();
  for (auto _ : state) {
    smallTime = std::min(smallTime, Load(small));
    largeTime = std::min(largeTime, Load(large));
  }
  const double ratio = std::chrono::duration<double>(largeTime) / std::chrono::duration<double>(smallTime);
  state.counters["ms_10k"] = std::chrono::duration<double, std::milli>(smallTime).count();
  state.counters["ms_40k"] = std::chrono::duration<double, std::milli>(largeTime).count();
  state.counters["ratio"] = ratio;
  state.counters["per_doubling"] = std::sqrt(ratio);
}
BENCHMARK(BM_LoadIniText)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace

BENCHMARK_MAIN();
