#pragma once
// TebSQLQuery: a statement over a TSQLiteDatabase with its parameters and
// result fields, opened and stepped row by row. OpenQueryLogged times the
// statement: above 2000 ms the log gets its execution time, above 4000 ms
// the process's SQL timing log (GetSQLPerformanceLog) saves it as an HL7
// record file in "LOG/SQL/".
//
//   TebSQLQuery query(owner);
//   query.SetDatabase(&db);
//   query.GetSQL().Add("SELECT CONCEPTID FROM CONCEPTS WHERE CONCEPTID = ?");
//   query.Prepare();
//   query.ParamByIndex(0).SetInt64(22298006);
//   for (bool eof = query.OpenQueryLogged("Lookup"); !eof; eof = query.Next())
//     ids.push_back(query.FieldByIndex(0).AsString());
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "platform/classes.h"
#include "terminology/local_db/sqlite.h"

class TebSQLQuery;

// A result column of the current row.
class TebField {
 public:
  TebField(TebSQLQuery* query, int32_t index) : query_(query), index_(index) {}
  // An integer in decimal; a real in general format, 15 significant digits
  // and "." whatever the locale; text as stored; null and blobs empty.
  std::string AsString() const;
  // The same without leading and trailing blanks and control characters.
  std::string AsTrimmedString() const;
  bool IsNull() const;

 private:
  TebSQLQuery* query_;
  int32_t index_;
};

// A parameter of the prepared statement (0-based here).
class TebParam {
 public:
  TebParam(TebSQLQuery* query, int32_t index) : query_(query), index_(index) {}
  void SetString(const std::string& text);
  void SetInt64(int64_t value);
  void SetNull();

 private:
  TebSQLQuery* query_;
  int32_t index_;
  int32_t flag_ = 1;
};

class TebSQLQuery : public TComponent {
 public:
  explicit TebSQLQuery(TComponent* owner);
  ~TebSQLQuery() override;

  void SetDatabase(TSQLiteDatabase* database);
  TSQLiteDatabase* GetDatabase() const { return database_; }
  // The statement's lines; a change of them unprepares the query.
  TStringList& GetSQL() { return sql_; }

  // Prepares the lines (joined by line breaks) unless they are prepared;
  // after an open, resets the statement instead.
  void Prepare();
  // Prepares, starts the statement and steps once; answers Eof.
  bool Open();
  // The next row; answers Eof.
  bool Next();
  bool Eof() const { return eof_; }
  bool Prepared();
  void Unprepare();
  // Open, timed; a failure is logged ("SQLite SQL failed" with the lines) and raised again.
  bool OpenQueryLogged(const std::string& caption);

  int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
  TebField& FieldByIndex(int32_t index);
  int32_t ParamCount() const { return static_cast<int32_t>(params_.size()); }
  TebParam& ParamByIndex(int32_t index);

  TSQLiteStatement& Statement();

 private:
  TSQLiteDatabase* database_ = nullptr;
  TStringList sql_;
  std::string preparedText_;
  bool eof_ = true;
  bool prepared_ = false;
  bool executed_ = false;
  std::unique_ptr<TSQLiteStatement> statement_;
  std::vector<TebParam> params_;
  std::vector<TebField> fields_;
};

// A column of the statement's current row as TebField::AsString reads it.
std::string ColumnText(sqlite3_stmt* statement, int32_t index);
// The first step of a prepared statement, timed and logged as
// OpenQueryLogged times and logs a query (sql its lines, owner the caller
// the slow-statement line names); answers Eof.
bool StepLogged(TSQLiteStatement& statement, const std::string& caption, const TStringList& sql,
                const TComponent* owner);

// Milliseconds of a steady clock; tests set their own (nullptr: the system's).
using TQueryClock = std::function<int64_t()>;
void SetSQLQueryClock(TQueryClock clock);

struct ISQLPerformanceLog : IInterface {
  static constexpr TGUID IID = MakeGUID("{E4EB70EF-6715-44F1-B193-F14F9AEAA5D8}");
  using Parent = IInterface;
  // Saves one "SQL^X01" message with the statement's RDT row.
  virtual void LogSlowSQL(const std::string& caption, const TStringList& sql, int64_t elapsedMs,
                          const std::string& extra) = 0;
  virtual void ResetSQLPerformanceLog() = 0;
};

class TSQLPerformanceLog : public Implements<TebInterfacedObject, ISQLPerformanceLog> {
 public:
  // Reads the site, the folder (GENERAL/SQL_LOG, else <data dir>LOG/SQL/,
  // made when missing), DATABASE/PATH and SERVER/FILE_PREFIX.
  TSQLPerformanceLog();

  void LogSlowSQL(const std::string& caption, const TStringList& sql, int64_t elapsedMs,
                  const std::string& extra) override;
  void ResetSQLPerformanceLog() override;

  const std::string& Folder() const { return folder_; }
  const std::string& DatabaseServer() const { return databaseServer_; }
  const std::string& DatabaseName() const { return databaseName_; }

 private:
  std::string universalIdType_;
  std::string namespaceId_;
  std::string folder_;
  std::string universalId_;
  std::string databaseServer_;
  std::string databaseName_;
  std::string filePrefix_;
};

// The process's timing log, made on first use.
Ref<ISQLPerformanceLog> GetSQLPerformanceLog();
// The next GetSQLPerformanceLog makes a new one, reading the settings again.
void ResetSQLPerformanceLog();
