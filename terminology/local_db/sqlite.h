#pragma once
// The thin SQLite layer under the local SNOMED database: a database
// connection (open or create a file, run scripts, pragmas, the last row id,
// nested transactions, the full-text module) and its statements. SQLite
// failures raise ESQLiteError with SQLite's own message.
//
//   TSQLiteDatabase db;
//   db.Open(fileName, /*create=*/true);
//   db.Execute("CREATE TABLE T (A INTEGER);");
//   TSQLiteStatement insert(db, "INSERT INTO T VALUES (?);");
//   insert.BindInt64(1, 42);
//   insert.Step();
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/exceptions.h"

class ESQLiteError : public Exception {
 public:
  ESQLiteError(const std::string& message, int code) : Exception(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

class TSQLiteStatement;

class TSQLiteDatabase {
 public:
  TSQLiteDatabase() = default;
  ~TSQLiteDatabase();
  TSQLiteDatabase(const TSQLiteDatabase&) = delete;
  TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

  // An existing file, or with create a new one when there is none.
  void Open(const std::string& fileName, bool create);
  void Close();
  bool IsOpen() const { return db_ != nullptr; }
  const std::string& FileName() const { return fileName_; }
  sqlite3* Handle() const;

  // Every statement of the text in turn.
  void Execute(const std::string& sql);
  // The statement of sql, prepared on first use and kept until Close:
  // reset, its parameters cleared. Reset it once its rows are read, so that
  // it holds no read transaction open.
  TSQLiteStatement& Prepared(const std::string& sql);
  void SetPragma(const std::string& name, const std::string& value) { Execute("PRAGMA " + name + "=" + value + ";"); }
  int64_t LastInsertRowId() const;
  // The FTS3 full-text tables: SQLite as installed carries the module; a
  // build without it is refused here, before any table needs it.
  void RegisterFullText();

  // Nested: only the outermost begin, commit and rollback reach SQLite.
  void BeginTransaction(const std::string& mode);
  void Commit();
  void Rollback();

  [[noreturn]] void Raise(int code) const;

 private:
  sqlite3* db_ = nullptr;
  std::string fileName_;
  int32_t transactionDepth_ = 0;
  std::vector<std::pair<std::string, std::unique_ptr<TSQLiteStatement>>> prepared_;
};

// A prepared statement; 1-based parameters, 0-based columns as SQLite counts them.
class TSQLiteStatement {
 public:
  // A busy or locked database is tried again as Step does.
  TSQLiteStatement(TSQLiteDatabase& db, const std::string& sql);
  ~TSQLiteStatement();
  TSQLiteStatement(const TSQLiteStatement&) = delete;
  TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;

  // True for a row, false when done. A busy or locked database is tried
  // again, at most 8 times in all, 10 ms apart.
  bool Step();
  void Reset();
  int32_t ParameterCount() const { return sqlite3_bind_parameter_count(statement_); }
  int32_t ColumnCount() const { return sqlite3_column_count(statement_); }
  // Internal text (single-byte) converted to UTF-8 on the way in.
  void BindText(int32_t index, const std::string& text);
  void BindInt64(int32_t index, int64_t value);
  void BindNull(int32_t index);
  sqlite3_stmt* Handle() const { return statement_; }

 private:
  void Check(int code);

  TSQLiteDatabase& db_;
  sqlite3_stmt* statement_ = nullptr;
};
