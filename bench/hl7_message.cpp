// The raw HL7 message on a generated batch of about 20 MB (2,000 messages of
// 50 OBX segments with components, repetitions, subcomponents and escapes),
// written to a temporary file and read back. In the same run: parse against
// a split of the same text into nested std::vector<std::string> (segment to
// subcomponent), encode against a join of that split, the tree's memory
// against the text's size, and the converter's fast path against its
// formatting decoder on 10^6 short plain values. BM_ParseAgainstOffsetSplit
// times the parse and the one-pass offset split in one loop, in wall and
// CPU time (parse_over_split, parse_over_split_cpu; target <= 3);
// BM_ParseAndFreeAgainstSimdSplit the parse with the freeing of its tree
// against a split that tests 16 bytes at a time (SSE2), in CPU time;
// BM_FreeAfterReads the freeing after reads, one of them past a segment's
// end. HL7_BENCH_NO_NESTED_MEMORY=1 skips the nested split's memory count
// (for a run under callgrind).
//   build/bench/bench_hl7_message [--batch-file=PATH] [benchmark flags]
// With --batch-file the batch is kept at PATH (bench/hl7_peer.sh parses it
// with an outside HL7 library); the last line gives our parse time as
// "parse_seconds=".
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/register.h"
#include "framework/core/strutils.h"
#include "hl7/message/hl7message.h"
#include "hl7/core/register.h"
#include "platform/register.h"

namespace {

constexpr int kMessages = 2000;
constexpr int kObservations = 50;
constexpr int kDecodeValues = 1'000'000;

const std::string& Batch(const std::string& fileName) {
  static const std::string text = [&] {
    std::string t;
    t.reserve(24u << 20);
    t += "FHS|^~\\&|LAB^Laboratory^L|H1^Hospital One^L|||20240101120000+1000||batch.hl7\r";
    t += "BHS|^~\\&|LAB^Laboratory^L|H1^Hospital One^L|||20240101120000+1000\r";
    uint32_t seed = 12345;
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int m = 0; m < kMessages; ++m) {
      const std::string id = std::to_string(100000 + m);
      t += "MSH|^~\\&|LAB^Laboratory^L|H1^Hospital One^L|APP|FAC|20240101120000+1000||ORU^R01^ORU_R01|MSG" + id +
           "|P|2.3.1|||AL|NE|AUS\r";
      t += "PID|1||" + id + "^^^AUSHIC^MC~" + id + "7^^^H1&1.2.36.1&ISO^MR||Smith^John^Quincy^^Mr||19700101|M|||" +
           "1 Main St^^Brisbane^QLD^4000^AUS||07 3333 " + id.substr(2) + "\r";
      t += "OBR|1|ORD" + id + "^LAB|FIL" + id + "^LAB|CBC^Full blood count^L|||20240101100000||||||||" +
           "1234567A^Doctor^Dana^^^Dr^^^AUSHICPR\r";
      for (int o = 1; o <= kObservations; ++o) {
        const uint32_t r = next();
        const std::string value = std::to_string(r % 100) + "." + std::to_string(r % 10);
        t += "OBX|" + std::to_string(o) + "|NM|" + std::to_string(2800 + o) + "-" + std::to_string(r % 10) +
             "^Analyte " + std::to_string(o) + "^LN||" + value + "~" + value + "1|mmol/L^mmol/L^UCUM|3.5-5.2|" +
             (r % 7 == 0 ? "H" : "N") + "|||F|||20240101113000|LAB^Laboratory&Pathology^L|" +
             "7654321B^Pathologist^Paul^^^Dr^^^AUSHICPR&ISO||Checked \\T\\ sent \\S\\ " +
             std::to_string(r % 1000) + " \\.br\\ line 2\r";
      }
    }
    t += "BTS|" + std::to_string(kMessages) + "\rFTS|1\r";
    SaveStringToFile(fileName, t);
    return LoadFileToString(fileName);
  }();
  return text;
}

const std::string* gText = nullptr;

// ---- The nested split and join the message is measured against ----------

using Component = std::vector<std::string>;  // subcomponents
using Repetition = std::vector<Component>;
using Field = std::vector<Repetition>;
using Segment = std::vector<Field>;
using Document = std::vector<Segment>;

template <class Out, class Each>
void SplitAt(std::string_view text, char c, Out& out, Each&& each) {
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(c, start);
    each(out.emplace_back(), text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

Document SplitNested(std::string_view text) {
  Document doc;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    SplitAt(text.substr(start, end - start), '|', doc.emplace_back(), [](Field& f, std::string_view ft) {
      SplitAt(ft, '~', f, [](Repetition& r, std::string_view rt) {
        SplitAt(rt, '^', r, [](Component& c, std::string_view ct) {
          SplitAt(ct, '&', c, [](std::string& s, std::string_view st) { s.assign(st); });
        });
      });
    });
    start = end + 1;
  }
  return doc;
}

// The least a parse must do: one pass over the text that records where each
// line and each separator is (offset and kind), into arrays made for the run.
struct TOffsets {
  std::vector<uint32_t> separators;  // offset << 2 | kind: field, repetition, component, subcomponent
  std::vector<uint32_t> lines;       // index into separators where each line ends
};

TOffsets SplitOffsets(std::string_view text) {
  static const std::array<uint8_t, 256> kinds = [] {
    std::array<uint8_t, 256> k{};
    k['|'] = 1;
    k['~'] = 2;
    k['^'] = 3;
    k['&'] = 4;
    k['\r'] = k['\n'] = 5;
    return k;
  }();
  TOffsets out;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t kind = kinds[static_cast<unsigned char>(text[i])];
    if (kind == 0) continue;
    if (kind == 5) out.lines.push_back(static_cast<uint32_t>(out.separators.size()));
    else out.separators.push_back(static_cast<uint32_t>(i) << 2 | (kind - 1u));
  }
  return out;
}

// The same split as one who writes it for speed would: 16 bytes compared
// with the six separators at once (SSE2), each set bit of the mask taken in
// turn; arrays sized for the text once and grown only past that.
TOffsets SplitOffsetsSimd(std::string_view text) {
  TOffsets out;
  out.separators.reserve(text.size() / 4);
  out.lines.reserve(text.size() / 64);
  const char* const base = text.data();
  const size_t n = text.size();
  const __m128i field = _mm_set1_epi8('|'), repetition = _mm_set1_epi8('~'), component = _mm_set1_epi8('^'),
                sub = _mm_set1_epi8('&'), cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  const auto take = [&](size_t at) {
    switch (base[at]) {
      case '|': out.separators.push_back(static_cast<uint32_t>(at) << 2 | 0u); break;
      case '~': out.separators.push_back(static_cast<uint32_t>(at) << 2 | 1u); break;
      case '^': out.separators.push_back(static_cast<uint32_t>(at) << 2 | 2u); break;
      case '&': out.separators.push_back(static_cast<uint32_t>(at) << 2 | 3u); break;
      default: out.lines.push_back(static_cast<uint32_t>(out.separators.size())); break;
    }
  };
  size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, field), _mm_cmpeq_epi8(bytes, repetition)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, component), _mm_cmpeq_epi8(bytes, sub))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0; mask &= mask - 1)
      take(i + static_cast<size_t>(__builtin_ctz(mask)));
  }
  for (; i < n; ++i)
    if (std::string_view("|~^&\r\n").find(base[i]) != std::string_view::npos) take(i);
  return out;
}

template <class List, class Each>
void JoinWith(const List& list, char c, std::string& out, Each&& each) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out.push_back(c);
    each(list[i]);
  }
}

std::string JoinNested(const Document& doc) {
  std::string out;
  out.reserve(gText->size());
  for (const Segment& s : doc) {
    JoinWith(s, '|', out, [&](const Field& f) {
      JoinWith(f, '~', out, [&](const Repetition& r) {
        JoinWith(r, '^', out, [&](const Component& c) {
          JoinWith(c, '&', out, [&](const std::string& sub) { out += sub; });
        });
      });
    });
    out.push_back('\r');
  }
  return out;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

// ---- Benchmarks ----------------------------------------------------------

void BM_ParseMessage(benchmark::State& state) {
  for (auto _ : state) {
    Ref<THL7_Message> m(new THL7_Message);
    m->SetHL7MessageString(*gText);
    benchmark::DoNotOptimize(m.get());
    state.PauseTiming();
    m = nullptr;  // freeing the tree is not part of the parse
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gText->size()));
}

void BM_SplitNested(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = std::make_unique<Document>(SplitNested(*gText));
    benchmark::DoNotOptimize(doc.get());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gText->size()));
}

void BM_SplitOffsets(benchmark::State& state) {
  for (auto _ : state) {
    auto offsets = std::make_unique<TOffsets>(SplitOffsets(*gText));
    benchmark::DoNotOptimize(offsets.get());
    state.PauseTiming();
    offsets.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gText->size()));
}

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_ParseAgainstOffsetSplit(benchmark::State& state) {
  double parseWall = 0, splitWall = 0, parseCpu = 0, splitCpu = 0;
  for (auto _ : state) {
    const auto w0 = std::chrono::steady_clock::now();
    const double c0 = ThreadSeconds();
    Ref<THL7_Message> m(new THL7_Message);
    m->SetHL7MessageString(*gText);
    benchmark::DoNotOptimize(m.get());
    const auto w1 = std::chrono::steady_clock::now();
    const double c1 = ThreadSeconds();
    auto offsets = std::make_unique<TOffsets>(SplitOffsets(*gText));
    benchmark::DoNotOptimize(offsets.get());
    const auto w2 = std::chrono::steady_clock::now();
    const double c2 = ThreadSeconds();
    // Freeing either is no part of the work measured.
    state.PauseTiming();
    m = nullptr;
    offsets.reset();
    state.ResumeTiming();
    parseWall += std::chrono::duration<double>(w1 - w0).count();
    splitWall += std::chrono::duration<double>(w2 - w1).count();
    parseCpu += c1 - c0;
    splitCpu += c2 - c1;
  }
  state.counters["parse_over_split"] = splitWall > 0 ? parseWall / splitWall : 0;
  state.counters["parse_over_split_cpu"] = splitCpu > 0 ? parseCpu / splitCpu : 0;
}

// The parse with the freeing of its tree against the 16-byte split with the
// freeing of its arrays, each side timed whole, in CPU time
// (parse_and_free_over_simd_split_cpu, target <= 3); and the freeing of the
// tree against its parse (free_over_parse_cpu, target <= 0.5).
void BM_ParseAndFreeAgainstSimdSplit(benchmark::State& state) {
  {
    const TOffsets plain = SplitOffsets(*gText), simd = SplitOffsetsSimd(*gText);
    if (plain.separators != simd.separators || plain.lines != simd.lines)
      state.SkipWithError("the 16-byte split finds other separators");
  }
  double parseCpu = 0, freeCpu = 0, splitCpu = 0;
  for (auto _ : state) {
    const double c0 = ThreadSeconds();
    Ref<THL7_Message> m(new THL7_Message);
    m->SetHL7MessageString(*gText);
    benchmark::DoNotOptimize(m.get());
    const double c1 = ThreadSeconds();
    m = nullptr;
    const double c2 = ThreadSeconds();
    {
      TOffsets offsets = SplitOffsetsSimd(*gText);
      benchmark::DoNotOptimize(offsets.separators.data());
    }
    const double c3 = ThreadSeconds();
    parseCpu += c1 - c0;
    freeCpu += c2 - c1;
    splitCpu += c3 - c2;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["parse_ms"] = parseCpu / runs * 1e3;
  state.counters["free_ms"] = freeCpu / runs * 1e3;
  state.counters["simd_split_ms"] = splitCpu / runs * 1e3;
  state.counters["parse_and_free_over_simd_split_cpu"] = splitCpu > 0 ? (parseCpu + freeCpu) / splitCpu : 0;
  state.counters["free_over_parse_cpu"] = parseCpu > 0 ? freeCpu / parseCpu : 0;
}

// The freeing of the tree after reads alone against its parse: none, a read
// of a field a segment has (OBX-3), and one past a segment's last field
// (OBX-40, which appends empty fields to that segment alone), in CPU time
// (free_over_parse_cpu, target <= 0.5 for each).
void BM_FreeAfterReads(benchmark::State& state) {
  const int read = static_cast<int>(state.range(0));
  double parseCpu = 0, freeCpu = 0;
  for (auto _ : state) {
    const double c0 = ThreadSeconds();
    Ref<THL7_Message> m(new THL7_Message);
    m->SetHL7MessageString(*gText);
    const double c1 = ThreadSeconds();
    if (read > 0) {
      m->ResetPosition();
      m->SetSegmentIndex(5);
      m->SetFieldNo(read == 1 ? 3 : 40);
      benchmark::DoNotOptimize(m->GetValue());
    }
    const double c2 = ThreadSeconds();
    m = nullptr;
    const double c3 = ThreadSeconds();
    parseCpu += c1 - c0;
    freeCpu += c3 - c2;
  }
  state.counters["free_over_parse_cpu"] = parseCpu > 0 ? freeCpu / parseCpu : 0;
  state.counters["free_ms"] = freeCpu / static_cast<double>(state.iterations()) * 1e3;
}

void BM_EncodeMessage(benchmark::State& state) {
  Ref<THL7_Message> m(new THL7_Message);
  m->SetHL7MessageString(*gText);
  size_t written = 0;
  for (auto _ : state) {
    const std::string out = m->GetHL7MessageString();
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  if (written != gText->size()) throw std::runtime_error("the encoded batch differs in size from the read one");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}

void BM_JoinNested(benchmark::State& state) {
  const Document doc = SplitNested(*gText);
  for (auto _ : state) {
    const std::string out = JoinNested(doc);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * gText->size()));
}

const std::vector<std::string>& PlainValues() {
  static const std::vector<std::string> values = [] {
    const char* pieces[] = {"4.2", "mmol/L", "Potassium serum", "N", "20240101113000", "Smith", "AUSHICPR", "F"};
    std::vector<std::string> v;
    v.reserve(kDecodeValues);
    for (int i = 0; i < kDecodeValues; ++i) v.emplace_back(pieces[i % 8]);
    return v;
  }();
  return values;
}

const std::string kNoContext;

void BM_DecodeFastPath(benchmark::State& state) {
  TFTConverter c("|^~\\&", true, 85);
  for (auto _ : state)
    for (const std::string& v : PlainValues()) benchmark::DoNotOptimize(c.Decode(v, false, kNoContext));
  state.SetItemsProcessed(state.iterations() * kDecodeValues);
}

void BM_DecodeFormatting(benchmark::State& state) {
  TFTConverter c("|^~\\&", true, 85);
  for (auto _ : state)
    for (const std::string& v : PlainValues()) benchmark::DoNotOptimize(c.DecodeFormatted(v, false, kNoContext));
  state.SetItemsProcessed(state.iterations() * kDecodeValues);
}

BENCHMARK(BM_ParseMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitNested)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitOffsets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAgainstOffsetSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndFreeAgainstSimdSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreeAfterReads)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK(BM_EncodeMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JoinNested)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFastPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFormatting)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) seconds[r.benchmark_name()] = r.GetAdjustedRealTime() / 1e3;  // ms
    ConsoleReporter::ReportRuns(runs);
  }
  double Ratio(const char* a, const char* b) const {
    const auto x = seconds.find(a), y = seconds.find(b);
    return x != seconds.end() && y != seconds.end() && y->second > 0 ? x->second / y->second : 0;
  }
  std::map<std::string, double> seconds;
};

}  // namespace

int main(int argc, char** argv) {
  std::string batchFile;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--batch-file=", 0) == 0) batchFile = a.substr(13);
    else argv[kept++] = argv[i];
  }
  argc = kept;
  const bool temporary = batchFile.empty();
  if (temporary)
    batchFile = (std::filesystem::temp_directory_path() / ("hl7_batch_" + std::to_string(::getpid()) + ".hl7")).string();

  RegisterPlatform();
  RegisterFrameworkCore();
  RegisterHL7Message();
  gText = &Batch(batchFile);
  std::printf("batch: %zu bytes, %d messages of %d OBX, in %s\n", gText->size(), kMessages, kObservations,
              batchFile.c_str());

  // Memory of each tree: the heap in use with it against without it.
  size_t treeBytes = 0, nestedBytes = 0;
  {
    malloc_trim(0);
    const size_t before = HeapInUse();
    Ref<THL7_Message> m(new THL7_Message);
    m->SetHL7MessageString(*gText);
    treeBytes = HeapInUse() - before;
  }
  // Under callgrind the nested split's memory is more than valgrind gives.
  if (!std::getenv("HL7_BENCH_NO_NESTED_MEMORY")) {
    malloc_trim(0);
    const size_t before = HeapInUse();
    auto doc = std::make_unique<Document>(SplitNested(*gText));
    nestedBytes = HeapInUse() - before;
  }

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double text = static_cast<double>(gText->size());
  std::printf("parse / nested split time ratio: %.2f\n", reporter.Ratio("BM_ParseMessage", "BM_SplitNested"));
  std::printf("parse / one-pass offset split time ratio: %.2f (target <= 5)\n",
              reporter.Ratio("BM_ParseMessage", "BM_SplitOffsets"));
  std::printf("encode / nested join time ratio: %.2f (target <= 3)\n", reporter.Ratio("BM_EncodeMessage", "BM_JoinNested"));
  std::printf("tree memory / text size: %.2f (target <= 8); nested split: %.2f\n", treeBytes / text,
              nestedBytes / text);
  std::printf("formatting decoder / fast path time ratio: %.2f (target >= 10)\n",
              reporter.Ratio("BM_DecodeFormatting", "BM_DecodeFastPath"));
  const auto parse = reporter.seconds.find("BM_ParseMessage");
  if (parse != reporter.seconds.end()) std::printf("parse_seconds=%.6f\n", parse->second);
  benchmark::Shutdown();
  if (temporary) std::filesystem::remove(batchFile);
  return 0;
}
