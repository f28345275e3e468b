/*
 * Keeps ini sections and keys in two SQLite tables and offers them through the ini file interface.
 * TSQLite3IniFileDb is one connection with its prepared statements, each run through a short-lived
 * TUse that binds, steps and resets. TSQLite3IniFileBase turns each ini call into a WithRead or
 * WithWrite, which the pooled variant runs on a leased connection, writes inside a transaction.
 * The memory variant loads everything once, answers reads from its copy and sends writes to the
 * database first. Triggers in the schema keep the tables in step, so deletes need only one
 * statement here.
 */
#include "framework/settings/sqliteini.h"

#include <sqlite3.h>

#include <cassert>
#include <cstdio>
#include <mutex>


namespace {

// Run at each open, so each statement must also be harmless on a database that already has its
// tables. Trigger sd removes the keys of a deleted section, and trigger k removes a section once
// its last key is deleted. The NoCase columns make section and key names match without regard to
// ASCII case, in lookups as well as in the unique constraints.
const char* const kOpenStatements[] = {
    "PRAGMA synchronous=off;",
    "PRAGMA legacy_file_format=off;",
    "CREATE TABLE IF NOT EXISTS Sections(SectionID INTEGER PRIMARY KEY,SectionName TEXT UNIQUE COLLATE NoCase);",
    "CREATE TABLE IF NOT EXISTS Keys(KeyID INTEGER PRIMARY KEY,SectionID INTEGER,KeyName TEXT COLLATE NoCase,"
    "KeyValue TEXT,UNIQUE(SectionID,KeyName));",
    "CREATE INDEX IF NOT EXISTS iKeySectionID ON Keys (SectionID);",
    "CREATE TRIGGER IF NOT EXISTS sd AFTER DELETE ON Sections BEGIN DELETE FROM Keys WHERE "
    "SectionID=old.SectionID;END;",
    "CREATE TRIGGER IF NOT EXISTS su AFTER UPDATE ON Sections BEGIN UPDATE Keys SET SectionID=new.SectionID WHERE "
    "SectionID=old.SectionID;END;",
    "CREATE TRIGGER IF NOT EXISTS k AFTER DELETE ON Keys WHEN NOT EXISTS (SELECT 0 FROM Keys WHERE "
    "SectionID=old.SectionID)BEGIN DELETE FROM Sections WHERE SectionID = OLD.SectionID;END;",
};

constexpr int kBusyTimeoutMs = 5000;

// In the order of TSQLite3IniFileDb::TQuery.
const char* const kQueries[] = {
    "DELETE FROM Keys WHERE SectionID=(SELECT SectionID FROM Sections WHERE SectionName=?)AND KeyName =?",
    "DELETE FROM Sections WHERE SectionName=?;",
    "INSERT INTO Sections(SectionName)VALUES(?);",
    "SELECT KeyValue FROM Keys NATURAL JOIN Sections WHERE SectionName=? AND KeyName=?;",
    "SELECT KeyName FROM Keys NATURAL JOIN Sections WHERE SectionName=?;",
    "SELECT SectionName FROM Sections;",
    "SELECT KeyName, KeyValue FROM Keys NATURAL JOIN Sections WHERE SectionName=?;",
    "SELECT KeyID FROM Keys WHERE SectionID=? AND KeyName=?;",
    "SELECT SectionID FROM Sections WHERE SectionName=?;",
    "INSERT INTO Keys(SectionID,KeyName,KeyValue)VALUES(?,?,?);",
    "UPDATE Keys SET KeyValue=? WHERE KeyID=?;",
};

// The exception keeps the full result code, extended bits included, beside the message.
[[noreturn]] void RaiseDbError(int resultCode, const char* text) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "SQLite3IniFileDb Error %d: ", resultCode);
  throw ESQLite3IniFileDb(buf + std::string(text ? text : ""), resultCode);
}

}  // namespace

// ---- TSQLite3IniFileDb -----------------------------------------------------

// One use of a prepared statement: binds in order, steps, reads columns, and
// resets the statement when it goes, whatever happened.
class TSQLite3IniFileDb::TUse {
 public:
  // The statement stays owned by the connection; a use only borrows it, so at most one use of the
  // same query may be alive at a time.
  TUse(const TSQLite3IniFileDb& owner, sqlite3_stmt* statement) : owner_(owner), statement_(statement) {}
  // A copy would reset the statement while the other was still stepping it. Use can still return
  // one by value, because C++17 builds it directly in the caller.
  TUse(const TUse&) = delete;
  // A select left unreset would keep its read lock, and a statement must be reset before it is
  // bound again. The result is ignored: it only repeats the error that Step has already raised.
  ~TUse() { sqlite3_reset(statement_); }

  TUse& Text(const std::string& text) {
    const std::u16string wide = WidenText(text);
    // The length is in bytes, so "abc" passes 6. SQLITE_TRANSIENT makes SQLite take its own copy,
    // as wide is gone when this returns. An empty text still has a non-null pointer and so is
    // bound as an empty string, not as NULL.
    owner_.Check(sqlite3_bind_text16(statement_, ++bound_, wide.data(),
                                     static_cast<int>(wide.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
    return *this;
  }
  TUse& Int(int64_t value) {
    owner_.Check(sqlite3_bind_int64(statement_, ++bound_, value));
    return *this;
  }
  // True while a row is there.
  bool Step() {
    const int rc = sqlite3_step(statement_);
    // Check lets both SQLITE_ROW and SQLITE_DONE through, so false means the end of the rows and
    // errors raise.
    owner_.Check(rc);
    return rc == SQLITE_ROW;
  }
  std::string ColumnText(int column) const {
    // The text must be asked for before its size, so that the size is that of the UTF-16 form;
    // halving the bytes gives the char16_t count.
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_, column));
    if (!text) return {};
    return NarrowText(std::u16string_view(text, static_cast<size_t>(sqlite3_column_bytes16(statement_, column)) / 2));
  }
  int32_t ColumnInt(int column) const { return sqlite3_column_int(statement_, column); }
  int64_t ColumnInt64(int column) const { return sqlite3_column_int64(statement_, column); }

 private:
  const TSQLite3IniFileDb& owner_;
  sqlite3_stmt* statement_;
  int bound_ = 0;
};

TSQLite3IniFileDb::TSQLite3IniFileDb(const std::string& fileName) {
  // The name's bytes go to the file system as they are.
  const int rc = sqlite3_open_v2(fileName.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  try {
    // Without a handle there is no connection to ask for a message, so the text comes from the
    // code alone.
    if (!db_) RaiseDbError(rc, sqlite3_errstr(rc));
    Check(rc);
    // Set before the statements too, so that opening while another
    // connection commits waits instead of failing.
    Check(sqlite3_busy_timeout(db_, kBusyTimeoutMs));
    for (const char* sql : kOpenStatements) Execute(sql);
    Check(sqlite3_busy_timeout(db_, kBusyTimeoutMs));
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the handle is closed here.
    // SQLite gives one even for most failed opens, and closing null does nothing.
    sqlite3_close_v2(db_);
    throw;
  }
}

TSQLite3IniFileDb::~TSQLite3IniFileDb() {
  // Slots of queries that were never used hold null, which finalize ignores.
  for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
  sqlite3_close_v2(db_);
}

void TSQLite3IniFileDb::Check(int resultCode) const {
  // The low byte is the primary code; extended codes add bits above it. 517, a form of
  // SQLITE_BUSY, gives 517 & 0xFF = 5 and raises.
  const int primary = resultCode & 0xFF;
  if (primary != SQLITE_OK && primary != SQLITE_ROW && primary != SQLITE_DONE)
    RaiseDbError(resultCode, sqlite3_errmsg(db_));
}

void TSQLite3IniFileDb::Execute(const char* sql) { Check(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr)); }

TSQLite3IniFileDb::TUse TSQLite3IniFileDb::Use(TQuery query) {
  // This proves only the count. The texts must also stand in the enum's order, since the query
  // number is the index.
  static_assert(std::size(kQueries) == qCount);
  // A reference to the slot, so the statement is prepared at its first use and kept until the
  // connection closes. If preparing fails the slot stays null and the next use tries again.
  sqlite3_stmt*& s = statements_[query];
  if (!s) Check(sqlite3_prepare_v2(db_, kQueries[query], -1, &s, nullptr));
  return TUse(*this, s);
}

void TSQLite3IniFileDb::BeginTransaction() {
  // "BEGIN TRANSACTION IMMEDIATE;" would begin a deferred transaction named
  // IMMEDIATE: two writers would then each read first and deadlock on the
  // write lock ("database is locked") instead of queueing for it.
  if (depth_ == 0) Execute("BEGIN IMMEDIATE TRANSACTION;");
  // Counted only after BEGIN succeeded, so a failed begin leaves the depth at 0. Nested calls just
  // raise the count and join the outer transaction.
  ++depth_;
}

void TSQLite3IniFileDb::Commit() {
  // Without an open level there is nothing to commit, as after a Rollback, which ends all levels
  // at once.
  if (depth_ == 0) return;
  // Only the outermost commit reaches the database. The depth is already 0 if COMMIT fails, which
  // is why Rollback asks SQLite and not the depth whether a transaction is open.
  if (--depth_ == 0) Execute("COMMIT TRANSACTION;");
}

void TSQLite3IniFileDb::Rollback() {
  // Called from catch blocks that rethrow, so the rollback's own result goes unchecked and cannot
  // replace the first error.
  depth_ = 0;
  // Some errors end the transaction themselves; a second rollback would fail.
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK TRANSACTION;", nullptr, nullptr, nullptr);
}

std::string TSQLite3IniFileDb::ReadString(const std::string& section, const std::string& key,
                                          const std::string& defaultValue) {
  TUse use = Use(qReadValue);
  use.Text(section).Text(key);
  return use.Step() ? use.ColumnText(0) : defaultValue;
}

int32_t TSQLite3IniFileDb::ReadInteger(const std::string& section, const std::string& key, int32_t defaultValue) {
  TUse use = Use(qReadValue);
  use.Text(section).Text(key);
  // The default stands in only for a missing key. SQLite converts stored text by its leading
  // digits: "12abc" gives 12 and "abc" gives 0.
  return use.Step() ? use.ColumnInt(0) : defaultValue;
}

void TSQLite3IniFileDb::ReadSection(const std::string& section, TStringList& strings) {
  // The names are appended to what strings already holds, and without an ORDER BY their order is
  // not promised.
  TUse use = Use(qSectionKeys);
  use.Text(section);
  while (use.Step()) strings.Add(use.ColumnText(0));
}

void TSQLite3IniFileDb::ReadSections(TStringList& strings) {
  TUse use = Use(qSections);
  while (use.Step()) strings.Add(use.ColumnText(0));
}

void TSQLite3IniFileDb::ReadSectionValues(const std::string& section, TStringList& strings) {
  TUse use = Use(qSectionValues);
  use.Text(section);
  while (use.Step()) strings.Add(use.ColumnText(0) + "=" + use.ColumnText(1));
}

// Finds or adds the section, then updates or inserts the key. That takes up to four statements,
// which are one unit only inside a transaction such as WithWrite or ImportFrom opens. The value is
// bound by a callback because its type varies and its place differs: third in the insert, first in
// the update.
template <class BindValue>
void TSQLite3IniFileDb::WriteValue(const std::string& section, const std::string& key, BindValue bindValue) {
  std::optional<int64_t> sectionId;
  {
    // The block ends the use, so the select is reset before the next statement writes.
    TUse use = Use(qSectionId);
    use.Text(section);
    if (use.Step()) sectionId = use.ColumnInt64(0);
  }
  if (!sectionId) {
    TUse use = Use(qAddSection);
    use.Text(section).Step();
    // SectionID is an INTEGER PRIMARY KEY and thus the rowid itself. The last rowid is kept per
    // connection, so inserts by others do not disturb it.
    sectionId = sqlite3_last_insert_rowid(db_);
  }
  std::optional<int64_t> keyId;
  {
    TUse use = Use(qKeyId);
    use.Int(*sectionId).Text(key);
    if (use.Step()) keyId = use.ColumnInt64(0);
  }
  if (!keyId) {
    TUse use = Use(qInsertKey);
    use.Int(*sectionId).Text(key);
    bindValue(use);
    use.Step();
  } else {
    TUse use = Use(qUpdateKey);
    // The value is the first parameter of the update and KeyID the second, so this order must
    // stay.
    bindValue(use);
    use.Int(*keyId).Step();
  }
}

void TSQLite3IniFileDb::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  WriteValue(section, key, [&](TUse& use) { use.Text(value); });
}

void TSQLite3IniFileDb::WriteInteger(const std::string& section, const std::string& key, int32_t value) {
  // KeyValue is a TEXT column, so SQLite stores the number as its digits and ReadString gives 42
  // back as "42".
  WriteValue(section, key, [&](TUse& use) { use.Int(value); });
}

// Trigger k removes the section as well when this was its last key. A key that is not there
// changes nothing and raises nothing.
void TSQLite3IniFileDb::DeleteKey(const std::string& section, const std::string& key) {
  TUse use = Use(qDeleteKey);
  use.Text(section).Text(key).Step();
}

void TSQLite3IniFileDb::EraseSection(const std::string& section) {
  // Only the section row is deleted here; trigger sd takes its keys along.
  TUse use = Use(qEraseSection);
  use.Text(section).Step();
}

// ---- TSQLite3IniFileBase ---------------------------------------------------

std::string TSQLite3IniFileBase::ReadString(const std::string& section, const std::string& ident,
                                            const std::string& defaultValue) {
  std::string value;
  // The callback has finished when WithRead returns, which is what makes capturing locals by
  // reference valid.
  WithRead([&](TSQLite3IniFileDb& db) { value = db.ReadString(section, ident, defaultValue); });
  return value;
}

void TSQLite3IniFileBase::WriteString(const std::string& section, const std::string& ident,
                                      const std::string& value) {
  WithWrite([&](TSQLite3IniFileDb& db) { db.WriteString(section, ident, value); });
}

int32_t TSQLite3IniFileBase::ReadInteger(const std::string& section, const std::string& ident, int32_t defaultValue) {
  int32_t value = defaultValue;
  WithRead([&](TSQLite3IniFileDb& db) { value = db.ReadInteger(section, ident, defaultValue); });
  return value;
}

void TSQLite3IniFileBase::WriteInteger(const std::string& section, const std::string& ident, int32_t value) {
  WithWrite([&](TSQLite3IniFileDb& db) { db.WriteInteger(section, ident, value); });
}

void TSQLite3IniFileBase::ReadSection(const std::string& section, TStringList& strings) {
  WithRead([&](TSQLite3IniFileDb& db) { db.ReadSection(section, strings); });
}

void TSQLite3IniFileBase::ReadSections(TStringList& strings) {
  WithRead([&](TSQLite3IniFileDb& db) { db.ReadSections(strings); });
}

void TSQLite3IniFileBase::ReadSectionValues(const std::string& section, TStringList& strings) {
  WithRead([&](TSQLite3IniFileDb& db) { db.ReadSectionValues(section, strings); });
}

void TSQLite3IniFileBase::EraseSection(const std::string& section) {
  WithWrite([&](TSQLite3IniFileDb& db) { db.EraseSection(section); });
}

void TSQLite3IniFileBase::DeleteKey(const std::string& section, const std::string& ident) {
  WithWrite([&](TSQLite3IniFileDb& db) { db.DeleteKey(section, ident); });
}

// ---- TSQLite3IniFile -------------------------------------------------------

TSQLite3IniFile::TSQLite3IniFile(const std::string& fileName) : TSQLite3IniFileBase(fileName), db_(fileName) {}

TSQLite3IniFile::~TSQLite3IniFile() = default;

void TSQLite3IniFile::ImportFrom(TCustomIniFile& ini) {
  TStringList sections;
  ini.ReadSections(sections);
  // One transaction around the whole import: either all sections arrive or, after an error, none.
  // It also spares a commit per key.
  db_.BeginTransaction();
  try {
    for (int32_t s = 0; s < sections.Count(); ++s) {
      TStringList keys;
      ini.ReadSection(sections[s], keys);
      // Sections without keys are not carried over, because a section row is made only when a key
      // is written.
      for (int32_t k = 0; k < keys.Count(); ++k)
        db_.WriteString(sections[s], keys[k], ini.ReadString(sections[s], keys[k], ""));
    }
    db_.Commit();
  } catch (...) {
    db_.Rollback();
    throw;
  }
}

// ---- TSQLite3ThreadsafeIniFile ---------------------------------------------

TSQLite3IniFileDb& TSQLiteIniPooledItem::Db(const std::string& fileName) {
  // The name matters only while the item has no connection yet; after that the open database is
  // returned whatever name is passed. If opening throws, db_ stays empty and the next lease tries
  // again.
  if (!db_) {
    db_ = std::make_unique<TSQLite3IniFileDb>(fileName);
    fileName_ = fileName;
  }
  return *db_;
}

TSQLite3ThreadsafeIniFile::TSQLite3ThreadsafeIniFile(const std::string& fileName, size_t poolSize, uint32_t waitMs)
    : TSQLite3IniFileBase(fileName), pool_(PooledItemClass<TSQLiteIniPooledItem>(), poolSize, waitMs) {
  // A file that cannot be opened fails here rather than at the first use.
  TPoolLease lease = pool_.Lease();
  // This also creates the file and its tables when they are missing, before other pool items open
  // it.
  lease.As<TSQLiteIniPooledItem>().Db(FileName());
}

TSQLite3ThreadsafeIniFile::~TSQLite3ThreadsafeIniFile() = default;

void TSQLite3ThreadsafeIniFile::WithRead(const TDbUse& use) {
  // Reads take no writeLock_ and open no explicit transaction, so they can run side by side on
  // different connections.
  TPoolLease lease = pool_.Lease();
  use(lease.As<TSQLiteIniPooledItem>().Db(FileName()));
}

void TSQLite3ThreadsafeIniFile::WithWrite(const TDbUse& use) {
  TPoolLease lease = pool_.Lease();
  TSQLite3IniFileDb& db = lease.As<TSQLiteIniPooledItem>().Db(FileName());
  // This file's writers queue here rather than in SQLite's busy wait, which
  // polls and lets a writer lose for longer than the busy time-out when
  // several threads write without pause ("database is locked"). Other
  // processes are still kept apart by SQLite's own lock.
  std::lock_guard guard(writeLock_);
  // The write lock is taken at the start, so the lookups in WriteValue cannot go stale before its
  // insert or update. The commit or rollback is over before guard unlocks, and guard goes before
  // the lease gives the connection back.
  db.BeginTransaction();
  try {
    use(db);
    db.Commit();
  } catch (...) {
    // This leaves the connection without an open transaction before it returns to the pool, where
    // the next lease may get it.
    db.Rollback();
    throw;
  }
}

// ---- TSQLite3MemIniFile ----------------------------------------------------

TSQLite3MemIniFile::TSQLite3MemIniFile(const std::string& databaseName)
    : TCustomIniFile(""), databaseName_(databaseName), db_(databaseName) {
  // The copy is filled only here, so later changes by other connections to the database are not
  // seen by this object.
  TStringList sections;
  db_.ReadSections(sections);
  // No text rules here: a value another connection stored (a line break,
  // "=" in a key) is held and read back as it is.
  for (int32_t s = 0; s < sections.Count(); ++s) {
    TStringList keys;
    db_.ReadSection(sections[s], keys);
    for (int32_t k = 0; k < keys.Count(); ++k) copy_.Write(sections[s], keys[k], db_.ReadString(sections[s], keys[k], ""));
  }
}

TSQLite3MemIniFile::~TSQLite3MemIniFile() = default;

std::string TSQLite3MemIniFile::ReadString(const std::string& section, const std::string& ident,
                                           const std::string& defaultValue) {
  // Reads go to the copy alone. A key holding an empty value is found and returned as empty; the
  // default is for absent keys.
  const std::string* value = copy_.Find(section, ident);
  return value ? *value : defaultValue;
}

void TSQLite3MemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  // Checked before either side changes. The database is then written first, so if that raises, the
  // copy still matches what is stored.
  CheckIniStorable(databaseName_, section, ident, value);
  db_.WriteString(section, ident, value);
  copy_.Write(section, ident, value);
}

void TSQLite3MemIniFile::WriteInteger(const std::string& section, const std::string& ident, int32_t value) {
  // An integer's digits cannot break the text rules, so only the names need checking and the value
  // is passed as empty.
  CheckIniStorable(databaseName_, section, ident, "");
  db_.WriteInteger(section, ident, value);
  // The copy holds text, so the number is kept in the same digits that the database would return
  // on loading.
  copy_.Write(section, ident, IntToStr(value));
}

void TSQLite3MemIniFile::ReadSection(const std::string& section, TStringList& strings) {
  copy_.ReadSection(section, strings);
}

void TSQLite3MemIniFile::ReadSections(TStringList& strings) { copy_.ReadSections(strings); }

void TSQLite3MemIniFile::ReadSectionValues(const std::string& section, TStringList& strings) {
  copy_.ReadSectionValues(section, strings);
}

void TSQLite3MemIniFile::EraseSection(const std::string& section) {
  // Database first here too: when the erase raises, the section stays readable from the copy.
  db_.EraseSection(section);
  copy_.EraseSection(section);
}

void TSQLite3MemIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  db_.DeleteKey(section, ident);
  copy_.DeleteKey(section, ident);
  // As the database does: a section goes with its last key.
  TStringList keys;
  // Trigger k does this in the database, but the copy has no triggers. Without this step
  // ReadSections would go on listing an empty section until the next load.
  copy_.ReadSection(section, keys);
  if (keys.Count() == 0) copy_.EraseSection(section);
}
