/*
 * Runs SQL over a SQLite connection with indexed parameters and fields, and times it. Prepare
 * compiles the lines and makes the parameters, Open steps to the first row and makes the fields,
 * and Next moves on; fields read the query's live statement, so they show whatever row it stands
 * on. OpenQueryLogged and StepLogged wrap the first step in a timer that reports slow or failed
 * statements to the log and hands very slow ones to a shared object that writes files. The clock
 * and that object are process-wide, each behind its own mutex.
 */
#include "terminology/local_db/sqlquery.h"

#include <chrono>
#include <filesystem>
#include <mutex>

#include "config/frameworkconfig.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/xml/xmlcodec.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7reg.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/typed/gen/header.h"
#include "hl7/typed/gen/tabular.h"
#include "hl7/processing/report_text/textutils.h"
#include "platform/sysutils.h"

namespace {

constexpr int64_t kLoggedMs = 2000;
constexpr int64_t kSavedMs = 4000;

std::mutex gClockLock;
TQueryClock gClock;

int64_t NowMs() {
  {
    std::lock_guard<std::mutex> held(gClockLock);
    // The clock is called with gClockLock held, so it must not call SetSQLQueryClock, which would
    // wait for the same mutex.
    if (gClock) return gClock();
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Ref<IebLog> Log() { return GetFramework()->GetLog(); }

}  // namespace

void SetSQLQueryClock(TQueryClock clock) {
  std::lock_guard<std::mutex> held(gClockLock);
  gClock = std::move(clock);
}

// ---- Fields and parameters ------------------------------------------------

std::string ColumnText(sqlite3_stmt* s, int32_t index) {
  switch (sqlite3_column_type(s, index)) {
    case SQLITE_INTEGER:
      return IntToStr(sqlite3_column_int64(s, index));
    case SQLITE_FLOAT:
      return FloatToGeneralText(sqlite3_column_double(s, index), 15, -4, '.');
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
      // The byte count is asked for after sqlite3_column_text, so it measures the UTF-8 form just
      // returned; with it, text holding zero bytes stays whole.
      return Utf8ToLatin1(std::string_view(text, static_cast<size_t>(sqlite3_column_bytes(s, index))));
    }
    default:
      return {};
  }
}

std::string TebField::AsString() const { return ColumnText(query_->Statement().Handle(), index_); }

std::string TebField::AsTrimmedString() const { return Trim(AsString()); }

bool TebField::IsNull() const { return sqlite3_column_type(query_->Statement().Handle(), index_) == SQLITE_NULL; }

// Indexes are 0-based here and 1-based in SQLite: ParamByIndex(0) binds parameter 1. A bound value
// survives a reset, so it holds for later opens until the query is unprepared.
void TebParam::SetString(const std::string& text) { query_->Statement().BindText(index_ + 1, text); }
void TebParam::SetInt64(int64_t value) { query_->Statement().BindInt64(index_ + 1, value); }
void TebParam::SetNull() { query_->Statement().BindNull(index_ + 1); }

// ---- TebSQLQuery -----------------------------------------------------------

TebSQLQuery::TebSQLQuery(TComponent* owner) : TComponent(owner) {}

TebSQLQuery::~TebSQLQuery() = default;

void TebSQLQuery::SetDatabase(TSQLiteDatabase* database) {
  if (database != database_) Unprepare();
  database_ = database;
}

bool TebSQLQuery::Prepared() {
  // Asking can change the state: once the lines differ from the compiled text, the query is
  // unprepared and references to its parameters and fields end.
  if (prepared_ && preparedText_ != sql_.Text()) Unprepare();
  return prepared_;
}

void TebSQLQuery::Unprepare() {
  prepared_ = false;
  executed_ = false;
  statement_.reset();
  params_.clear();
  fields_.clear();
}

void TebSQLQuery::Prepare() {
  if (!Prepared()) {
    statement_.reset();
    if (!database_) throw ESQLiteError("The query has no database", SQLITE_MISUSE);
    preparedText_ = sql_.Text();
    std::string text;
    for (int32_t i = 0; i < sql_.Count(); ++i) text += (i ? "\n" : "") + sql_[i];
    statement_ = std::make_unique<TSQLiteStatement>(*database_, text);
    params_.clear();
    for (int32_t i = 0; i < statement_->ParameterCount(); ++i) params_.emplace_back(this, i);
    prepared_ = true;
    executed_ = false;
  } else if (executed_ && statement_) {
    statement_->Reset();
    executed_ = false;
  }
}

bool TebSQLQuery::Open() {
  Prepare();
  executed_ = true;
  statement_->Reset();
  const int32_t columns = statement_->ColumnCount();
  // A field holds just the query and a column number, so the list is rebuilt only when the column
  // count changes, as on the first open after compiling, when it is empty.
  if (columns != FieldCount()) {
    fields_.clear();
    for (int32_t i = 0; i < columns; ++i) fields_.emplace_back(this, i);
  }
  eof_ = !statement_->Step();
  return eof_;
}

bool TebSQLQuery::Next() {
  // Call it while Eof is false: SQLite restarts a finished statement that is stepped again, which
  // would deliver the first row once more.
  eof_ = !Statement().Step();
  return eof_;
}

TSQLiteStatement& TebSQLQuery::Statement() {
  if (!statement_) throw ESQLiteError("The query is not prepared", SQLITE_MISUSE);
  return *statement_;
}

TebField& TebSQLQuery::FieldByIndex(int32_t index) {
  if (index < 0 || index >= FieldCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return fields_[static_cast<size_t>(index)];
}

TebParam& TebSQLQuery::ParamByIndex(int32_t index) {
  if (index < 0 || index >= ParamCount()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return params_[static_cast<size_t>(index)];
}

namespace {

// A failure to save the slow statement is logged: the query's own outcome
// (its rows, or its first error) stays what the caller sees.
void TimingStep(const TComponent* owner, const std::string& caption, const TStringList& sql, int64_t start) {
  try {
    const int64_t elapsed = NowMs() - start;
    // Both limits are exclusive: 2000 ms passes silently, 2001 ms is logged, and 4001 ms is logged
    // and saved as well.
    if (elapsed <= kLoggedMs) return;
    const std::string name = owner ? owner->ClassName() : "No Owner";
    Log()->LogStrings(1, " Execution Time(ms): " + IntToStr(NowMs() - start) + "->" + name + ":" + caption, sql);
    if (elapsed > kSavedMs) GetSQLPerformanceLog()->LogSlowSQL(caption, sql, elapsed, "");
  } catch (const std::exception& e) {
    Log()->LogException(&e, "TebSQLQuery.OpenQueryLogged: the SQL timing log");
  }
}

// Runs open timed; a failure is logged with the statement's lines and raised again.
template <class Open>
bool OpenTimed(const TComponent* owner, const std::string& caption, const TStringList& sql, Open open) {
  const int64_t start = NowMs();
  bool eof = true;
  try {
    eof = open();
  } catch (const std::exception& e) {
    Log()->LogException(&e, "TebSQLQuery.OpenQueryLogged");
    Log()->LogStrings(2, "SQLite SQL failed", sql);
    TimingStep(owner, caption, sql, start);
    throw;
  }
  TimingStep(owner, caption, sql, start);
  return eof;
}

}  // namespace

bool TebSQLQuery::OpenQueryLogged(const std::string& caption) {
  return OpenTimed(Owner(), caption, sql_, [this] {
    // Comes before the use of database_ because it raises when an unprepared query has no
    // database. A prepared query has one, since SetDatabase unprepares on a change.
    Prepare();
    database_->SetPragma("count_changes", "0");
    executed_ = true;
    return Open();
  });
}

bool StepLogged(TSQLiteStatement& statement, const std::string& caption, const TStringList& sql,
                const TComponent* owner) {
  return OpenTimed(owner, caption, sql, [&statement] { return !statement.Step(); });
}

// ---- The SQL timing log ----------------------------------------------------

TSQLPerformanceLog::TSQLPerformanceLog() {
  Ref<IFramework> framework = GetFramework();
  folder_ = framework->GetMainDir() + "LOG/SQL/";
  if (Ref<IHL7HD> site = GetHL7Registrar()->GetSiteHD()) {
    namespaceId_ = site->GetNameSpaceID();
    universalId_ = site->GetUniversalID();
    universalIdType_ = site->GetUniversalIDType();
  }
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  const std::string databasePath = framework->GetGlobalStorage()->ReadString("DATABASE", "PATH", "");
  const std::string configured = config->GetGeneralConfig()->GetSQLLog();
  // A configured folder replaces the default and gets a trailing slash if it lacks one, since the
  // file name is appended directly: "/var/sql" becomes "/var/sql/".
  if (!configured.empty()) folder_ = configured.back() == '/' || configured.back() == '\\' ? configured : configured + "/";
  std::filesystem::create_directories(folder_);
  const size_t colon = databasePath.find(':');
  // Split at the first colon: "host:main" gives server "host" and name "main". Without a colon the
  // whole text is the server and the name stays empty.
  databaseServer_ = databasePath.substr(0, colon);
  databaseName_ = colon == std::string::npos ? "" : databasePath.substr(colon + 1);
  filePrefix_ = config->GetServerParameters()->GetFilePrefix();
}

void TSQLPerformanceLog::LogSlowSQL(const std::string& caption, const TStringList& sql, int64_t elapsedMs,
                                    const std::string& extra) {
  THL7ComboBase message(nullptr);
  Ref<IMSH> msh = message.AddMSH();
  Ref<IHL7CM_MSH9> type = msh->GetMessage_Type();
  type->SetMessageType("SQL");
  type->SetTriggerEvent("X01");
  Ref<IRDT> row = message.AddRDT();
  const std::string columns[] = {"SLOW_SQL",
                                 NowToHL7DateTime(5, true),
                                 namespaceId_,
                                 universalId_,
                                 universalIdType_,
                                 IntToStr(elapsedMs),
                                 caption,
                                 sql.Text(),
                                 databaseServer_,
                                 databaseName_,
                                 extra};
  // The position in the array is the RDT column, 0 to 10, so an insertion in the middle shifts
  // what follows it in the saved record.
  for (int32_t c = 0; c < static_cast<int32_t>(std::size(columns)); ++c) row->SetColumn(c, columns[c]);
  message.SaveToFile(folder_ + filePrefix_ + "_" + NewGUIDText() + ".rdt");
}

// The :: picks the free function; without it the method would call itself without end.
void TSQLPerformanceLog::ResetSQLPerformanceLog() { ::ResetSQLPerformanceLog(); }

namespace {

std::mutex gLogLock;
Ref<ISQLPerformanceLog> gLog;

}  // namespace

Ref<ISQLPerformanceLog> GetSQLPerformanceLog() {
  std::lock_guard<std::mutex> held(gLogLock);
  // Made under the lock, so simultaneous first callers share one. If the constructor throws, for
  // instance because the folder cannot be made, gLog stays empty and the next call tries again.
  if (!gLog) gLog = Ref<ISQLPerformanceLog>(new TSQLPerformanceLog);
  return gLog;
}

void ResetSQLPerformanceLog() {
  // Declared before the lock guard and so destroyed after it: if this was the last reference, the
  // log is freed with gLogLock already released.
  Ref<ISQLPerformanceLog> old;
  std::lock_guard<std::mutex> held(gLogLock);
  old = std::move(gLog);
}
