// JSON reading and writing on a generated 5 MB document, against SQLite's
// json functions, and RapidJSON's, nlohmann::json's and simdjson's documents
// where they were found, on the same text in the same run.
//   build/bench/bench_json
// Bytes per second are those of the input text (reads) or of the written
// text (writes).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <time.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "framework/app/register.h"
#include "framework/grammar/lexer.h"
#include "framework/json/json.h"
#include "platform/register.h"

#ifdef ZUDAZ_BENCH_RAPIDJSON
#include <rapidjson/document.h>
#endif
#ifdef ZUDAZ_BENCH_NLOHMANN
#include <nlohmann/json.hpp>
#endif
#ifdef ZUDAZ_BENCH_SIMDJSON
#include <simdjson.h>
#endif

namespace {

// Records of mixed members until the formatted text reaches about 5 MB.
const std::string& Document() {
  static const std::string text = [] {
    RegisterPlatform();
    RegisterFramework();
    const Ref<IJSONObject> root(new TJSONObject());
    root->AddString("source", "generated");
    const Ref<IJSONArray> records = root->AddArray("records");
    Ref<IJSONValue> keep(root);
    size_t approx = 0;
    for (int i = 0; approx < 5u * 1000 * 1000; ++i) {
      Ref<IJSONObject> r;
      records->AddObject(r);
      r->AddNumber("id", i);
      r->AddString("name", "Patient \"" + std::to_string(i) + "\"\twith a somewhat longer name");
      r->AddNumber("weight", 50 + (i % 500) / 7.0L);
      r->AddBoolean("active", i % 3 == 0);
      r->Add("note", Ref<IJSONValue>(new TJSONNull()));
      const Ref<IJSONArray> codes = r->AddArray("codes");
      for (int k = 0; k < 4; ++k) codes->AddString("C" + std::to_string(i * 4 + k));
      const Ref<IJSONObject> at = r->AddObject("visit");
      at->AddString("date", "2011-03-01T13:05:09.007Z");
      at->AddNumber("score", -1.5e-7L * i);
      approx += 300;
    }
    return keep->ToJSON();
  }();
  return text;
}

void BM_ReadJSONText(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    Ref<IJSONText> doc = TJSONText::CreateFromText(text);
    benchmark::DoNotOptimize(doc.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_WriteJSONText(benchmark::State& state) {
  const Ref<IJSONText> doc = TJSONText::CreateFromText(Document());
  size_t written = 0;
  for (auto _ : state) {
    const std::string out = doc->GetText();
    written = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  if (written != Document().size()) throw std::runtime_error("written text differs from the read one");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}

void BM_ReadAndWriteJSONText(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    const std::string out = TJSONText::CreateFromText(text)->GetText();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// One in-memory database and one prepared statement over the document.
class SQLiteJSON {
 public:
  explicit SQLiteJSON(const char* sql) {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK || sqlite3_prepare_v2(db_, sql, -1, &stmt_, nullptr) != SQLITE_OK)
      throw std::runtime_error(sqlite3_errmsg(db_));
  }
  ~SQLiteJSON() {
    sqlite3_finalize(stmt_);
    sqlite3_close(db_);
  }
  // Runs the statement on the text; returns the result's size in bytes.
  size_t Run(const std::string& text) {
    sqlite3_bind_text(stmt_, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt_) != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db_));
    const size_t n = static_cast<size_t>(sqlite3_column_bytes(stmt_, 0));
    sqlite3_reset(stmt_);
    return n;
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

// Parse only.
void BM_SQLiteJsonValid(benchmark::State& state) {
  const std::string& text = Document();
  SQLiteJSON q("SELECT json_valid(?1)");
  for (auto _ : state) benchmark::DoNotOptimize(q.Run(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// Parse and write back (minified).
void BM_SQLiteJson(benchmark::State& state) {
  const std::string& text = Document();
  SQLiteJSON q("SELECT json(?1)");
  for (auto _ : state) benchmark::DoNotOptimize(q.Run(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// The engine's lexer alone over the document, as the reader feeds it (text mode).
class TJSONLexOnly {
 public:
  TJSONLexOnly() : table_(TLexTable::LoadFromResource("JSONLEX")), lexer_(*table_) {}
  const TLexTable& Table() const { return *table_; }
  size_t Run(const std::string& text) {
    TLexStringConsumer input(text, true);
    lexer_.SetConsumer(&input);
    size_t tokens = 0;
    while (lexer_.Scan().token != -1) ++tokens;
    lexer_.SetConsumer(nullptr);
    return tokens;
  }

 private:
  std::unique_ptr<TLexTable> table_;
  TLexer lexer_;
};

void BM_JSONLexerOnly(benchmark::State& state) {
  const std::string& text = Document();
  TJSONLexOnly lex;
  for (auto _ : state) benchmark::DoNotOptimize(lex.Run(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["dense_bytes"] = static_cast<double>(lex.Table().Accelerated().bytes);
  state.counters["dense_build_us"] = lex.Table().Accelerated().buildSeconds * 1e6;
}

// The peers read the text into their documents and free them, as the
// reading benchmark does with ours.
#ifdef ZUDAZ_BENCH_RAPIDJSON
size_t RapidJSONRead(const std::string& text) {
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError()) throw std::runtime_error("RapidJSON refused the document");
  return doc.MemberCount();
}

void BM_RapidJSONRead(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) benchmark::DoNotOptimize(RapidJSONRead(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_RapidJSONRead)->Unit(benchmark::kMillisecond);
#endif

#ifdef ZUDAZ_BENCH_NLOHMANN
size_t NlohmannRead(const std::string& text) { return nlohmann::json::parse(text).size(); }

void BM_NlohmannRead(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) benchmark::DoNotOptimize(NlohmannRead(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_NlohmannRead)->Unit(benchmark::kMillisecond);
#endif

#ifdef ZUDAZ_BENCH_SIMDJSON
// simdjson's DOM as its users keep it: one parser reused for every document,
// the text in a padded buffer made once.
class TSimdJSONRead {
 public:
  explicit TSimdJSONRead(const std::string& text) : padded_(text) {}
  size_t Run() {
    simdjson::dom::element doc;
    if (parser_.parse(padded_).get(doc) != simdjson::SUCCESS)
      throw std::runtime_error("simdjson refused the document");
    simdjson::dom::array records;
    if (doc["records"].get_array().get(records) != simdjson::SUCCESS)
      throw std::runtime_error("simdjson found no records");
    return records.size();
  }

 private:
  simdjson::padded_string padded_;
  simdjson::dom::parser parser_;
};

void BM_SimdJSONRead(benchmark::State& state) {
  const std::string& text = Document();
  TSimdJSONRead simd(text);
  for (auto _ : state) benchmark::DoNotOptimize(simd.Run());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SimdJSONRead)->Unit(benchmark::kMillisecond);
#endif

// The thread's CPU time, so that a core shared with other work does not
// count against either side.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Reading, json_valid, the lexer-only pass and the peers found in turn on
// the same bytes; the ratios are reading CPU time over each of the others'.
// Between the timed runs, untimed, malloc_trim sorts the heap: it defers
// sorting the small blocks a run freed to the next large request, which
// would otherwise charge one run's frees to the next.
void BM_ReadJSONRatios(benchmark::State& state) {
  const std::string& text = Document();
  SQLiteJSON q("SELECT json_valid(?1)");
  TJSONLexOnly lex;
  double read = 0, valid = 0, lexed = 0, rapid = 0, nlohmann = 0, simd = 0;
#ifdef ZUDAZ_BENCH_SIMDJSON
  TSimdJSONRead simdReader(text);
#endif
  size_t records = 0;
  for (auto _ : state) {
    malloc_trim(0);
    double t = ThreadSeconds();
    {
      Ref<IJSONText> doc = TJSONText::CreateFromText(text);
      benchmark::DoNotOptimize(doc.get());
    }
    read += ThreadSeconds() - t;
    malloc_trim(0);
    t = ThreadSeconds();
    benchmark::DoNotOptimize(q.Run(text));
    valid += ThreadSeconds() - t;
    malloc_trim(0);
    t = ThreadSeconds();
    benchmark::DoNotOptimize(lex.Run(text));
    lexed += ThreadSeconds() - t;
#ifdef ZUDAZ_BENCH_RAPIDJSON
    malloc_trim(0);
    t = ThreadSeconds();
    benchmark::DoNotOptimize(RapidJSONRead(text));
    rapid += ThreadSeconds() - t;
#endif
#ifdef ZUDAZ_BENCH_NLOHMANN
    malloc_trim(0);
    t = ThreadSeconds();
    benchmark::DoNotOptimize(NlohmannRead(text));
    nlohmann += ThreadSeconds() - t;
#endif
#ifdef ZUDAZ_BENCH_SIMDJSON
    malloc_trim(0);
    t = ThreadSeconds();
    records = simdReader.Run();
    simd += ThreadSeconds() - t;
#endif
  }
  (void)records;
#ifdef ZUDAZ_BENCH_SIMDJSON
  if (records != static_cast<size_t>(TJSONText::CreateFromText(text)->GetArray(".records")->Count()))
    state.SkipWithError("simdjson read another number of records");
#endif
  state.counters["over_json_valid"] = read / valid;
  state.counters["over_lexer_only"] = read / lexed;
  if (rapid > 0) state.counters["over_rapidjson"] = read / rapid;
  if (nlohmann > 0) state.counters["over_nlohmann"] = read / nlohmann;
  if (simd > 0) state.counters["over_simdjson"] = read / simd;
  state.counters["read_MB/s"] = static_cast<double>(text.size()) * static_cast<double>(state.iterations()) / read / 1e6;
}

}  // namespace

BENCHMARK(BM_ReadJSONText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteJsonValid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteJSONText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndWriteJSONText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JSONLexerOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJSONRatios)->Unit(benchmark::kMillisecond)->MinTime(3);

BENCHMARK_MAIN();
