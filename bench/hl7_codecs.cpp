// The person codec against the raw message: 10^5 decodes and encodes of a
// 10-person XCN text (SetText, then GetText) and, in the same run, 10^5
// parses and encodes of the same carrier segment text by the raw message
// alone (SetSegmentText, then GetSegmentText).
// Reported: codec / raw time ratio (target <= 2).
//   build/bench/bench_hl7_codecs [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "hl7/message/hl7message.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "hl7/segments/textcodecs.h"
#include "platform/register.h"

namespace {

constexpr int32_t kRounds = 100'000;

std::string TenPeople() {
  std::string text;
  for (int32_t i = 0; i < 10; ++i) {
    if (i) text += "~";
    text += std::to_string(4410 + i) + "^O\\S\\Brien-" + std::to_string(i) + "^Ada^J^^Dr^^^AUSHICPR&1.2.36&ISO^L";
  }
  return text;
}

void BM_CodecAgainstRawMessage(benchmark::State& state) {
  const std::string people = TenPeople();
  const std::string segment = "ZZ1|" + people;
  Ref<TXCNDecoder> codec(new TXCNDecoder);
  Ref<IHL7Message> raw(new THL7_Message);
  raw->AddSegment("ZZ1");
  double codecSeconds = 0, rawSeconds = 0;
  for (auto _ : state) {
    size_t codecBytes = 0, rawBytes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kRounds; ++i) {
      codec->SetText(people);
      codecBytes += codec->GetText().size();
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < kRounds; ++i) {
      raw->SetSegmentText(0, segment);
      rawBytes += raw->GetSegmentText(0).size() - 4;
    }
    const auto t2 = std::chrono::steady_clock::now();
    if (codecBytes != rawBytes) state.SkipWithError("the codec and the raw message disagree");
    codecSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double rounds = static_cast<double>(state.iterations()) * kRounds;
  state.counters["codec_ns_per_text"] = codecSeconds / rounds * 1e9;
  state.counters["raw_ns_per_text"] = rawSeconds / rounds * 1e9;
  state.counters["codec_over_raw"] = rawSeconds > 0 ? codecSeconds / rawSeconds : 0;
}

}  // namespace

BENCHMARK(BM_CodecAgainstRawMessage)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterHL7Core();
  RegisterHL7Segments();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("target: codec_over_raw <= 2\n");
  benchmark::Shutdown();
  return 0;
}
