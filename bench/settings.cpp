// The thread-safe SQLite ini file against a bare prepared SQLite statement:
// 100k ReadString calls alternated with 100k steps of the same SELECT in the
// same run (ratio = ini time / bare time; the pool, the UTF-16 binding and
// the code-page conversion are the difference), and 8 threads x 10k writes
// through one ini file, each write its own immediate transaction.
//   build/bench/bench_settings
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/register.h"
#include "framework/settings/sqliteini.h"
#include "platform/register.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kReads = 100000;

// A database file in a fresh folder, removed with it.
class TempDb {
 public:
  // The process id and the name keep runs at the same time apart. A folder left under the same
  // name is cleared first, so the database starts empty.
  explicit TempDb(const std::string& name)
      : dir_(fs::temp_directory_path() / ("bench_settings_" + std::to_string(::getpid()) + "_" + name)) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // The benchmarks declare the TempDb before the ini file that uses it, so the ini file is
  // destroyed first and the folder goes only after that.
  ~TempDb() { fs::remove_all(dir_); }
  std::string File() const { return (dir_ / "Global.db3").string(); }

 private:
  fs::path dir_;
};

// A settings database of 20 sections of 20 keys.
void Fill(TCustomIniFile& ini) {
  // Writes 400 values, each the product of its two numbers: Section7, Key11 holds "Value 77".
  for (int s = 0; s < 20; ++s)
    for (int k = 0; k < 20; ++k)
      ini.WriteString("Section" + std::to_string(s), "Key" + std::to_string(k), "Value " + std::to_string(s * k));
}

// Each pass times 100,000 reads through the ini file and then 100,000 through the bare statement,
// on the same database file. The two sums are kept apart so that the ratio comes from work done
// side by side.
void BM_ReadStringAgainstBareSelect(benchmark::State& state) {
  TempDb temp("read");
  TSQLite3ThreadsafeIniFile ini(temp.File());
  Fill(ini);

  sqlite3* db = nullptr;
  sqlite3_stmt* stmt = nullptr;
  // NOMUTEX drops SQLite's own lock on the connection, which is allowed because only this thread
  // uses it. The open comes first in the condition, so nothing is prepared on a connection that
  // failed to open.
  if (sqlite3_open_v2(temp.File().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT KeyValue FROM Keys NATURAL JOIN Sections WHERE SectionName=? AND KeyName=?;",
                         -1, &stmt, nullptr) != SQLITE_OK)
    throw std::runtime_error("cannot prepare the bare statement");
  // Fill wrote this pair, so both loops find a row and neither measures a miss.
  const std::string section = "Section7", key = "Key11";

  Clock::duration iniTime{}, bareTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kReads; ++i) benchmark::DoNotOptimize(ini.ReadString(section, key, ""));
    const auto t1 = Clock::now();
    for (int i = 0; i < kReads; ++i) {
      // SQLITE_STATIC makes SQLite keep the pointer without copying, so section and key must stay
      // alive and unchanged while they are bound.
      sqlite3_bind_text(stmt, 1, section.data(), static_cast<int>(section.size()), SQLITE_STATIC);
      sqlite3_bind_text(stmt, 2, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      // The text is copied out before the reset, because the pointer SQLite returns for a column
      // does not stay valid after it.
      std::string value;
      if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      benchmark::DoNotOptimize(value);
      // Without the reset the next pass could not bind again: SQLite refuses new bindings on a
      // statement that has been stepped and not reset.
      sqlite3_reset(stmt);
    }
    const auto t2 = Clock::now();
    iniTime += t1 - t0;
    bareTime += t2 - t1;
  }
  // The statement goes before its connection, since sqlite3_close_v2 keeps a connection open while
  // statements remain. Both are gone before temp removes the folder.
  sqlite3_finalize(stmt);
  sqlite3_close_v2(db);
  // With the five iterations registered below this is 500,000 reads for each side.
  const double reads = static_cast<double>(kReads) * static_cast<double>(state.iterations());
  state.counters["ini_us/read"] = std::chrono::duration<double, std::micro>(iniTime).count() / reads;
  state.counters["bare_us/read"] = std::chrono::duration<double, std::micro>(bareTime).count() / reads;
  state.counters["ratio"] = std::chrono::duration<double>(iniTime) / std::chrono::duration<double>(bareTime);
}
BENCHMARK(BM_ReadStringAgainstBareSelect)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ConcurrentWrites(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const int writes = static_cast<int>(state.range(1));
  for (auto _ : state) {
    // Making the folder and the database stays out of the time; only the threads' start, writes
    // and end are measured.
    state.PauseTiming();
    TempDb temp("write");
    TSQLite3ThreadsafeIniFile ini(temp.File());
    state.ResumeTiming();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        // A section for each thread means they compete for the database and not for the same
        // values. The thread number is captured by value because the loop changes it while earlier
        // threads run.
        const std::string section = "Thread" + std::to_string(t);
        for (int i = 0; i < writes; ++i) ini.WriteString(section, "Key" + std::to_string(i % 100), std::to_string(i));
      });
    for (auto& t : pool) t.join();
    state.PauseTiming();
    // Each thread goes round 100 keys, so with 10,000 writes the last one, number 9999, lands in
    // Key99. The check relies on the write count being a multiple of 100, and on the join above
    // it.
    if (ini.ReadString("Thread0", "Key99", "") != std::to_string(writes - 1))
      state.SkipWithError("a write was lost");
    state.ResumeTiming();
  }
  state.counters["writes/s"] =
      benchmark::Counter(static_cast<double>(threads) * writes * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
// Real time is used because the writes run on other threads, whose work the calling thread's CPU
// time would leave out.
BENCHMARK(BM_ConcurrentWrites)->Args({8, 10000})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFramework();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
