// The staff cache's refresh (RefreshAll: every cached provider asked for
// again in blocks of 500, each record replaced) over 1,000 and 4,000
// cached providers, against a server thread that answers each request with
// the records it names. Times are the refreshing thread's CPU time (the
// server's work is its own thread's). While the refresh runs another thread
// looks providers up; its longest wait shows how long the refresh holds the
// cache's lock at a time.
// Reported: refresh CPU per size, the longest look-up, and the 4,000 /
// 1,000 ratio (target <= 5: the cost grows with the cache, not its square).
//   build/bench/bench_stf_refresh [benchmark flags]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/support/frameworkmain.h"
#include "bench/support/mllppeer.h"
#include "bench/support/threadclock.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/identifiers.h"
#include "hl7/core/register.h"
#include "hl7/processing/connection.h"
#include "hl7/processing/register.h"
#include "hl7/processing/stfcache.h"
#include "hl7/segments/register.h"
#include "transport/register.h"

namespace {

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

std::vector<std::string> Fields(const std::string& segment, char separator) {
  std::vector<std::string> fields;
  std::stringstream in(segment);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

// The master-file server: an MFQ^M02 is answered with the STF of each
// provider its QRD-8 names.
class TStaffServer {
 public:
  explicit TStaffServer(const std::vector<std::string>& numbers)
      : server_([this](const std::string& request) { return Answer(request); }) {
    for (const std::string& number : numbers)
      staff_[number] = "STF|K" + number + "|" + number + "^^^AUSHICPR|SMITH^ANN^^^DR";
  }
  int Port() const { return server_.Port(); }

 private:
  std::string Answer(const std::string& request) const {
    std::string control, body;
    for (const std::string& segment : Fields(request, '\r')) {
      const std::vector<std::string> fields = Fields(segment, '|');
      if (fields.empty()) continue;
      if (fields[0] == "MSH" && fields.size() > 9) control = fields[9];
      if (fields[0] != "QRD" || fields.size() <= 8) continue;
      for (const std::string& who : Fields(fields[8], '~')) {
        const auto found = staff_.find(who.substr(0, who.find('^')));
        if (found != staff_.end()) body += found->second + "\r";
      }
    }
    return "MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101120000||MFR^M01|R1|P|2.4\rMSA|AA|" + control + "\r" + body;
  }

  std::unordered_map<std::string, std::string> staff_;  // filled before the server answers
  benchmllp::TEchoServer server_;
};

std::map<int64_t, double> gRefreshSeconds;  // the CPU seconds of one refresh, by size

void BM_Refresh(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::string> numbers;
  for (int i = 0; i < n; ++i) numbers.push_back(ProviderNumber(1000 + i));
  TStaffServer server(numbers);
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  storage->WriteString("HL7SERVER\\BENCH", "HOST", "127.0.0.1");
  storage->WriteInteger("HL7SERVER\\BENCH", "PORT", server.Port());
  storage->WriteString("HL7SERVERS", "DEFAULT", "BENCH");
  GetConnectionManager()->CloseAllConnections();

  const std::string folder = GetFramework()->GetMainDir() + "/refresh" + std::to_string(n) + "/";
  std::filesystem::create_directories(folder);
  Ref<TSTFCache> cache(new TSTFCache(folder + "bench.STF"));
  cache->LoadOnce();
  if (cache->LoadProviders(numbers) != n) state.SkipWithError("the server did not answer every provider");

  double seconds = 0, longest = 0;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    double waited = 0;
    std::thread looker([&] {
      for (size_t i = 0; !done; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(cache->HasProviderNo(numbers[i % numbers.size()]));
        waited = std::max(waited, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      }
    });
    const auto start = ThreadClock::now();
    cache->RefreshAll();
    const double spent = std::chrono::duration<double>(ThreadClock::now() - start).count();
    done = true;
    looker.join();
    state.SetIterationTime(spent);
    seconds += spent;
    longest = std::max(longest, waited);
  }
  if (cache->Count() != n) state.SkipWithError("the refresh lost records");
  gRefreshSeconds[n] = seconds / static_cast<double>(state.iterations());
  state.counters["refresh_cpu_ms"] = gRefreshSeconds[n] * 1000;
  state.counters["longest_lookup_ms"] = longest * 1000;
  GetConnectionManager()->CloseAllConnections();
}
BENCHMARK(BM_Refresh)->Arg(1000)->Arg(4000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_stf_refresh", [] {
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterHL7Processing();
    RegisterTransport();
  }, [] {
    if (gRefreshSeconds.count(1000) && gRefreshSeconds.count(4000) && gRefreshSeconds[1000] > 0)
      std::printf("refresh of 4,000 / 1,000 providers: %.2f (target <= 5)\n", gRefreshSeconds[4000] / gRefreshSeconds[1000]);
    ReleaseConnectionManager();
  });
}
