// Local processing of a 1,000-message result batch (THL7Module's
// ProcessMessage: parse, validate, the error acknowledgement of each
// message, the modifier chain) against parsing and encoding the same batch
// in the same run. Times are the process's CPU time (all its threads, the
// log's included), which a machine shared with other work leaves steady.
// Reported: processing / parse-and-encode time ratio (target <= 5).
//   build/bench/bench_hl7_processing [benchmark flags]
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>

#include "bench/support/frameworkmain.h"
#include "framework/log/register.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/processing/hl7module.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "transport/register.h"

namespace {

constexpr int kMessages = 1'000;

double ProcessSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const std::string& Batch() {
  static const std::string batch = [] {
    std::string text;
    for (int i = 0; i < kMessages; ++i)
      text += "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101120000||ORU^R01|M" + std::to_string(i) +
              "|P|2.4\rPID|1||123^^^AUSHICPR||SMITH^ANN\rOBR|1||R" + std::to_string(i) +
              "|GLU^Glucose\rOBX|1|NM|GLU^Glucose||5.4|mmol/L|3.5-6.0|N|||F\r";
    return text;
  }();
  return batch;
}

void BM_ProcessBatchAgainstParseAndEncode(benchmark::State& state) {
  const std::string& batch = Batch();
  THL7Module module(nullptr);
  double processSeconds = 0, parseSeconds = 0;
  for (auto _ : state) {
    const double t0 = ProcessSeconds();
    std::string reply;
    module.ProcessMessage(batch, THL7Security::CreateForUser("ROOT", 2147483647u, etNone, ""),
                          Ref<IServerConnectionProperties>(), reply);
    const double t1 = ProcessSeconds();
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(batch);
    const std::string text = combo.GetMessageText();
    const double t2 = ProcessSeconds();
    if (reply.size() < kMessages || text.size() != batch.size()) state.SkipWithError("short reply or text");
    processSeconds += t1 - t0;
    parseSeconds += t2 - t1;
  }
  state.counters["process_ms"] = processSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["parse_encode_ms"] = parseSeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["process_over_parse"] = parseSeconds > 0 ? processSeconds / parseSeconds : 0;
}
BENCHMARK(BM_ProcessBatchAgainstParseAndEncode)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_hl7_processing", [] {
    RegisterFrameworkLog();  // processing logs each step
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterHL7Processing();
    RegisterTransport();
  });
}
