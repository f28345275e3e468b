// The ORU-to-PIT converter: a batch of 1,000 ORU^R01 messages converted to
// PIT report text, against parsing the same batch text alone, in the same
// run. Prints convert time / parse time in thread CPU time (target <= 10).
//   build/bench/bench_hl7_report_text
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <string>

#include "bench/support/frameworkmain.h"
#include "bench/support/threadclock.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/processing/register.h"
#include "hl7/processing/report_text/hl72pit.h"
#include "hl7/segments/register.h"
#include "transport/register.h"

namespace {

using Clock = ThreadClock;
// Used for the loop, the BTS count and the minimum report size, which all scale with it.
constexpr int kMessages = 1000;

// Returns a new string on each call, so the benchmark calls it once, ahead of its loop.
std::string Batch() {
  std::string text = "FHS|^~\\&|LAB||||202601011200||BATCH1.HL7||7\rBHS|^~\\&|LAB\r";
  for (int i = 0; i < kMessages; ++i) {
    const std::string id = std::to_string(i);
    // Message 7 gets control ID 7, patient identifier 7 and filler number F7. Its eight segments
    // include a result inside its range (5.5 in 3.0-7.8), one above it flagged H (9.1), a note and
    // a free text comment.
    text += "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101120000||ORU^R01|" + id + "|P|2.4\r";
    text += "PID|1||" + id + "^^^^SR||Citizen^Jane||19700101|F|||1 Main St^^Town^NSW^2000\r";
    text += "PV1|1|O|||||||4410^SMITH^JOHN^A^^DR\r";
    text += "OBR|1||F" + id + "^LAB|2345-7^Glucose^LN|||202601011000||||||||||||||202601011130|||F\r";
    text += "OBX|1|NM|2345-7^Glucose^LN||5.5|mmol/L|3.0-7.8||||F\r";
    text += "NTE|1||fasting\r";
    text += "OBX|2|NM|2339-0^Glucose^LN||9.1|mmol/L|3.0-7.8|H|||F\r";
    text += "OBX|3|ST|COMMENT^Comment^L||Please repeat in the morning after a fast of twelve hours.\r";
  }
  return text + "BTS|" + std::to_string(kMessages) + "\rFTS|1\r";
}

void BM_ConvertAgainstParse(benchmark::State& state) {
  const std::string batch = Batch();
  Ref<IHL72PIT> pit;
  // One converter serves all iterations, so making it is not part of the measured time.
  NewHL72PIT("Quendrix", -1, pit);
  Clock::duration convertTime{}, parseTime{};
  size_t written = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    std::string text, fileName;
    // Convert receives raw text rather than a parsed message, so whatever parsing it does counts
    // towards its time.
    pit->Convert(batch, "SURG1", nullptr, false, text, fileName);
    // Holds the size of the latest report only; the check after the loop therefore looks at the
    // last iteration.
    written = text.size();
    const auto t1 = Clock::now();
    THL7ComboBase parsed(nullptr);
    parsed.SetMessageText(batch);
    // Using the segment count keeps the parse result observable to the optimizer. The parsed
    // object is destroyed after t2, outside both intervals.
    benchmark::DoNotOptimize(parsed.GetHL7Decoder()->GetSegmentCount());
    const auto t2 = Clock::now();
    convertTime += t1 - t0;
    parseTime += t2 - t1;
  }
  // A coarse check by size: 1,000 messages must give at least 1,000,000 bytes, an average of 1,000
  // each.
  if (written < static_cast<size_t>(kMessages) * 1000) state.SkipWithError("the report lacks messages");
  const double runs = static_cast<double>(state.iterations());
  state.counters["convert_ms"] = std::chrono::duration<double, std::milli>(convertTime).count() / runs;
  state.counters["parse_ms"] = std::chrono::duration<double, std::milli>(parseTime).count() / runs;
  // Dividing two durations gives a plain number, and both totals cover the same iterations, so no
  // averaging is needed.
  state.counters["ratio"] = std::chrono::duration<double>(convertTime) / std::chrono::duration<double>(parseTime);
}
// The fixed count replaces the library's own search for a suitable number of iterations.
BENCHMARK(BM_ConvertAgainstParse)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_hl7_report_text", [] {
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterHL7Processing();
    RegisterTransport();
  });
}
