// The staff list's IndexOf over 10,000 entries against a linear scan of the
// same entries (each one's primary key read and compared without case, as
// the key index compares), the same keys looked up in the same run.
// Reported: scan / IndexOf time ratio (target >= 20).
//   build/bench/bench_stf_list [benchmark flags]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "hl7/core/register.h"
#include "hl7/processing/provideridentity.h"
#include "hl7/processing/stflist.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/register.h"
#include "platform/classes.h"
#include "platform/register.h"
#include "platform/sysutils.h"

namespace {

constexpr int32_t kEntries = 10'000;
constexpr int32_t kLookups = 1'000;

std::string Key(int32_t i) { return "STAFF" + std::to_string(i); }

// The list's entries are segment objects that read from the shared message, so message, objects
// and list are kept together for the whole run.
struct TStaff {
  Ref<IHL7Message> message;
  std::vector<Ref<THL7MessageSegment>> objects;
  Ref<ISTFList> list;
};

// Built once, on the first call, and reused by later runs of the benchmark, so the set-up stays
// outside the timed loops. It needs the HL7 classes registered first, as main does, because the
// segments are made by class name.
TStaff& Staff() {
  static TStaff* staff = [] {
    auto* s = new TStaff;
    std::string text = "MSH|^~\\&|BENCH\r";
    for (int32_t i = 0; i < kEntries; ++i) text += "STF|" + Key(i) + "||Smith^John\r";
    s->message = Ref<IHL7Message>(new THL7_Message);
    s->message->SetHL7MessageString(text);
    s->list = Ref<ISTFList>(new TSTFList);
    for (int32_t i = 0; i < kEntries; ++i) {
      auto* made = dynamic_cast<THL7MessageSegment*>(FindClass("THL7STF").NewObject());
      Ref<THL7MessageSegment> object = Ref<THL7MessageSegment>::adopt(made);
      // The message and the segment index tell the object which STF line it stands for, and both
      // are set before Add hands it to the list. The index is i + 1 since segment 0 is the MSH:
      // entry 0, with key STAFF0, reads segment 1.
      object->SetMessage(s->message);
      object->SetSegmentIndex(i + 1);
      s->objects.push_back(object);
      s->list->Add(Supports<ISTF>(static_cast<IHL7SegmentAccess*>(object.get())).get());
    }
    return s;
  }();
  return *staff;
}

// Spread over the list, so the scan's average walk is half of it.
std::vector<std::string> LookupKeys() {
  std::vector<std::string> keys;
  // 7919 shares no factor with 10,000, so the 1,000 keys are all different: entries 0, 7919, 5838
  // and so on.
  for (int32_t i = 0; i < kLookups; ++i) keys.push_back(Key(static_cast<int32_t>((i * 7919LL) % kEntries)));
  return keys;
}

// The baseline: walks the list from the front and answers the first matching position, or -1, the
// form IndexOf's result is checked against. The key is normalized once before the loop, so that
// cost is not repeated per entry.
int32_t Scan(ISTFList& list, const std::string& key) {
  bool valid = false;
  std::string normal;
  NormalizeProviderNumber(key, valid, normal);
  for (int32_t i = 0, n = list.Count(); i < n; ++i)
    if (SameText(list.GetItem(i)->GetPrimary_Key_Value_STF()->GetIdentifier(), normal)) return i;
  return -1;
}

void BM_IndexOfAgainstScan(benchmark::State& state) {
  TStaff& staff = Staff();
  const std::vector<std::string> keys = LookupKeys();
  double indexSeconds = 0, scanSeconds = 0;
  for (auto _ : state) {
    // Sums the positions IndexOf answers and subtracts those of the scan, so it ends at 0 when
    // both find the same entries. Using the results also keeps the look-ups from being optimized
    // away.
    int64_t found = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (const std::string& key : keys) found += staff.list->IndexOf(key);
    const auto t1 = std::chrono::steady_clock::now();
    for (const std::string& key : keys) found -= Scan(*staff.list, key);
    const auto t2 = std::chrono::steady_clock::now();
    if (found != 0) state.SkipWithError("IndexOf and the scan disagree");
    indexSeconds += std::chrono::duration<double>(t1 - t0).count();
    scanSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // Look-ups over all iterations, so the two times below are averages per key.
  const double lookups = static_cast<double>(state.iterations()) * kLookups;
  state.counters["index_ns_per_lookup"] = indexSeconds / lookups * 1e9;
  state.counters["scan_ns_per_lookup"] = scanSeconds / lookups * 1e9;
  // Scan over index, so a larger value means a faster IndexOf; 0 stands for no measured index
  // time.
  state.counters["scan_over_index"] = indexSeconds > 0 ? scanSeconds / indexSeconds : 0;
}

}  // namespace

BENCHMARK(BM_IndexOfAgainstScan)->Unit(benchmark::kMillisecond);

// Registers just the platform and HL7 libraries and starts no framework; this comes before the
// benchmarks run, since the first of them builds the list.
int main(int argc, char** argv) {
  RegisterPlatform();
  RegisterHL7Core();
  RegisterHL7Segments();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("target: scan_over_index >= 20\n");
  benchmark::Shutdown();
  return 0;
}
