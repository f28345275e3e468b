#include "terminology/local_db/snomedlite.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "config/frameworkconfig.h"
#include "framework/app/services.h"
#include "framework/core/exceptions.h"
#include "framework/core/filelist.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7translator.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/system-segments.h"
#include "platform/sysutils.h"
#include "terminology/local_db/sqlquery.h"

namespace {

namespace fs = std::filesystem;

// How long any connection waits for another's lock: a build for another
// build's write, a search for a write in a file without the write-ahead log.
constexpr int kBusyTimeoutMs = 5000;
// The page cache of the manager's connection, which builds the database.
constexpr int kBuildCacheKiB = 64 * 1024;
// What the write-ahead log keeps on disk once a build's commit is copied
// into the file: a release file's transaction grows it to its own size.
constexpr int64_t kWriteAheadLogLimitBytes = 64 * 1024 * 1024;
constexpr double kCheckMemoMinutes = 2;
// The words of a search text a full-text query holds: the full-text engine
// refuses a query of 4,096 words, and no description is near this long.
constexpr int kFullTextWords = 256;

Ref<IebLog> Log() { return GetFramework()->GetLog(); }

void SetStatusText(const std::string& text) {
  if (Ref<IStatusManager> status = GetFramework()->GetStatusManager()) status->SetText(text);
}

// A folder with "/" for "\\" and a trailing "/"; blank stays blank.
std::string FolderName(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return EnsureTrailingBackslash(path);
}

// The lines joined by line breaks.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += (text.empty() ? "" : "\r\n") + std::string(line);
  return text;
}

// The pooled connection of a search, given back in every case.
class TConnectionLease {
 public:
  explicit TConnectionLease(ISnomedLiteManager& manager) : manager_(manager), db_(manager.AcquireConnection(item_)) {}
  ~TConnectionLease() { manager_.ReleaseConnection(item_); }
  TConnectionLease(const TConnectionLease&) = delete;
  TConnectionLease& operator=(const TConnectionLease&) = delete;
  TSQLiteDatabase& Database() { return db_; }

 private:
  ISnomedLiteManager& manager_;
  TPooledItem* item_ = nullptr;
  TSQLiteDatabase& db_;
};

const char* const kSelectLine =
    "SELECT DISTINCT CONCEPTID, TOP_LEVEL_CONCEPT, Content, SEGMENT_STRING FROM CONCEPT_TEXT, CONCEPTS";
const char* const kSearchCaption = "TSnomedLiteProcessor.SimpleSearch";

// The found rows' answer in format, ordered for text.
std::string Answer(std::vector<snomedlite::TFoundConcept>& rows, const std::string& text, const std::string& format) {
  snomedlite::ReadConcepts(rows);
  snomedlite::OrderResults(rows, text);
  return snomedlite::FormatResults(rows, format);
}

// A row's stored segment text starts with the segment id and field separator.
void AddRow(std::vector<snomedlite::TFoundConcept>& rows, const std::string& segment, int32_t& resultCount) {
  rows.push_back({segment.size() > 4 ? segment.substr(4) : std::string(), {}, {}});
  ++resultCount;
}

// Runs the search's statement and answers its rows in format.
std::string RunSearch(TebSQLQuery& query, const std::string& text, const std::string& format, int32_t& resultCount) {
  std::vector<snomedlite::TFoundConcept> rows;
  for (bool eof = query.OpenQueryLogged(kSearchCaption); !eof; eof = query.Next())
    AddRow(rows, query.FieldByIndex(3).AsTrimmedString(), resultCount);
  return Answer(rows, text, format);
}

const TStringList& SimpleSearchLines(bool withinTopLevel) {
  auto lines = [](bool topLevel) {
    TStringList sql;
    sql.Add(kSelectLine);
    sql.Add("WHERE CONCEPT_TEXT.RowID = CONCEPTS.CONCEPT_KEY");
    sql.Add("AND CONCEPT_TEXT MATCH ?");
    if (topLevel) sql.Add("AND CONCEPTS.TOP_LEVEL_CONCEPT = ?");
    sql.Add("ORDER BY Content ASC");
    sql.Add("LIMIT " + IntToStr(kSnomedLiteSearchLimit));
    return sql;
  };
  static const TStringList kLines[2] = {lines(false), lines(true)};
  return kLines[withinTopLevel ? 1 : 0];
}

// Searches read the last commit beside a build's write however long it
// holds the file: the file's write-ahead log, kept in the file once set
// (SQLite reads such a file from 3.7.0 on, every connection of every
// process on this machine takes it up), lets readers go on while one
// connection writes, and a process killed within its write leaves the last
// commit to the next reader. Switching needs the file to itself for a
// moment: a file another process reads just then, or one that cannot be
// written, stays as it is for this open, without waiting.
void UseWriteAheadLog(TSQLiteDatabase& database) {
  sqlite3* handle = database.Handle();
  sqlite3_busy_timeout(handle, 0);
  char* error = nullptr;
  std::string mode;
  const int code = sqlite3_exec(
      handle, "PRAGMA journal_mode=WAL;",
      [](void* out, int columns, char** values, char**) {
        if (columns > 0 && values[0]) *static_cast<std::string*>(out) = values[0];
        return 0;
      },
      &mode, &error);
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);
  const std::string reason = error ? error : "journal mode " + mode;
  sqlite3_free(error);
  if (code == SQLITE_OK && SameText(mode, "wal"))
    database.SetPragma("journal_size_limit", std::to_string(kWriteAheadLogLimitBytes));
  else
    Log()->Log(2, "Snomed database without a write-ahead log", reason + " (" + database.FileName() + ")");
}

// Resets a kept statement however its search ends, so that the pooled
// connection holds no read transaction open.
class TStatementReset {
 public:
  explicit TStatementReset(TSQLiteStatement& statement) : statement_(statement) {}
  ~TStatementReset() { statement_.Reset(); }
  TStatementReset(const TStatementReset&) = delete;
  TStatementReset& operator=(const TStatementReset&) = delete;

 private:
  TSQLiteStatement& statement_;
};

}  // namespace

// ---- Connections -----------------------------------------------------------

void snomedlite::OpenConnection(TSQLiteDatabase& database, const std::string& fileName, bool create) {
  database.Open(fileName, create);
  sqlite3_busy_timeout(database.Handle(), kBusyTimeoutMs);
  database.RegisterFullText();
}

std::string snomedlite::FullTextQuery(const std::string& text) {
  // The table's "simple" tokenizer keeps ASCII letters and digits and every
  // byte above 127 (UTF-8 sequences) in its words; all else separates them.
  auto inWord = [](unsigned char c) { return c >= 0x80 || std::isalnum(c); };
  std::string query;
  size_t i = 0;
  for (int words = 0; i < text.size() && words < kFullTextWords;) {
    if (!inWord(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && inWord(static_cast<unsigned char>(text[i]))) ++i;
    ++words;
    // Quoted, a word is never an operator (OR, NEAR) or other query syntax.
    query += (query.empty() ? "\"" : " \"") + text.substr(start, i - start);
    if (i < text.size() && text[i] == '*') query += '*';
    query += '"';
  }
  return query;
}

// ---- Pooled connections ----------------------------------------------------

TSQLiteDatabase& TSQLiteDBConnection::Database(const std::string& fileName, uint64_t generation) {
  if (!database_.IsOpen() || generation_ != generation || database_.FileName() != fileName) {
    database_.Close();
    snomedlite::OpenConnection(database_, fileName, false);
    generation_ = generation;
  }
  return database_;
}

// ---- The manager -----------------------------------------------------------

void snomedlite::AddSchemaScripts(TStringList& scripts) {
  scripts.Add("CREATE VIRTUAL TABLE \"CONCEPT_TEXT\" USING FTS3(Content, Tokenize simple)");
  scripts.Add(Lines({"CREATE TABLE", " CONCEPTS (", "CONCEPT_KEY INTEGER PRIMARY KEY,",
                     "CONCEPTID          BIGINT NOT NULL,", "TOP_LEVEL_CONCEPT  BIGINT,", "CTV3 TEXT,",
                     "SNOMEDID TEXT,", "SEGMENT_STRING TEXT", ");",
                     "CREATE INDEX CONCEPTS_IDX ON CONCEPTS (CONCEPTID); "}));
  scripts.Add(Lines({"CREATE TABLE", "SM_ANCESTORS (", "LEAF_CONCEPT BIGINT,", "PARENT_CONCEPT BIGINT", ");",
                     "CREATE INDEX CHILDREN_IDX ON SM_ANCESTORS(LEAF_CONCEPT);",
                     "CREATE INDEX PARENT_IDX ON SM_ANCESTORS(PARENT_CONCEPT);"}));
}

TSnomedLiteManager::TSnomedLiteManager()
    : pool_(PooledItemClass<TSQLiteDBConnection>(), kSnomedLitePoolSize, kSnomedLitePoolWaitMs) {
  snomedlite::AddSchemaScripts(schema_);
}

TSnomedLiteManager::~TSnomedLiteManager() {
  pool_.Shutdown();
  CloseDatabase();
}

std::string TSnomedLiteManager::DatabaseFileName() { return CurrentFile().first; }

std::pair<std::string, uint64_t> TSnomedLiteManager::CurrentFile() {
  std::lock_guard<std::mutex> held(nameLock_);
  if (fileName_.empty()) {
    std::string folder = FolderName(GetFrameworkConfig()->GetSnomedConfig()->GetTablePath());
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
      folder = IncludeTrailingPathDelimiter(GetFramework()->GetMainDir()) + "SMLOCAL/";
    fs::create_directories(folder);
    fileName_ = folder + kSnomedLiteFileName;
  }
  return {fileName_, generation_};
}

void TSnomedLiteManager::OpenDatabase() {
  if (opened_) return;
  std::lock_guard<std::recursive_mutex> held(dbLock_);
  if (opened_) return;
  if (!database_.IsOpen()) {
    const std::string fileName = DatabaseFileName();
    bool existing = true;
    try {
      snomedlite::OpenConnection(database_, fileName, false);
    } catch (const std::exception&) {
      existing = false;
    }
    if (!existing) snomedlite::OpenConnection(database_, fileName, true);
    UseWriteAheadLog(database_);
    // A release file's pages held in the cache are written once, at commit.
    database_.SetPragma("cache_size", std::to_string(-kBuildCacheKiB));
    // A file without tables (new, or left by a creation that was cut
    // short) gets the schema; its scripts run as one transaction.
    if (!existing || !HasTables()) CreateSchema();
  }
  opened_ = true;
}

bool TSnomedLiteManager::HasTables() {
  TSQLiteStatement count(database_, "SELECT COUNT(*) FROM sqlite_master");
  return count.Step() && sqlite3_column_int64(count.Handle(), 0) > 0;
}

void TSnomedLiteManager::CreateSchema() {
  database_.Execute("PRAGMA legacy_file_format=OFF;");
  database_.RegisterFullText();
  database_.BeginTransaction("IMMEDIATE");
  try {
    for (int32_t i = 0; i < schema_.Count(); ++i) database_.Execute(schema_[i]);
    database_.Commit();
  } catch (...) {
    database_.Rollback();
    database_.Close();
    throw;
  }
}

void TSnomedLiteManager::CloseDatabase() {
  std::lock_guard<std::recursive_mutex> held(dbLock_);
  if (!opened_ && !database_.IsOpen()) return;
  database_.Close();
  {
    std::lock_guard<std::mutex> names(nameLock_);
    fileName_.clear();
    ++generation_;
  }
  opened_ = false;
}

void TSnomedLiteManager::BuildDatabase(const std::string& folder) {
  if (building_.exchange(true)) E_Factory()->RaiseError<EHL7FailedMethod>(this, "Database already being built");
  struct TBuildingFlag {
    std::atomic<bool>& flag;
    ~TBuildingFlag() { flag = false; }
  } clear{building_};
  TFileList files;
  files.SetDirectory(FolderName(folder));  // a blank folder is refused
  files.SetMask("*.rdt");
  files.ReadFileNames();
  THL7ComboBase message(nullptr);
  for (int32_t n = 0; n < files.Count(); ++n) {
    const std::string path = files.Directory() + files[n];
    SetStatusText("Snomed File " + files[n] + " - " + IntToStr(n) + " of " + IntToStr(files.Count()));
    try {
      message.LoadFromFile(path);
      ImportMessage(message.GetHL7Decoder());
    } catch (const std::exception& e) {
      // The progress line must not stay as if the build were still running.
      SetStatusText("Snomed database build failed at " + files[n] + ": " + e.what());
      throw;
    }
    Log()->Log(3, "File processed", path);
  }
  SetStatusText("Finished building Snomed database");
}

void TSnomedLiteManager::ImportMessage(THL7MsgTranslator* translator) {
  std::lock_guard<std::recursive_mutex> held(dbLock_);
  OpenDatabase();
  snomedlite::ImportZSNMessage(database_, *translator);
}

void snomedlite::ImportZSNMessage(TSQLiteDatabase& database, THL7MsgTranslator& translator) {
  TSQLiteStatement text(database, "INSERT INTO \"CONCEPT_TEXT\" (\"Content\") VALUES (?);");
  TSQLiteStatement concepts(database,
                            "INSERT INTO \"CONCEPTS\" (\"CONCEPT_KEY\", \"CONCEPTID\", \"TOP_LEVEL_CONCEPT\", \"CTV3\", "
                           "\"SNOMEDID\", \"SEGMENT_STRING\") VALUES (?,?,?,?,?,?);");
  TSQLiteStatement ancestor(database, "INSERT INTO SM_ANCESTORS (LEAF_CONCEPT, PARENT_CONCEPT) VALUES(?,?)");
  database.BeginTransaction("DEFERRED");
  try {
    Ref<IHL7Message> raw = translator.GetMessageIntf();
    raw->SetClearSubItemsOnWrite(true);
    std::vector<std::string> parents;
    for (int32_t i = 0; i < translator.GetSegmentCount(); ++i) {
      if (!SameText(translator.GetSegmentName(i), "ZSN")) continue;
      Ref<IZSN> zsn = As<IZSN>(translator.GetSegment(i));
      if (!zsn) continue;
      std::string content;
      const int32_t descriptions = zsn->GetDescriptions_Count();
      for (int32_t d = 0; d < descriptions; ++d) content += (d ? ", " : "") + zsn->GetDescriptions(d);
      text.BindText(1, content);
      text.Step();
      text.Reset();
      const int64_t key = database.LastInsertRowId();

      const std::string conceptId = zsn->GetConceptID();
      int64_t id = 0;
      if (!TryStrToInt64(conceptId, id))
        throw EConvertError("'" + conceptId + "' is not a valid concept id (segment " + IntToStr(i) + ")");
      int64_t topLevel = 0;
      if (!TryStrToInt64(zsn->GetTop_Level_ID(), topLevel)) topLevel = 0;
      concepts.BindInt64(1, key);
      concepts.BindInt64(2, id);
      concepts.BindInt64(3, topLevel);
      const int32_t codes = zsn->GetAlternate_Codes_Count();
      // Repetition 1 carries the Read code, repetition 2 the legacy SNOMED id.
      const struct {
        int32_t repetition;
        const char* system;
        int32_t parameter;
      } alternates[] = {{0, "CTV3", 4}, {1, "SNOMED", 5}};
      for (const auto& a : alternates) {
        Ref<IHL7CE> code = a.repetition < codes ? zsn->GetAlternate_Codes(a.repetition) : Ref<IHL7CE>();
        if (code && code->GetNameOfCodingSystem() == a.system)
          concepts.BindText(a.parameter, code->GetIdentifier());
        else
          concepts.BindNull(a.parameter);
      }
      parents.clear();
      const int32_t ancestors = zsn->GetAncestors_Count();
      for (int32_t p = 0; p < ancestors; ++p) parents.push_back(zsn->GetAncestors(p));
      for (int32_t p = 0; p < ancestors; ++p) zsn->SetAncestors(p, "");
      concepts.BindText(6, raw->GetSegmentText(translator.MessageIndex(i)));
      concepts.Step();
      concepts.Reset();
      for (const std::string& parent : parents) {
        ancestor.BindText(1, conceptId);
        ancestor.BindText(2, parent);
        ancestor.Step();
        ancestor.Reset();
      }
    }
    database.Commit();
  } catch (...) {
    database.Rollback();
    throw;
  }
}

bool TSnomedLiteManager::IsAvailable(bool amtData) {
  std::lock_guard<std::mutex> held(checkLock_);
  const TDateTime now = Now();
  if (std::abs(static_cast<double>(now - lastCheck_)) * 24 * 60 < kCheckMemoMinutes) return lastCheckResult_;
  try {
    OpenDatabase();
    Ref<ISnomedLiteProcessor> processor;
    CreateProcessor(processor);
    processor->SimpleSearch(amtData ? "Australian Concept" : "IHD", "HL7", 0);
    lastCheckResult_ = processor->GetResultCount() > 0;
    lastCheck_ = now;
    return lastCheckResult_;
  } catch (const std::exception& e) {
    Log()->Log(2, "Error opening Snomed Database", ExceptionClassName(e) + ":" + e.what());
    return false;
  }
}

TSQLiteDatabase& TSnomedLiteManager::AcquireConnection(TPooledItem*& connection) {
  const auto [fileName, generation] = CurrentFile();
  TPooledItem* item = pool_.Acquire();
  try {
    TSQLiteDatabase& db = static_cast<TSQLiteDBConnection*>(item)->Database(fileName, generation);
    connection = item;
    return db;
  } catch (...) {
    pool_.Release(item);
    throw;
  }
}

void TSnomedLiteManager::ReleaseConnection(TPooledItem* connection) {
  if (connection) pool_.Release(connection);
}

void TSnomedLiteManager::CreateProcessor(Ref<ISnomedLiteProcessor>& processor) {
  OpenDatabase();
  processor = Ref<ISnomedLiteProcessor>(new TSnomedLiteProcessor(Ref<ISnomedLiteManager>(this)));
}

// ---- Searches --------------------------------------------------------------

TSnomedLiteProcessor::TSnomedLiteProcessor(Ref<ISnomedLiteManager> manager) : manager_(std::move(manager)) {}

const std::string& snomedlite::SimpleSearchSQL(bool withinTopLevel) {
  // Joined as TebSQLQuery joins them.
  auto joined = [](const TStringList& lines) {
    std::string text;
    for (int32_t i = 0; i < lines.Count(); ++i) text += (i ? "\n" : "") + lines[i];
    return text;
  };
  static const std::string kTexts[2] = {joined(SimpleSearchLines(false)), joined(SimpleSearchLines(true))};
  return kTexts[withinTopLevel ? 1 : 0];
}

// Each pooled connection keeps the search's statement prepared.
std::string TSnomedLiteProcessor::SimpleSearch(const std::string& text, const std::string& format,
                                               int64_t topLevelConcept) {
  resultCount_ = 0;
  const bool withinTopLevel = topLevelConcept != 0;
  std::vector<snomedlite::TFoundConcept> rows;
  const std::string query = snomedlite::FullTextQuery(text);
  if (!query.empty()) {
    TConnectionLease connection(*manager_);
    TSQLiteStatement& statement = connection.Database().Prepared(snomedlite::SimpleSearchSQL(withinTopLevel));
    TStatementReset reset(statement);
    statement.BindText(1, query);
    if (withinTopLevel) statement.BindInt64(2, topLevelConcept);
    for (bool eof = StepLogged(statement, kSearchCaption, SimpleSearchLines(withinTopLevel), nullptr); !eof;
         eof = !statement.Step())
      AddRow(rows, Trim(ColumnText(statement.Handle(), 3)), resultCount_);
  }
  return Answer(rows, text, format);
}

std::string TSnomedLiteProcessor::ChildOfSearch(const std::string& text, const std::string& parentCodes,
                                                const std::string& format) {
  resultCount_ = 0;
  const std::vector<int64_t> parents = snomedlite::ParseParentCodes(parentCodes);
  const std::string fullText = snomedlite::FullTextQuery(text);
  if (!text.empty() && fullText.empty()) {
    std::vector<snomedlite::TFoundConcept> none;
    return Answer(none, text, format);
  }
  TConnectionLease connection(*manager_);
  TebSQLQuery query(nullptr);
  query.SetDatabase(&connection.Database());
  TStringList& sql = query.GetSQL();
  std::string placeholders;
  for (size_t i = 0; i < parents.size(); ++i) placeholders += i ? ",?" : "?";
  sql.Add(kSelectLine);
  sql.Add("INNER JOIN SM_ANCESTORS ON");
  sql.Add("  SM_ANCESTORS.LEAF_CONCEPT = CONCEPTS.CONCEPTID");
  sql.Add("AND SM_ANCESTORS.PARENT_CONCEPT IN (" + placeholders + ")");
  sql.Add("WHERE CONCEPT_TEXT.RowID = CONCEPTS.CONCEPT_KEY");
  if (!fullText.empty()) sql.Add("AND CONCEPT_TEXT MATCH ?");
  sql.Add("ORDER BY Content ASC");
  Log()->LogStrings(3, "Snomed Childof", sql);
  query.Prepare();
  int32_t parameter = 0;
  for (int64_t parent : parents) query.ParamByIndex(parameter++).SetInt64(parent);
  if (!fullText.empty()) query.ParamByIndex(parameter).SetString(fullText);
  return RunSearch(query, text, format, resultCount_);
}

// ---- The process's manager -------------------------------------------------

namespace {

std::mutex gManagerLock;
Ref<ISnomedLiteManager> gManager;

}  // namespace

void GetSnomedLiteManager(Ref<ISnomedLiteManager>& manager) {
  std::lock_guard<std::mutex> held(gManagerLock);
  if (!gManager) gManager = Ref<ISnomedLiteManager>(new TSnomedLiteManager);
  manager = gManager;
}

void ReleaseSnomedLiteManager() {
  Ref<ISnomedLiteManager> old;
  std::lock_guard<std::mutex> held(gManagerLock);
  old = std::move(gManager);
}
