/*
 * Owns a SQLite connection and its statements, and turns SQLite's result codes into exceptions. A
 * statement is prepared on an open connection, bound, stepped until Step answers false, and reset
 * before it runs again. Preparing and stepping wait out another user's lock for a short while;
 * scripts run through Execute are not retried. The connection is opened without SQLite's own
 * mutex, so two threads must not use it or its statements at once.
 */
#include "terminology/local_db/sqlite.h"

#include <chrono>
#include <thread>

#include "framework/xml/xmlcodec.h"

namespace {

constexpr int kStepAttempts = 8;
constexpr std::chrono::milliseconds kStepPause{10};

bool IsBusy(int code) {
  // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT, 517, gives
  // 517 & 0xFF = 5, which is SQLITE_BUSY.
  const int primary = code & 0xFF;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace

void TSQLiteDatabase::Open(const std::string& fileName, bool create) {
  Close();
  sqlite3* db = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
  const int code = sqlite3_open_v2(fileName.c_str(), &db, flags, nullptr);
  if (code != SQLITE_OK) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close(db);
    throw ESQLiteError(message + " (" + fileName + ")", code);
  }
  sqlite3_extended_result_codes(db, 1);
  db_ = db;
  fileName_ = fileName;
  transactionDepth_ = 0;
}

TSQLiteDatabase::~TSQLiteDatabase() { Close(); }

void TSQLiteDatabase::Close() {
  // The kept statements are finalized while their connection still exists. A statement held
  // elsewhere may outlive this call: sqlite3_close_v2 frees the connection once the last one is
  // finalized.
  prepared_.clear();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  fileName_.clear();
  transactionDepth_ = 0;
}

sqlite3* TSQLiteDatabase::Handle() const {
  if (!db_) throw ESQLiteError("The database is not open", SQLITE_MISUSE);
  return db_;
}

void TSQLiteDatabase::Raise(int code) const {
  throw ESQLiteError(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), code);
}

void TSQLiteDatabase::Execute(const std::string& sql) {
  char* error = nullptr;
  const int code = sqlite3_exec(Handle(), sql.c_str(), nullptr, nullptr, &error);
  if (code != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errstr(code);
    sqlite3_free(error);
    throw ESQLiteError(message, code);
  }
}

TSQLiteStatement& TSQLiteDatabase::Prepared(const std::string& sql) {
  for (auto& [text, statement] : prepared_) {
    if (text != sql) continue;
    statement->Reset();
    sqlite3_clear_bindings(statement->Handle());
    return *statement;
  }
  auto statement = std::make_unique<TSQLiteStatement>(*this, sql);
  prepared_.emplace_back(sql, std::move(statement));
  // The vector may move its entries as it grows, but the statement itself stays put on the heap,
  // so references handed out earlier hold until Close.
  return *prepared_.back().second;
}

int64_t TSQLiteDatabase::LastInsertRowId() const { return sqlite3_last_insert_rowid(Handle()); }

void TSQLiteDatabase::RegisterFullText() {
  Handle();
  if (!sqlite3_compileoption_used("ENABLE_FTS3"))
    throw ESQLiteError("The SQLite library has no FTS3 full-text module", SQLITE_ERROR);
}

void TSQLiteDatabase::BeginTransaction(const std::string& mode) {
  if (transactionDepth_ == 0) Execute("BEGIN " + mode + " TRANSACTION;");
  ++transactionDepth_;
}

void TSQLiteDatabase::Commit() {
  if (transactionDepth_ == 0) return;
  if (transactionDepth_ == 1) Execute("COMMIT TRANSACTION;");
  // Lowered after COMMIT succeeds: a failed commit leaves the depth at 1, so the caller can commit
  // again or roll back.
  --transactionDepth_;
}

void TSQLiteDatabase::Rollback() {
  if (transactionDepth_ == 0) return;
  // Lowered before ROLLBACK runs, so the depth is 0 even if that raises, and the next
  // BeginTransaction sends a BEGIN. At depth 2 this just counts down to 1 and undoes nothing.
  if (--transactionDepth_ == 0) Execute("ROLLBACK TRANSACTION;");
}

TSQLiteStatement::TSQLiteStatement(TSQLiteDatabase& db, const std::string& sql) : db_(db) {
  // A connection's first preparation reads the schema and so meets a writer's
  // lock as a step does.
  for (int attempt = 1;; ++attempt) {
    const int code = sqlite3_prepare_v2(db.Handle(), sql.c_str(), static_cast<int>(sql.size()), &statement_, nullptr);
    if (code == SQLITE_OK) return;
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    if (!IsBusy(code) || attempt == kStepAttempts) db.Raise(code);
    std::this_thread::sleep_for(kStepPause);
  }
}

TSQLiteStatement::~TSQLiteStatement() { sqlite3_finalize(statement_); }

void TSQLiteStatement::Check(int code) {
  if (code != SQLITE_OK) db_.Raise(code);
}

bool TSQLiteStatement::Step() {
  for (int attempt = 1;; ++attempt) {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code == SQLITE_DONE) return false;
    if (!IsBusy(code) || attempt == kStepAttempts) {
      // The message is copied before the reset, a further call on the connection that could
      // replace it.
      const std::string message = sqlite3_errmsg(db_.Handle());
      sqlite3_reset(statement_);
      throw ESQLiteError(message, code);
    }
    sqlite3_reset(statement_);
    std::this_thread::sleep_for(kStepPause);
  }
}

void TSQLiteStatement::Reset() { sqlite3_reset(statement_); }

void TSQLiteStatement::BindText(int32_t index, const std::string& text) {
  const std::string utf8 = Latin1ToUtf8(text);
  // The length is that of the converted text: a Latin-1 é is one byte, in UTF-8 two.
  // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when this returns.
  Check(sqlite3_bind_text(statement_, index, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT));
}

void TSQLiteStatement::BindInt64(int32_t index, int64_t value) { Check(sqlite3_bind_int64(statement_, index, value)); }

void TSQLiteStatement::BindNull(int32_t index) { Check(sqlite3_bind_null(statement_, index)); }
