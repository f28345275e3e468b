#pragma once
// Ini files kept in an SQLite database (tables Sections and Keys): the
// database layer, a plain ini file over one connection (to create a database
// and import a classic ini file into it), a thread-safe ini file over a pool
// of connections, and an in-memory copy that writes through.
//
//   TSQLite3ThreadsafeIniFile global(dataDir + "/Global.db3");
//   global.WriteString("Net", "Port", "2575");       // its own transaction
//   global.ReadInteger("NET", "port", 0);            // 2575: names without case
//
// Every write is in the database at once; UpdateFile does nothing. Text is
// bound and read as UTF-16, converted at the system code page. Database
// errors raise ESQLite3IniFileDb "SQLite3IniFileDb Error <code>: <text>".
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/threads/pool.h"
#include "platform/inifiles.h"

struct sqlite3;
struct sqlite3_stmt;

class ESQLite3IniFileDb : public Exception {
 public:
  ESQLite3IniFileDb(std::string message, int resultCode) : Exception(std::move(message)), resultCode_(resultCode) {}
  int ResultCode() const { return resultCode_; }

 private:
  int resultCode_;
};

// One connection with its prepared statements. Not for two threads at once.
class TSQLite3IniFileDb {
 public:
  // Opens the file read-write, creating it and its tables when missing.
  explicit TSQLite3IniFileDb(const std::string& fileName);
  ~TSQLite3IniFileDb();
  TSQLite3IniFileDb(const TSQLite3IniFileDb&) = delete;
  TSQLite3IniFileDb& operator=(const TSQLite3IniFileDb&) = delete;

  // Nested brackets make one immediate transaction, committed by the outermost Commit.
  void BeginTransaction();
  void Commit();
  // Undoes the open transaction whatever its depth; never raises, so it can
  // run while another error is on its way.
  void Rollback();
  size_t TransactionDepth() const { return depth_; }

  // Default when absent; else the value as text (NULL as empty).
  std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue);
  // Default when absent; else the database's integer conversion (a leading
  // number, 0 for text without one).
  int32_t ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue);
  // Append in the order the database returns the rows.
  void ReadSection(const std::string& section, TStringList& strings);
  void ReadSections(TStringList& strings);
  void ReadSectionValues(const std::string& section, TStringList& strings);
  // The section is added when absent; the integer is bound as an integer.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int32_t value);
  // Deleting a section's last key deletes the section too.
  void DeleteKey(const std::string& section, const std::string& key);
  void EraseSection(const std::string& section);

 private:
  enum TQuery : size_t {
    qDeleteKey,
    qEraseSection,
    qAddSection,
    qReadValue,
    qSectionKeys,
    qSections,
    qSectionValues,
    qKeyId,
    qSectionId,
    qInsertKey,
    qUpdateKey,
    qCount
  };
  class TUse;

  // Only the fixed texts of this class run here; values are bound parameters.
  void Execute(const char* sql);
  void Check(int resultCode) const;
  TUse Use(TQuery query);
  template <class BindValue>
  void WriteValue(const std::string& section, const std::string& key, BindValue bindValue);

  sqlite3* db_ = nullptr;
  size_t depth_ = 0;
  std::array<sqlite3_stmt*, qCount> statements_{};
};

// An ini file whose every operation is one on a database connection: reads
// through WithRead, writes and deletes through WithWrite.
class TSQLite3IniFileBase : public TCustomIniFile {
 public:
  using TCustomIniFile::TCustomIniFile;

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  int32_t ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue) override;
  void WriteInteger(const std::string& section, const std::string& ident, int32_t value) override;
  void ReadSection(const std::string& section, TStringList& strings) override;
  void ReadSections(TStringList& strings) override;
  void ReadSectionValues(const std::string& section, TStringList& strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  void UpdateFile() override {}

 protected:
  using TDbUse = std::function<void(TSQLite3IniFileDb&)>;
  virtual void WithRead(const TDbUse& use) = 0;
  virtual void WithWrite(const TDbUse& use) = 0;
};

// The plain ini file over one connection; its file name is the database's.
class TSQLite3IniFile : public TSQLite3IniFileBase {
 public:
  explicit TSQLite3IniFile(const std::string& fileName);
  ~TSQLite3IniFile() override;

  // Copies every section and key of ini (values as text) in one
  // transaction; on an error nothing of it stays.
  void ImportFrom(TCustomIniFile& ini);

 protected:
  void WithRead(const TDbUse& use) override { use(db_); }
  void WithWrite(const TDbUse& use) override { use(db_); }

 private:
  TSQLite3IniFileDb db_;
};

// A pool item of the thread-safe ini file: its own connection, opened on first use.
class TSQLiteIniPooledItem : public TPooledItem {
 public:
  TSQLite3IniFileDb& Db(const std::string& fileName);
  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  std::unique_ptr<TSQLite3IniFileDb> db_;
};

// Safe for concurrent use: each operation borrows a connection from a pool
// (waiting up to waitMs for one) and gives it back. Writes and deletes run
// in their own immediate transaction, one at a time in this process, and are
// rolled back on an error.
class TSQLite3ThreadsafeIniFile : public TSQLite3IniFileBase {
 public:
  explicit TSQLite3ThreadsafeIniFile(const std::string& fileName, size_t poolSize = 10, uint32_t waitMs = 360000);
  ~TSQLite3ThreadsafeIniFile() override;

  // Connections held by callers right now.
  size_t ConnectionsInUse() const { return pool_.InUseCount(); }

 protected:
  void WithRead(const TDbUse& use) override;
  void WithWrite(const TDbUse& use) override;

 private:
  TSemaphoreQueue pool_;
  std::mutex writeLock_;
};

// The whole database copied into memory at creation: reads answer from the
// copy (so integers follow the in-memory ini rules: not a number gives
// Default), writes go to the database and then to the copy. Its own file
// name is empty; DatabaseName is the database's. One thread at a time.
// Writes refuse what ini text cannot hold (CheckIniStorable, naming the
// database) before anything is written, as the classic ini file did; the
// copy holds whatever the database holds, so any database opens.
class TSQLite3MemIniFile : public TCustomIniFile {
 public:
  explicit TSQLite3MemIniFile(const std::string& databaseName);
  ~TSQLite3MemIniFile() override;

  const std::string& DatabaseName() const { return databaseName_; }

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& defaultValue) override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  void WriteInteger(const std::string& section, const std::string& ident, int32_t value) override;
  void ReadSection(const std::string& section, TStringList& strings) override;
  void ReadSections(TStringList& strings) override;
  void ReadSectionValues(const std::string& section, TStringList& strings) override;
  void EraseSection(const std::string& section) override;
  void DeleteKey(const std::string& section, const std::string& ident) override;
  void UpdateFile() override {}

 private:
  std::string databaseName_;
  TSQLite3IniFileDb db_;
  TIniSectionMap copy_;
};
