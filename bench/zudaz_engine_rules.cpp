// A rule over a parsed HL7 result message: does any potassium result lie
// above 5.0 mmol/L? The ZUDAZ program (the rule module's data and logic:
// select the potassium observations, then exists over their quantities)
// is compiled once over a message of 200 OBX, 10 of them potassium, and
// run every iteration; against the same rule as plain C++ over the same
// parsed message (the translator's OBX segments, OBX-3, OBX-5 read as a
// number, OBX-6 converted with the units library). The counter "vs_plain"
// is the engine's time over the C++ rule's (target: at most 20); both
// answers are checked equal.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "bench/support/frameworkmain.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "hl7/typed/gen/obx.h"
#include "platform/datetime.h"
#include "terminology/expressions/register.h"
#include "zudaz/units/register.h"
#include "zudaz/units/registry.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/engine/register.h"

namespace {

constexpr int kObservations = 200;

// Potassium every 20th result, the last at 5.9; the others below 5.
std::string Message() {
  std::string text = "MSH|^~\\&|LAB|PATHLAB|GP|CLINIC|20240102||ORU^R01|M1|P|2.3.1\rPID|1||123^^^LAB||Smith^Ann\r"
                     "OBR|1||F1|24326-1^Electrolytes^LN|||20240102\r";
  int potassium = 0;
  for (int i = 0; i < kObservations; ++i) {
    const std::string n = std::to_string(i + 1);
    if (i % 20 == 19) {
      const std::string value = ++potassium == 10 ? "5.9" : "4." + std::to_string(potassium % 10);
      text += "OBX|" + n + "|NM|2823-3^Potassium^LN||" + value + "|mmol/L|||||F\r";
    } else {
      text += "OBX|" + n + "|NM|" + std::to_string(1000 + i) + "-0^Analyte " + n + "^LN||" + std::to_string(i % 50) +
              "|umol/L|||||F\r";
    }
  }
  return text;
}

const char* kRule =
    "let k = Observation->select(o | o.code.code = '2823-3')\n"
    "k->exists(o | o.value > Factory.PhysicalQuantity('5.0 mmol/L'))\n";

bool PlainRule(THL7ComboBase& message) {
  static const Ref<IZudazMeasureUnits> target = GetZudazUnits("mmol/L");
  THL7MsgTranslator* t = message.GetHL7Decoder();
  bool found = false;
  for (int32_t i = 0; i < t->GetSegmentCount(); ++i) {
    if (t->GetSegmentName(i) != "OBX") continue;
    Ref<IOBX> obx = Supports<IOBX>(t->GetSegment(i));
    if (!obx || obx->GetObservation_Identifier()->GetIdentifier() != "2823-3") continue;
    Ref<IHL7SimpleTypes> value = Supports<IHL7SimpleTypes>(obx->GetObservationValue(0));
    const double number = StrToFloat(value->GetSimpleTypeValue(false));
    Ref<IZudazMeasure> measure = NewZudazMeasure(obx->GetUnits()->GetIdentifier(), number);
    if (measure->Convert(target.get())->GetValue() > 5.0) found = true;
  }
  return found;
}

void BM_PotassiumRule(benchmark::State& state) {
  const std::string text = Message();
  Ref<ZudazParser::IZudazParser> parser = ZudazParser::CreateZudazParser();
  parser->SetMessageText(text);
  parser->Parse(kRule);
  THL7ComboBase message(nullptr);
  message.SetMessageText(text);
  double engineSeconds = 0, plainSeconds = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Ref<ZudazTypes::IOCLAny> result;
    parser->Execute(result);
    const auto t1 = Clock::now();
    const bool plain = PlainRule(message);
    const auto t2 = Clock::now();
    if (!result || result->AsString() != (plain ? "True" : "False") || !plain)
      throw std::logic_error("the engine and the C++ rule disagree: " + (result ? result->AsString() : "none"));
    engineSeconds += std::chrono::duration<double>(t1 - t0).count();
    plainSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["engine_us"] = engineSeconds / static_cast<double>(state.iterations()) * 1e6;
  state.counters["plain_us"] = plainSeconds / static_cast<double>(state.iterations()) * 1e6;
  state.counters["vs_plain"] = plainSeconds > 0 ? engineSeconds / plainSeconds : 0;
}
BENCHMARK(BM_PotassiumRule)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(argc, argv, "bench_zudaz_engine_rules", [] {
    RegisterHL7Core();
    RegisterHL7Segments();
    RegisterTerminologyExpressions();
    RegisterZudazUnits();
    RegisterZudazEngineDatatypes();
    RegisterZudazEngine();
  });
}
