// Terminology requests: 1000 answers from the reply file cache against 1000
// loopback round trips to an MLLP server thread for the same 20-row reply,
// in the same run (round trip / cached time ratio, target >= 10); and 10000
// concept searches answered from the concept cache's memory against 10000
// answered from the reply file (file / memory ratio, target >= 5). The local
// SNOMED database: importing 100000 synthetic ZSN segments against bare
// prepared inserts of the same rows (import / bare ratio, target <= 2); a
// search over 100000 concepts against the same search over 1000 (ratio,
// target <= 5); a search at 1000, 10000 and 100000 concepts against the
// same SELECT prepared, stepped and finalized on a bare read-only SQLite
// handle of the same file, copying the same columns (search / bare ratio,
// wall and CPU time, target <= 2), and against that SELECT prepared once and
// reset and bound per search, as a program that searches often keeps it
// (search_over_kept_statement_cpu, target <= 1.5).
//   build/bench/bench_terminology [benchmark flags]
#include <benchmark/benchmark.h>

#include <sqlite3.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <filesystem>
#include <vector>

#include "bench/support/frameworkmain.h"
#include "config/frameworkconfig.h"
#include "config/register.h"
#include "bench/support/mllppeer.h"
#include "framework/core/framework.h"
#include "framework/log/register.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/register.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "terminology/local_db/register.h"
#include "terminology/local_db/snomedlite.h"
#include "terminology/snomed/mfqsnomed.h"
#include "terminology/snomed/register.h"
#include "terminology/snomed/smfilecache.h"
#include "terminology/snomed/smobjects.h"
#include "transport/register.h"
#include "transport/serverdefs.h"

namespace {

// Measures the terminology caches and the local SNOMED database against other ways to get or store
// the same rows. Each benchmark clocks its two or three sides back to back within one iteration,
// sums the seconds per side and reports their quotient as a counter, so that both sides meet the
// same machine load. Except in the import, row counts of the sides are compared, and a mismatch
// marks the run as an error. The cache benchmarks need UseServer first, which points the default
// server at one shared loopback server. The database benchmarks fill folders of their own from
// Row's synthetic concepts and delete them at the end.
constexpr int kRequests = 1000;
// Calls per side within one iteration, so a time per search divides by the iterations times this
// number.
constexpr int kSearches = 10000;

// Builds one acknowledged reply with 20 rows; segments end in a carriage return, as HL7 wants. Row
// 7 reads "RDT|CONCEPT|9100007|0|Synthetic concept 7 (finding)|X7|S7|1||x|Synthetic concept".
std::string Reply() {
  std::string text = "MSH|^~\\&|TERMINOLOGY|SERVER|ZUDAZ|HOME|20260101120000||ACK^M03|1|P|2.4\rMSA|AA|1\r";
  for (int i = 0; i < 20; ++i)
    text += "RDT|CONCEPT|9" + std::to_string(100000 + i) + "|0|Synthetic concept " + std::to_string(i) +
            " (finding)|X" + std::to_string(i) + "|S" + std::to_string(i) + "|1||x|Synthetic concept\r";
  return text;
}

// The static is built on the first call, so both cache benchmarks talk to the same server on the
// same port, and a run of the database benchmarks alone never creates it.
benchmllp::TEchoServer& Server() {
  static benchmllp::TEchoServer server(Reply());
  return server;
}

// Writes a server section for the loopback host and names it as DEFAULT, the name that the
// benchmarks pass with their requests. It has to run before the first request; a second call
// writes the same values again.
void UseServer() {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  storage->WriteString(std::string(kServerSectionPrefix) + "TERMINOLOGY", "HOST", "127.0.0.1");
  storage->WriteInteger(std::string(kServerSectionPrefix) + "TERMINOLOGY", "PORT", Server().Port());
  storage->WriteString(kServersSection, "DEFAULT", "TERMINOLOGY");
}

void BM_MemoAgainstFileCache(benchmark::State& state) {
  UseServer();
  // One query object serves both sides, so they look up the same request. It is run once before
  // the loop to keep the round trip to the server out of the measured time.
  Ref<ISMQuery> query = GetSMCache()->NewQuery();
  query->SetSearchText("synthetic");
  GetSMCache()->RunQuery(query.get(), false);  // remembered, and its reply stored
  TMFQSnomed mfq(nullptr);
  double memoSeconds = 0, fileSeconds = 0;
  for (auto _ : state) {
    int64_t rows = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSearches; ++i) rows += GetSMCache()->RunQuery(query.get(), false)->Count();
    const auto t1 = std::chrono::steady_clock::now();
    // Subtracts what the memory side added. With 20 rows per search the sum climbs to 200000 and
    // returns to 0; any other end value means that the two sides gave different totals.
    for (int i = 0; i < kSearches; ++i) rows -= mfq.ConceptSearch(query.get(), "DEFAULT");
    const auto t2 = std::chrono::steady_clock::now();
    if (rows != 0) state.SkipWithError("the memory and the file disagree");
    memoSeconds += std::chrono::duration<double>(t1 - t0).count();
    fileSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  // Total searches per side. For example, 0.02 s over 2 iterations is 0.02 / 20000 * 1e6 = 1
  // microsecond per search.
  const double searches = static_cast<double>(state.iterations()) * kSearches;
  state.counters["memo_us_per_search"] = memoSeconds / searches * 1e6;
  state.counters["file_us_per_search"] = fileSeconds / searches * 1e6;
  state.counters["file_over_memo"] = memoSeconds > 0 ? fileSeconds / memoSeconds : 0;
}

void BM_CachedAgainstRoundTrip(benchmark::State& state) {
  UseServer();
  TMFQSnomed mfq(nullptr);
  // Without this call the first cached request of the loop would carry a round trip and blur the
  // ratio.
  mfq.Children("138875005", "DEFAULT");  // stored, and the release checked
  double cachedSeconds = 0, sentSeconds = 0;
  for (auto _ : state) {
    int64_t rows = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kRequests; ++i) rows += mfq.Children("138875005", "DEFAULT");
    const auto t1 = std::chrono::steady_clock::now();
    // Asks for the same id through a request that has to travel each time. The server holds a
    // single reply, so the row counts still cancel out against the cached side.
    for (int i = 0; i < kRequests; ++i) rows -= mfq.ICD10Children("138875005");  // never cached
    const auto t2 = std::chrono::steady_clock::now();
    if (rows != 0) state.SkipWithError("the cached and the sent replies disagree");
    cachedSeconds += std::chrono::duration<double>(t1 - t0).count();
    sentSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double requests = static_cast<double>(state.iterations()) * kRequests;
  state.counters["cached_us_per_request"] = cachedSeconds / requests * 1e6;
  state.counters["round_trip_us_per_request"] = sentSeconds / requests * 1e6;
  state.counters["round_trip_over_cached"] = cachedSeconds > 0 ? sentSeconds / cachedSeconds : 0;
}

// ---- The local SNOMED database ----------------------------------------------

constexpr int kImportRows = 100000;
// A hundred times kSmallRows, while both databases hold the same 50 "needle" concepts. The result
// size stays equal, so the ratio shows what the size of the tables costs.
constexpr int kLargeRows = 100000;
// Must not fall below 50, or the small database would lack some of the "needle" concepts and the
// check for 50 results would fail.
constexpr int kSmallRows = 1000;
// Searches per side in one iteration; many are timed together so that reading the clock weighs
// little.
constexpr int kSearchRuns = 200;

// One concept: two descriptions (the first 50 concepts also say "needle"),
// both alternate codes and two parents.
struct TSyntheticRow {
  int64_t id;
  int64_t topLevel;
  // Both descriptions joined by a comma, as BareInserts writes them to CONCEPT_TEXT; the segment
  // separates the same two with "~".
  std::string content;
  std::string ctv3;
  std::string snomedId;
  std::string segment;  // as stored: without the parents
  // Kept apart because BareInserts stores each parent as a row of SM_ANCESTORS, while MessageText
  // appends them to the segment.
  std::string parents[2];
};

// Depends on i alone, so the imported message and the bare inserts get identical rows. Row(7) has
// id 100000007, content "Needle finding 7, Concept number 7", codes X7 and D7, and parents 200007
// and 300007.
TSyntheticRow Row(int i) {
  TSyntheticRow row;
  row.id = 100000000 + i;
  row.topLevel = 404684003;
  const std::string first = std::string(i < 50 ? "Needle finding " : "Synthetic finding ") + std::to_string(i);
  const std::string second = "Concept number " + std::to_string(i);
  row.content = first + ", " + second;
  row.ctv3 = "X" + std::to_string(i);
  row.snomedId = "D" + std::to_string(i);
  // In HL7 "~" separates repetitions of a field and "^" its components, so the codes of row 7
  // become "X7^^CTV3~D7^^SNOMED".
  row.segment = "ZSN|" + std::to_string(row.id) + "||404684003||" + first + "~" + second + "||||||" + row.ctv3 +
                "^^CTV3~" + row.snomedId + "^^SNOMED";
  // The remainders spread the concepts over 97 and 13 parents: row 100 gets 200003 and 300009.
  // With 100000 rows a parent of the first kind has about 1031 children, one of the second about
  // 7692.
  row.parents[0] = std::to_string(200000 + i % 97);
  row.parents[1] = std::to_string(300000 + i % 13);
  return row;
}

// Joins a header and one ZSN segment per row into a single message, so one ImportMessage call
// loads the whole database.
std::string MessageText(int rows) {
  std::string text = "MSH|^~\\&|TERMINOLOGY|SERVER|||20260101||MFN^M01|1|P|2.3\r";
  for (int i = 0; i < rows; ++i) {
    const TSyntheticRow row = Row(i);
    // Completes the stored segment with two empty fields and then the parents, so row 7 ends in
    // "|||200007~300007".
    text += row.segment + "|||" + row.parents[0] + "~" + row.parents[1] + "\r";
  }
  return text;
}

// A manager over a folder of its own (resolved when it first opens).
Ref<TSnomedLiteManager> ManagerIn(const std::string& folder) {
  // Clears what an interrupted earlier run may have left, so that the import meets an empty
  // database and the row counts hold.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  GetFrameworkConfig()->GetSnomedConfig()->SetTablePath(folder);
  Ref<TSnomedLiteManager> manager(new TSnomedLiteManager);
  // The table path is a setting shared by all managers. Opening here, before the next call sets
  // another folder, ties this manager to its own file; a later open would land in whichever folder
  // was set last.
  manager->OpenDatabase();
  return manager;
}

// The same rows through bare prepared statements of SQLite, one transaction.
void BareInserts(const std::string& fileName, const std::vector<TSyntheticRow>& rows, const TStringList& schema) {
  sqlite3* db = nullptr;
  sqlite3_open(fileName.c_str(), &db);
  // Runs the manager's own schema first, so that both sides fill the same tables. The statements
  // below can only be prepared once these tables exist.
  for (int32_t i = 0; i < schema.Count(); ++i) sqlite3_exec(db, schema[i].c_str(), nullptr, nullptr, nullptr);
  sqlite3_stmt *text = nullptr, *concepts = nullptr, *ancestors = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO CONCEPT_TEXT (Content) VALUES (?)", -1, &text, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO CONCEPTS VALUES (?,?,?,?,?,?)", -1, &concepts, nullptr);
  sqlite3_prepare_v2(db, "INSERT INTO SM_ANCESTORS VALUES (?,?)", -1, &ancestors, nullptr);
  // Without an explicit transaction SQLite would commit after every insert, and the comparison
  // would measure commits instead of inserts.
  sqlite3_exec(db, "BEGIN DEFERRED TRANSACTION;", nullptr, nullptr, nullptr);
  for (const TSyntheticRow& row : rows) {
    // SQLITE_STATIC tells SQLite not to copy the text. This holds because the strings belong to
    // rows, which stays unchanged until the function returns.
    sqlite3_bind_text(text, 1, row.content.data(), static_cast<int>(row.content.size()), SQLITE_STATIC);
    sqlite3_step(text);
    // A stepped statement must be reset before new values can be bound to it; the same goes for
    // the two others.
    sqlite3_reset(text);
    // Links the concept to the text row just written. It must be read before the ancestor inserts
    // below, which change the connection's last row id.
    sqlite3_bind_int64(concepts, 1, sqlite3_last_insert_rowid(db));
    sqlite3_bind_int64(concepts, 2, row.id);
    sqlite3_bind_int64(concepts, 3, row.topLevel);
    sqlite3_bind_text(concepts, 4, row.ctv3.data(), static_cast<int>(row.ctv3.size()), SQLITE_STATIC);
    sqlite3_bind_text(concepts, 5, row.snomedId.data(), static_cast<int>(row.snomedId.size()), SQLITE_STATIC);
    sqlite3_bind_text(concepts, 6, row.segment.data(), static_cast<int>(row.segment.size()), SQLITE_STATIC);
    sqlite3_step(concepts);
    sqlite3_reset(concepts);
    for (const std::string& parent : row.parents) {
      sqlite3_bind_int64(ancestors, 1, row.id);
      sqlite3_bind_text(ancestors, 2, parent.data(), static_cast<int>(parent.size()), SQLITE_STATIC);
      sqlite3_step(ancestors);
      sqlite3_reset(ancestors);
    }
  }
  sqlite3_exec(db, "COMMIT TRANSACTION;", nullptr, nullptr, nullptr);
  // SQLite refuses to close a connection that still has open statements, so all three are
  // finalized first.
  sqlite3_finalize(text);
  sqlite3_finalize(concepts);
  sqlite3_finalize(ancestors);
  sqlite3_close(db);
}

void BM_ImportAgainstBareInserts(benchmark::State& state) {
  const std::string dir = GetFramework()->GetMainDir() + "snomedlite_import/";
  // The text and the rows are built once, outside the loop, from the same Row calls; neither side
  // pays for making its data.
  const std::string text = MessageText(kImportRows);
  std::vector<TSyntheticRow> rows;
  for (int i = 0; i < kImportRows; ++i) rows.push_back(Row(i));
  double importSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    // Keeps folder setup and loading the message text out of the library's own time. The counters
    // don't depend on it, as they use only t0 to t2.
    state.PauseTiming();
    Ref<TSnomedLiteManager> manager = ManagerIn(dir + "import");
    THL7ComboBase message(nullptr);
    message.SetMessageText(text);
    // The bare side needs an empty folder in every iteration too, or the schema scripts would meet
    // the tables of the previous one.
    std::filesystem::remove_all(dir + "bare");
    std::filesystem::create_directories(dir + "bare");
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    manager->ImportMessage(message.GetHL7Decoder());
    const auto t1 = std::chrono::steady_clock::now();
    // Takes the schema from the manager, so the bare tables follow any change made to the real
    // ones.
    BareInserts(dir + "bare/" + kSnomedLiteFileName, rows, manager->SchemaScripts());
    const auto t2 = std::chrono::steady_clock::now();
    importSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["import_ms"] = importSeconds / iterations * 1e3;
  state.counters["bare_ms"] = bareSeconds / iterations * 1e3;
  state.counters["import_over_bare"] = bareSeconds > 0 ? importSeconds / bareSeconds : 0;
  std::filesystem::remove_all(dir);
}

void BM_SearchLargeAgainstSmall(benchmark::State& state) {
  const std::string dir = GetFramework()->GetMainDir() + "snomedlite_search/";
  Ref<TSnomedLiteManager> large = ManagerIn(dir + "large");
  Ref<TSnomedLiteManager> small = ManagerIn(dir + "small");
  // Imports 100000 rows into one database and 1000 into the other. Since Row numbers from 0, the
  // small set is the beginning of the large one.
  for (auto& [manager, rows] : {std::pair{large, kLargeRows}, std::pair{small, kSmallRows}}) {
    THL7ComboBase message(nullptr);
    message.SetMessageText(MessageText(rows));
    manager->ImportMessage(message.GetHL7Decoder());
  }
  Ref<ISnomedLiteProcessor> inLarge, inSmall;
  large->CreateProcessor(inLarge);
  small->CreateProcessor(inSmall);
  double largeSeconds = 0, smallSeconds = 0;
  for (auto _ : state) {
    int64_t found = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSearchRuns; ++i) {
      inLarge->SimpleSearch("needle", "xml", 0);
      found += inLarge->GetResultCount();
    }
    const auto t1 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSearchRuns; ++i) {
      inSmall->SimpleSearch("needle", "xml", 0);
      found -= inSmall->GetResultCount();
    }
    const auto t2 = std::chrono::steady_clock::now();
    // A difference of 0 would also come out if neither search found anything, hence the second
    // test for exactly 50. In a good run found goes up to 200 * 50 = 10000 and back to 0.
    if (found != 0 || inSmall->GetResultCount() != 50) state.SkipWithError("the two databases disagree");
    largeSeconds += std::chrono::duration<double>(t1 - t0).count();
    smallSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  const double searches = static_cast<double>(state.iterations()) * kSearchRuns;
  state.counters["large_us_per_search"] = largeSeconds / searches * 1e6;
  state.counters["small_us_per_search"] = smallSeconds / searches * 1e6;
  state.counters["large_over_small"] = smallSeconds > 0 ? largeSeconds / smallSeconds : 0;
  // Drops the processors, then their managers, before the folder with the database files is
  // deleted.
  inLarge = nullptr;
  inSmall = nullptr;
  large = nullptr;
  small = nullptr;
  std::filesystem::remove_all(dir);
}

// The search's SELECT on a bare SQLite handle: prepared, stepped and
// finalized each time, the four columns copied.
struct TBareRow {
  // The fields stand in the order of the SELECT's columns 0 to 3, which StepRows relies on when it
  // fills the row by position.
  int64_t conceptId;
  int64_t topLevel;
  std::string content;
  std::string segment;
};

// Binds text to statement, steps it to its end copying the rows, and resets it.
void StepRows(sqlite3_stmt* statement, const std::string& text, std::vector<TBareRow>& rows) {
  // Clearing keeps the vector's capacity, so repeated searches with the same vector don't grow it
  // anew.
  rows.clear();
  sqlite3_bind_text(statement, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    // Copies the column, because SQLite's pointer is valid only until the next step or reset.
    auto column = [&](int i) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)),
                         static_cast<size_t>(sqlite3_column_bytes(statement, i)));
    };
    rows.push_back({sqlite3_column_int64(statement, 0), sqlite3_column_int64(statement, 1), column(2), column(3)});
  }
  // Ends the read and makes the statement ready for the next bind, on which TKeptStatement
  // depends.
  sqlite3_reset(statement);
}

// Compiles the SQL on every call. That compilation is the cost by which this side differs from
// TKeptStatement, since both share StepRows.
void BareSearch(sqlite3* db, const std::string& sql, const std::string& text, std::vector<TBareRow>& rows) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement, nullptr);
  StepRows(statement, text, rows);
  sqlite3_finalize(statement);
}

// The same SELECT as a program that searches often would hold it: prepared
// once, then bound, stepped and reset per search.
class TKeptStatement {
 public:
  TKeptStatement(sqlite3* db, const std::string& sql) {
    sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr);
  }
  // Finalizing a null statement does nothing, so an object whose prepare failed needs no special
  // case.
  ~TKeptStatement() { sqlite3_finalize(statement_); }
  // A copy would hold the same statement and finalize it a second time, so copying is ruled out.
  TKeptStatement(const TKeptStatement&) = delete;
  TKeptStatement& operator=(const TKeptStatement&) = delete;
  void Search(const std::string& text, std::vector<TBareRow>& rows) { StepRows(statement_, text, rows); }

 private:
  sqlite3_stmt* statement_ = nullptr;
};

// The search's XML answer names the bare rows' concepts, in their order.
bool SameConcepts(const std::string& xml, const std::vector<TBareRow>& rows) {
  size_t at = 0, found = 0;
  for (const TBareRow& row : rows) {
    // Searching on from the last match enforces the order: for rows 7 and 9 an answer listing 9
    // before 7 fails, as no 9 follows the 7. The closing tag is part of the pattern so that id 10
    // can't match 100.
    at = xml.find("<ConceptID>" + std::to_string(row.conceptId) + "</ConceptID>", at);
    if (at == std::string::npos) return false;
    ++found;
  }
  size_t count = 0;
  // Counts every concept in the answer, which catches extra ones that the loop above passes over.
  // Empty rows with an answer that has no concept count as the same.
  for (size_t p = xml.find("<ConceptID>"); p != std::string::npos; p = xml.find("<ConceptID>", p + 1)) ++count;
  return count == found;
}

// CPU time of the calling thread alone: waiting and the work of other threads are left out. 2 s
// and 500000000 ns give 2.5.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_SearchAgainstBareSQLite(benchmark::State& state) {
  const int concepts = static_cast<int>(state.range(0));
  const std::string dir = GetFramework()->GetMainDir() + "snomedlite_bare/";
  Ref<TSnomedLiteManager> manager = ManagerIn(dir);
  {
    // The block frees the message, which is large at 100000 concepts, before anything is timed.
    THL7ComboBase message(nullptr);
    message.SetMessageText(MessageText(concepts));
    manager->ImportMessage(message.GetHL7Decoder());
  }
  Ref<ISnomedLiteProcessor> processor;
  manager->CreateProcessor(processor);
  sqlite3* db = nullptr;
  sqlite3_open_v2(manager->DatabaseFileName().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  // Taking the SQL from snomedlite keeps the bare side on the current statement when that one is
  // changed.
  const std::string sql = snomedlite::SimpleSearchSQL(false);
  TKeptStatement kept(db, sql);
  std::vector<TBareRow> rows, keptRows;
  // An untimed first round for both bare forms. It compares the concepts and their order in full
  // once, so the loop needs to check only counts.
  BareSearch(db, sql, "needle", rows);
  kept.Search("needle", keptRows);
  if (rows.size() != 50 || keptRows.size() != rows.size() ||
      !SameConcepts(processor->SimpleSearch("needle", "xml", 0), rows) ||
      !SameConcepts(processor->SimpleSearch("needle", "xml", 0), keptRows))
    state.SkipWithError("the search and the bare statement disagree");
  double searchSeconds = 0, bareSeconds = 0, keptSeconds = 0, searchCpu = 0, bareCpu = 0, keptCpu = 0;
  for (auto _ : state) {
    size_t answered = 0;
    const auto t0 = std::chrono::steady_clock::now();
    // Each boundary reads the wall clock and then the CPU clock. The reading at c1 closes the
    // search side and opens the bare one, and c2 does the same for the kept statement.
    const double c0 = ThreadSeconds();
    for (int i = 0; i < kSearchRuns; ++i) answered += processor->SimpleSearch("needle", "xml", 0).size();
    const auto t1 = std::chrono::steady_clock::now();
    const double c1 = ThreadSeconds();
    for (int i = 0; i < kSearchRuns; ++i) {
      BareSearch(db, sql, "needle", rows);
      answered += rows.size();
    }
    const auto t2 = std::chrono::steady_clock::now();
    const double c2 = ThreadSeconds();
    for (int i = 0; i < kSearchRuns; ++i) {
      kept.Search("needle", keptRows);
      answered += keptRows.size();
    }
    const auto t3 = std::chrono::steady_clock::now();
    const double c3 = ThreadSeconds();
    // Keeps the compiler from dropping the summed sizes as unused.
    benchmark::DoNotOptimize(answered);
    if (processor->GetResultCount() != static_cast<int32_t>(rows.size()) || keptRows.size() != rows.size())
      state.SkipWithError("the search and the bare statement disagree");
    searchSeconds += std::chrono::duration<double>(t1 - t0).count();
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    keptSeconds += std::chrono::duration<double>(t3 - t2).count();
    searchCpu += c1 - c0;
    bareCpu += c2 - c1;
    keptCpu += c3 - c2;
  }
  const double searches = static_cast<double>(state.iterations()) * kSearchRuns;
  state.counters["search_us"] = searchSeconds / searches * 1e6;
  state.counters["bare_us"] = bareSeconds / searches * 1e6;
  state.counters["search_over_bare"] = bareSeconds > 0 ? searchSeconds / bareSeconds : 0;
  // The CPU ratio stands beside the wall ratio because time spent waiting for the processor or the
  // disk enters only the latter.
  state.counters["search_over_bare_cpu"] = bareCpu > 0 ? searchCpu / bareCpu : 0;
  state.counters["kept_us"] = keptSeconds / searches * 1e6;
  state.counters["search_over_kept_statement_cpu"] = keptCpu > 0 ? searchCpu / keptCpu : 0;
  sqlite3_close(db);
  processor = nullptr;
  manager = nullptr;
  std::filesystem::remove_all(dir);
}

}  // namespace

// The count is fixed at 3 because an iteration writes 100000 concepts twice, besides its setup;
// otherwise the library would choose the number itself.
BENCHMARK(BM_ImportAgainstBareInserts)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchLargeAgainstSmall)->Unit(benchmark::kMillisecond);
// The argument is the number of concepts. It must be at least 50, since the benchmark expects all
// 50 "needle" rows.
BENCHMARK(BM_SearchAgainstBareSQLite)->Unit(benchmark::kMillisecond)->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CachedAgainstRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoAgainstFileCache)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  return RunBenchmarksInFramework(
      argc, argv, "bench_terminology",
      [] {
        RegisterHL7Core();
        RegisterHL7Segments();
        RegisterHL7Processing();
        RegisterTransport();
        RegisterConfig();
        RegisterFrameworkLog();  // the local database logs each search's sort time
        RegisterTerminologySnomed();
        RegisterTerminologyLocalDb();
      },
      [] {
        // The targets are printed for the reader to compare; no benchmark here fails when a ratio
        // misses one.
        std::printf(
            "targets: round_trip_over_cached >= 10, file_over_memo >= 5, import_over_bare <= 2, "
            "large_over_small <= 5, search_over_bare <= 2\n");
        ReleaseSMCache();
        ReleaseSMFileCache();
      });
}
