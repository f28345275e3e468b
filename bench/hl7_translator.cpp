// The typed translator walking a message of 100,000 segments, MSA and EVN
// alternating, one field of each read through its typed segment object,
// against raw cursor reads of the same positions in the same run. Reported:
// typed / raw time ratio (target <= 3), the segment objects made (target:
// two, one per class) and operator new calls per segment (target: about 0).
//   build/bench/bench_hl7_translator [benchmark flags]
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/segments/register.h"
#include "platform/register.h"
#include "bench/support/countingnew.h"

namespace {

constexpr int32_t kSegments = 100'000;

THL7ComboBase& Combo() {
  static THL7ComboBase* combo = [] {
    auto* c = new THL7ComboBase(nullptr);
    std::string text = "MSH|^~\\&|BENCH\r";
    text.reserve(static_cast<size_t>(kSegments) * 24);
    for (int32_t i = 0; i < kSegments; ++i) {
      text += i % 2 == 0 ? "MSA|AA|" + std::to_string(i) + "\r" : "EVN|A01|20240101120000\r";
    }
    c->SetMessageText(text);
    return c;
  }();
  return *combo;
}

// Field 1 of every segment after the MSH through its typed object.
size_t TypedWalk(THL7MsgTranslator& t) {
  size_t length = 0;
  for (int32_t i = 1; i <= kSegments; ++i) {
    Ref<IHL7SegmentAccess> segment = Supports<IHL7SegmentAccess>(t.GetSegment(i));
    length += segment->GetFieldValue(1, 0, 0, 0).size();
  }
  return length;
}

size_t RawWalk(IHL7Message* m) {
  size_t length = 0;
  for (int32_t i = 1; i <= kSegments; ++i) length += ReadHL7Value(m, i, 1, 0, 0).size();
  return length;
}

void BM_TypedAgainstRaw(benchmark::State& state) {
  THL7MsgTranslator& t = *Combo().GetHL7Decoder();
  Ref<IHL7Message> m = Combo().GetHL7Message()->Message();
  double typedSeconds = 0, rawSeconds = 0;
  size_t allocations = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const size_t before = gAllocations.load();
    benchmark::DoNotOptimize(TypedWalk(t));
    allocations += gAllocations.load() - before;
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(RawWalk(m.get()));
    const auto t2 = std::chrono::steady_clock::now();
    typedSeconds += std::chrono::duration<double>(t1 - t0).count();
    rawSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double walks = static_cast<double>(state.iterations());
  state.counters["typed_ns_per_segment"] = typedSeconds / walks / kSegments * 1e9;
  state.counters["raw_ns_per_segment"] = rawSeconds / walks / kSegments * 1e9;
  state.counters["typed_over_raw"] = rawSeconds > 0 ? typedSeconds / rawSeconds : 0;
  state.counters["objects_made"] = static_cast<double>(t.Store().ObjectCount());
  state.counters["allocations_per_segment"] = static_cast<double>(allocations) / walks / kSegments;
}

}  // namespace

BENCHMARK(BM_TypedAgainstRaw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterHL7Core();
  RegisterHL7Segments();
  if (!Combo().GetHL7Decoder()->GetSegment(1) || !Combo().GetHL7Decoder()->GetSegment(2)) {
    std::fprintf(stderr, "no MSA or EVN segment class registered\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("targets: typed_over_raw <= 3, objects_made 2, allocations_per_segment about 0\n");
  benchmark::Shutdown();
  return 0;
}
