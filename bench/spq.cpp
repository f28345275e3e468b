// Stored-procedure calls: 1,000 post-code calls through THL7SPRCreate
// (request built, sent through the connection manager over MLLP, reply
// parsed and checked, rows read) against the same request bytes written and
// the reply read over a raw socket, to the same local server thread in the
// same run. Prints the call/raw time ratio (target <= 3).
//   build/bench/bench_spq
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/frameworkmain.h"
#include "bench/support/mllppeer.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/register.h"
#include "hl7/processing/connection.h"
#include "hl7/processing/register.h"
#include "hl7/processing/requests/sprprocess.h"
#include "hl7/segments/register.h"
#include "transport/register.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCalls = 1000;

const std::string kReply =
    "MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101120000||SPR^Z01|R1|P|2.4\rMSA|AA|1\rQAK|IPOSTCODE|OK\r"
    "RDF|2|City^ST^20~State^ST^3\rRDT|Cairns|QLD\rRDT|Edmonton|QLD\r";

void BM_SPRCallAgainstRawSocket(benchmark::State& state) {
  benchmllp::TEchoServer server(kReply);
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  storage->WriteString("HL7SERVER\\BENCH", "HOST", "127.0.0.1");
  storage->WriteInteger("HL7SERVER\\BENCH", "PORT", server.Port());
  storage->WriteString("HL7SERVERS", "DEFAULT", "BENCH");
  GetConnectionManager()->CloseAllConnections();

  THL7SPRCreate call(nullptr);
  call.StartCall("Z01", "IPOSTCODE", "GetCityStateForPostcode");
  call.AddParameter("PostalCode", "4870");
  const std::string request = call.GetMessageText();
  std::string reply;
  call.Execute(0, "DEFAULT", reply);  // the pooled connection is made outside the timing
  benchmllp::TRawClient raw(server.Port());
  if (call.ResultCount() != 2 || raw.RoundTrip(request) != kReply) state.SkipWithError("the server answered wrongly");

  Clock::duration callTime{}, rawTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
      call.StartCall("Z01", "IPOSTCODE", "GetCityStateForPostcode");
      call.AddParameter("PostalCode", "4870");
      call.Execute(0, "DEFAULT", reply);
      benchmark::DoNotOptimize(call.GetResultRow(call.ResultCount() - 1));
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(raw.RoundTrip(request));
    const auto t2 = Clock::now();
    callTime += t1 - t0;
    rawTime += t2 - t1;
  }
  const double calls = static_cast<double>(kCalls) * static_cast<double>(state.iterations());
  state.counters["call_us"] = std::chrono::duration<double, std::micro>(callTime).count() / calls;
  state.counters["raw_us"] = std::chrono::duration<double, std::micro>(rawTime).count() / calls;
  state.counters["ratio"] = std::chrono::duration<double>(callTime) / std::chrono::duration<double>(rawTime);
  GetConnectionManager()->CloseAllConnections();
}
BENCHMARK(BM_SPRCallAgainstRawSocket)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_spq", [] {
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterHL7Processing();
    RegisterTransport();
  }, [] { ReleaseConnectionManager(); });
}
