// MLLP round trips: 1,000 sends of an ADT message through the connection
// manager (settings, engine "None", the pool, the frame reader) against a
// raw socket writing the same frame and reading the reply to its end mark,
// to the same echoing server thread in the same run. Prints the
// manager/raw time ratio (target <= 1.5).
//   build/bench/bench_mllp
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/support/frameworkmain.h"
#include "bench/support/mllppeer.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/register.h"
#include "hl7/processing/connection.h"
#include "transport/register.h"

namespace {

using benchmllp::TEchoServer;
using benchmllp::TRawClient;

using Clock = std::chrono::steady_clock;
constexpr int kRoundTrips = 1000;

const std::string kMessage =
    "MSH|^~\\&|ZUDAZ|HOME|LAB|HOSP|20260101120000||ADT^A01|MSG0001|P|2.4\r"
    "EVN|A01|20260101120000\r"
    "PID|1||12345^^^HOME^MR||Citizen^Jane^A||19700101|F|||1 Main St^^Town^^2000\r"
    "PV1|1|I|WARD^1^2|||||1234^Smith^John|||||||||||V0001\r";
const std::string kAck = "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101120001||ACK^A01|ACK0001|P|2.4\rMSA|AA|MSG0001\r";

void BM_MLLPSendAgainstRawSocket(benchmark::State& state) {
  TEchoServer server(kAck);
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  storage->WriteString("HL7SERVER\\BENCH", "HOST", "127.0.0.1");
  storage->WriteInteger("HL7SERVER\\BENCH", "PORT", server.Port());
  Ref<IConnectionManager> manager = GetConnectionManager();
  manager->CloseAllConnections();
  Ref<IHL7Connect> connection = manager->GetConnection("BENCH");
  TRawClient raw(server.Port());
  std::string reply;
  connection->SendMessage(kMessage, 0, reply);  // the pooled connection is made outside the timing
  if (reply != kAck || raw.RoundTrip(kMessage) != kAck) state.SkipWithError("the echo server answered wrongly");

  Clock::duration managerTime{}, rawTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
      connection->SendMessage(kMessage, 0, reply);
      benchmark::DoNotOptimize(reply);
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) benchmark::DoNotOptimize(raw.RoundTrip(kMessage));
    const auto t2 = Clock::now();
    managerTime += t1 - t0;
    rawTime += t2 - t1;
  }
  const double trips = static_cast<double>(kRoundTrips) * static_cast<double>(state.iterations());
  state.counters["manager_us/trip"] = std::chrono::duration<double, std::micro>(managerTime).count() / trips;
  state.counters["raw_us/trip"] = std::chrono::duration<double, std::micro>(rawTime).count() / trips;
  state.counters["ratio"] = std::chrono::duration<double>(managerTime) / std::chrono::duration<double>(rawTime);
  manager->CloseAllConnections();
}
BENCHMARK(BM_MLLPSendAgainstRawSocket)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_mllp", [] {
    RegisterHL7Core();
    RegisterTransport();
  }, [] { ReleaseConnectionManager(); });
}
