// Structure maps: validating each message of a 5,000-message ORU^R01 batch
// against the built-in ORU_R01 map (segment ids from the translator, as the
// map store takes them), against parsing the same batch text with the
// translator, in the same run. Prints validate time / parse time (target <= 1).
//   build/bench/bench_hl7_maps
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/processing/maps/hl7map.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "platform/register.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMessages = 5000;

// Builds two header lines, seven segments for each message and two trailer lines, each ended by a
// carriage return: 5,000 * 7 + 4 = 35,004 segments. The message number serves as both control id
// and patient id.
std::string Batch() {
  std::string text = "FHS|^~\\&|LAB\rBHS|^~\\&|LAB\r";
  for (int i = 0; i < kMessages; ++i) {
    const std::string id = std::to_string(i);
    text += "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101120000||ORU^R01|" + id + "|P|2.4\r";
    text += "PID|1||" + id + "^^^HOME^MR||Citizen^Jane||19700101|F\r";
    text += "PV1|1|O\r";
    text += "OBR|1|||2345-7^Glucose^LN\r";
    text += "OBX|1|NM|2345-7^Glucose^LN||5.5|mmol/L|3.0-7.8||||F\r";
    text += "NTE|1||fasting\r";
    text += "OBX|2|NM|2339-0^Glucose^LN||6.1|mmol/L|3.0-7.8||||F\r";
  }
  return text + "BTS|" + std::to_string(kMessages) + "\rFTS|1\r";
}

void BM_ValidateAgainstParse(benchmark::State& state) {
  const std::string batch = Batch();
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(batch);
  // Each message's ids, as the translator names its segments.
  std::vector<std::vector<std::string>> messages;
  THL7MsgTranslator& translator = *combo.GetHL7Decoder();
  for (int32_t i = 0; i < translator.GetSegmentCount(); ++i) {
    const std::string id = translator.GetSegmentName(i);
    if (id == "MSH") messages.emplace_back();
    // FHS and BHS come before the first MSH, so the empty list drops them; the trailers are named
    // here because they would otherwise join the last message. Each list ends up as MSH, PID, PV1,
    // OBR, OBX, NTE, OBX.
    if (!messages.empty() && id != "BTS" && id != "FTS") messages.back().push_back(id);
  }
  THL7Map maps(nullptr);
  LoadBuiltInMaps(maps);
  maps.SetTemplateName("ORU_R01");
  // Raised before the loop, so a wrong count keeps the timed body from running at all.
  if (messages.size() != kMessages) state.SkipWithError("the batch does not hold every message");

  Clock::duration validateTime{}, parseTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (const auto& ids : messages) {
      maps.ValidateIds("ORU_R01", ids);
      // The lookup follows the validation of the same message, and its time counts as validate
      // time.
      benchmark::DoNotOptimize(maps.SegmentIndex("REPEAT1=0,REPEAT2=0,OBR=0,OBX=1"));
    }
    const auto t1 = Clock::now();
    // Built after t1, so construction counts as parsing; it is destroyed at the end of the pass,
    // after t2, so freeing does not.
    THL7ComboBase parsed(nullptr);
    parsed.SetMessageText(batch);
    benchmark::DoNotOptimize(parsed.GetHL7Decoder()->GetSegmentCount());
    const auto t2 = Clock::now();
    validateTime += t1 - t0;
    parseTime += t2 - t1;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["validate_ms"] = std::chrono::duration<double, std::milli>(validateTime).count() / runs;
  state.counters["parse_ms"] = std::chrono::duration<double, std::milli>(parseTime).count() / runs;
  // Both sums cover the same passes, so the count cancels: 10 ms against 20 ms gives 0.5.
  state.counters["ratio"] = std::chrono::duration<double>(validateTime) / std::chrono::duration<double>(parseTime);
}
BENCHMARK(BM_ValidateAgainstParse)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  // Registration precedes RunSpecifiedBenchmarks, which is where the benchmark body creates its
  // combo and map objects.
  RegisterPlatform();
  RegisterHL7Core();
  RegisterHL7Segments();
  RegisterHL7Processing();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
