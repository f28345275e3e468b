// The ORU reader: loading a 1,000-message ORU^R01 batch, selecting and
// validating each message and reading every getter and counter of its
// cursor, against parsing the same batch text alone, in the same run.
// Prints read time / parse time in thread CPU time (target <= 3).
//   build/bench/bench_hl7_readers
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <string>

#include "bench/support/threadclock.h"
#include "framework/core/register.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/processing/readers/oruprocess.h"
#include "hl7/segments/register.h"
#include "platform/register.h"

namespace {

using Clock = ThreadClock;
constexpr int kMessages = 1000;

std::string Batch() {
  std::string text = "FHS|^~\\&|LAB||||20260101||BATCH1\rBHS|^~\\&|LAB\r";
  for (int i = 0; i < kMessages; ++i) {
    const std::string id = std::to_string(i);
    text += "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101120000||ORU^R01|" + id + "|P|2.4\r";
    text += "PID|1||" + id + "^^^HOME^MR||Citizen^Jane||19700101|F\r";
    text += "PV1|1|O\r";
    text += "ORC|RE|" + id + "\r";
    text += "OBR|1|||2345-7^Glucose^LN\r";
    text += "NTE|1||requested\r";
    text += "OBX|1|NM|2345-7^Glucose^LN||5.5|mmol/L|3.0-7.8||||F\r";
    text += "NTE|1||fasting\r";
    text += "OBX|2|NM|2339-0^Glucose^LN||6.1|mmol/L|3.0-7.8||||F\r";
  }
  return text + "BTS|" + std::to_string(kMessages) + "\rFTS|1\r";
}

// Every getter and counter of the selected message, each counter asked once, as a walk of the cursor does.
int64_t ReadAll(IMESSAGE_ORU* oru) {
  int64_t seen = 0;
  auto take = [&seen](const auto& segment) { seen += segment ? 1 : 0; };
  take(oru->GetMSH());
  take(oru->GetDSC());
  seen += oru->GetDSCCount();
  for (int32_t p = 0, patients = oru->GetPIDCount(); p < patients; ++p) {
    oru->SetPIDIndex(p);
    take(oru->GetPID());
    take(oru->GetPD1());
    take(oru->GetPV1());
    take(oru->GetPV2());
    seen += oru->GetPD1Count() + oru->GetPV1Count() + oru->GetPV2Count();
    for (int32_t n = 0, notes = oru->GetPID_NTECount(); n < notes; ++n) take(oru->GetPID_NTE(n));
    for (int32_t r = 0, orders = oru->GetOBRCount(); r < orders; ++r) {
      oru->SetOBRIndex(r);
      take(oru->GetOBR());
      take(oru->GetORC());
      seen += oru->GetORCCount();
      for (int32_t n = 0, notes = oru->GetOBR_NTECount(); n < notes; ++n) take(oru->GetOBR_NTE(n));
      for (int32_t c = 0, trials = oru->GetCTICount(); c < trials; ++c) take(oru->GetCTI(c));
      for (int32_t x = 0, observations = oru->GetOBXCount(); x < observations; ++x) {
        oru->SetOBXIndex(x);
        take(oru->GetOBX());
        for (int32_t n = 0, notes = oru->GetOBX_NTECount(); n < notes; ++n) take(oru->GetOBX_NTE(n));
      }
    }
  }
  return seen;
}

void BM_ReadAgainstParse(benchmark::State& state) {
  const std::string batch = Batch();
  Clock::duration readTime{}, parseTime{};
  int64_t seen = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Ref<IProcessORU> reader(new TdmORUProcess);
    reader->LoadFromText(batch);
    for (int32_t m = 0, messages = reader->GetMessageCount(); m < messages; ++m) seen += ReadAll(reader->GetORU(m).get());
    const auto t1 = Clock::now();
    THL7ComboBase parsed(nullptr);
    parsed.SetMessageText(batch);
    benchmark::DoNotOptimize(parsed.GetHL7Decoder()->GetSegmentCount());
    const auto t2 = Clock::now();
    readTime += t1 - t0;
    parseTime += t2 - t1;
  }
  // MSH, PID, PV1, OBR, ORC, its note, two OBX, one OBX note, the visit and ORC counts.
  if (seen != static_cast<int64_t>(state.iterations()) * kMessages * 11)
    state.SkipWithError("the walk missed segments");
  const double runs = static_cast<double>(state.iterations());
  state.counters["read_ms"] = std::chrono::duration<double, std::milli>(readTime).count() / runs;
  state.counters["parse_ms"] = std::chrono::duration<double, std::milli>(parseTime).count() / runs;
  state.counters["ratio"] = std::chrono::duration<double>(readTime) / std::chrono::duration<double>(parseTime);
}
BENCHMARK(BM_ReadAgainstParse)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Core();
  RegisterHL7Segments();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
