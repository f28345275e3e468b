/*
 * Tests ini files kept in an SQLite database. One parameterized suite puts three variants through
 * the same calls, and further suites cover transactions, import, the in-memory copy and the
 * connection pool. Many tests write through the ini object and then query the file through
 * SecondConnection, which sees only what was committed. That second connection also stages the
 * trouble: triggers that abort a write, or an open transaction that holds the write lock. Where
 * the variants read differently, Variant::inMemory picks the expected result.
 */
#include "framework/settings/sqliteini.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/settings/tests/sqlitefixture.h"

namespace {

using namespace std::chrono_literals;

struct Variant {
  const char* name;
  // Returns the base class, so the shared tests can use only what the variants have in common. The
  // database is opened in the constructor, so a failure to open comes out of this call.
  std::function<std::unique_ptr<TCustomIniFile>(const std::string&)> open;
  bool inMemory;  // reads follow the in-memory ini rules
};

const Variant kVariants[] = {
    {"Plain", [](const std::string& f) { return std::make_unique<TSQLite3IniFile>(f); }, false},
    {"Threadsafe", [](const std::string& f) { return std::make_unique<TSQLite3ThreadsafeIniFile>(f); }, false},
    {"Memory", [](const std::string& f) { return std::make_unique<TSQLite3MemIniFile>(f); }, true},
};

// GoogleTest finds this by argument-dependent lookup and prints the variant's name instead of the
// bytes of the struct.
void PrintTo(const Variant& v, std::ostream* os) { *os << v.name; }

// The two overloads bring an ini listing and the rows of a query to one comma-separated form, so
// that they can be compared directly.
std::string Joined(const TStringList& list) { return list.CommaText(); }

std::string Joined(const std::vector<std::string>& rows) {
  std::string s;
  // The comma depends on the text so far, not on the index: no rows give "", and an empty first
  // row leaves no comma behind.
  for (const auto& r : rows) s += (s.empty() ? "" : ",") + r;
  return s;
}

// Returns a copy of the exception so that the caller can check its message and code. If f raises
// nothing, the failure is recorded and a blank E lets the test run on; an exception of another
// type passes through to GoogleTest. E needs a constructor taking a text and a number.
template <class E, class F>
E Raised(F f) {
  try {
    f();
  } catch (const E& e) {
    return e;
  }
  ADD_FAILURE() << "nothing raised";
  return E("", 0);
}

}  // namespace

class SQLiteIniVariants : public TempFolder, public ::testing::WithParamInterface<Variant> {
 protected:
  // The base class must run first, because Path needs the folder it makes.
  void SetUp() override {
    TempFolder::SetUp();
    file_ = Path("Global.db3");
    ini_ = GetParam().open(file_);
  }
  void TearDown() override {
    // Closes the database before its folder is removed.
    ini_.reset();
    TempFolder::TearDown();
  }
  // Opens the file again, so the in-memory copy reloads what the database holds.
  void Reopen() {
    // Without this reset the new object would be opened while the old one still had the file open,
    // because the assignment below evaluates its right side first.
    ini_.reset();
    ini_ = GetParam().open(file_);
  }

  std::string file_;
  std::unique_ptr<TCustomIniFile> ini_;
};

// The last argument names each test after its variant, as in ".../Plain", instead of by index.
INSTANTIATE_TEST_SUITE_P(, SQLiteIniVariants, ::testing::ValuesIn(kVariants),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SQLiteIniVariants, NamesCompareWithoutCaseAndValuesAreStoredAsTheyAre) {
  TCustomIniFile& ini = *ini_;
  ini.WriteString("Net", "Port", "2575");
  ini.WriteString("net", "PORT", "2576");  // the same key
  EXPECT_EQ(ini.ReadString("NET", "port", "-"), "2576");
  EXPECT_EQ(ini.ReadString("Net", "Host", "-"), "-");
  EXPECT_EQ(ini.ReadString("Other", "Port", "-"), "-");

  // Text reaches the database as bound UTF-16 in the system code page.
  const struct {
    const char* key;
    std::string value;
    // The single byte FC must come out as the two bytes C3 BC. The row with the SQL text shows
    // that values are bound and not pasted into the statement.
    const char* stored;  // as UTF-8, read by the second connection
  } values[] = {
      {"Latin1", "Z\xFCrich", "Z\xC3\xBCrich"},
      {"Quote", "x'); DROP TABLE Keys;--", "x'); DROP TABLE Keys;--"},
      {"Empty", "", ""},
      {"Equals", "a=b", "a=b"},
  };
  for (const auto& v : values) ini.WriteString("Text", v.key, v.value);
  SecondConnection other(file_);
  // The second write changed the value but kept the key's first spelling: one row, "Port" and not
  // "PORT".
  EXPECT_EQ(Joined(other.Rows("SELECT KeyName||'='||KeyValue FROM Keys NATURAL JOIN Sections WHERE "
                              "SectionName='Net'")),
            "Port=2576");
  for (const auto& v : values) {
    // The empty value must be stored as empty text; Rows would show a NULL as "NULL".
    EXPECT_EQ(other.Rows("SELECT KeyValue FROM Keys WHERE KeyName='" + std::string(v.key) + "'"),
              std::vector<std::string>{v.stored})
        << v.key;
  }
  // This destroys the object that the reference ini names, so from here on only ini_ may be used.
  Reopen();
  for (const auto& v : values) EXPECT_EQ(ini_->ReadString("TEXT", v.key, "-"), v.value) << v.key;
  EXPECT_TRUE(ini_->ValueExists("text", "EMPTY"));
  EXPECT_TRUE(ini_->SectionExists("TEXT"));
  EXPECT_FALSE(ini_->SectionExists("Missing"));
}

TEST_P(SQLiteIniVariants, DeletesAndErasesThroughTheTriggers) {
  TCustomIniFile& ini = *ini_;
  ini.WriteString("Only", "k", "1");
  ini.WriteString("Two", "a", "1");
  ini.WriteString("Two", "b", "2");
  ini.WriteString("Gone", "a", "1");
  ini.WriteString("Gone", "b", "2");

  ini.DeleteKey("ONLY", "K");  // the last key: the section goes too
  ini.DeleteKey("two", "A");
  // Deleting a missing key, like erasing a missing section below, raises nothing and changes
  // nothing.
  ini.DeleteKey("two", "missing");
  ini.EraseSection("GONE");  // with its keys
  ini.EraseSection("Missing");

  TStringList sections, keys;
  ini.ReadSections(sections);
  ini.ReadSection("Two", keys);
  // Asked of the ini object first and of the database afterwards, so the in-memory copy has to
  // drop the emptied section just as the database does.
  EXPECT_EQ(Joined(sections), "Two");
  EXPECT_EQ(Joined(keys), "b");
  EXPECT_FALSE(ini.ValueExists("Two", "a"));
  SecondConnection other(file_);
  EXPECT_EQ(Joined(other.Rows("SELECT SectionName FROM Sections")), "Two");
  EXPECT_EQ(Joined(other.Rows("SELECT KeyName FROM Keys")), "b");
}

TEST_P(SQLiteIniVariants, ListsInTheDatabasesOrder) {
  TCustomIniFile& ini = *ini_;
  // Neither the sections nor the keys are written in sorted order, so any sorting by the ini
  // object would show. Each value is section plus key, such as "Bravox".
  for (const char* section : {"Charlie", "alpha", "Bravo"})
    for (const char* key : {"z", "x", "y"}) ini.WriteString(section, key, std::string(section) + key);
  Reopen();
  SecondConnection other(file_);
  TStringList sections, keys, values;
  ini_->ReadSections(sections);
  ini_->ReadSection("ALPHA", keys);
  ini_->ReadSectionValues("bravo", values);
  EXPECT_EQ(Joined(sections), Joined(other.Rows("SELECT SectionName FROM Sections;")));
  EXPECT_EQ(Joined(sections), "Charlie,alpha,Bravo");
  // No sorting of its own: what the same queries give another connection.
  EXPECT_EQ(Joined(keys),
            Joined(other.Rows("SELECT KeyName FROM Keys NATURAL JOIN Sections WHERE SectionName='alpha';")));
  // The in-memory copy was filled key by key, so its values follow the key order.
  std::string expected = Joined(other.Rows(
      GetParam().inMemory ? "SELECT KeyName, 'Bravo'||KeyName FROM Keys NATURAL JOIN Sections WHERE SectionName='Bravo';"
                          : "SELECT KeyName, KeyValue FROM Keys NATURAL JOIN Sections WHERE SectionName='Bravo';"));
  // Rows joins columns with "|", so "x|Bravox" becomes "x=Bravox", the form ReadSectionValues
  // gives. For the in-memory variant the query builds the value from KeyName and never reads
  // KeyValue, since asking for that column may change the order in which SQLite returns the rows.
  std::replace(expected.begin(), expected.end(), '|', '=');
  EXPECT_EQ(Joined(values), expected);
  EXPECT_EQ(keys.Count(), 3);
  // Lists are appended to, not replaced.
  ini_->ReadSection("Charlie", keys);
  EXPECT_EQ(keys.Count(), 6);
}

TEST_P(SQLiteIniVariants, IntegersReadByTheVariantsRules) {
  TCustomIniFile& ini = *ini_;
  ini.WriteInteger("N", "int", -7);
  ini.WriteString("N", "7x", "7x");
  ini.WriteString("N", "x7", "x7");
  ini.WriteString("N", "empty", "");
  ini.WriteBool("N", "on", true);
  // Replaces the -7 above, so a later -1 can only be the default.
  ini.WriteInteger("N", "int", 2147483647);  // overwrites by key
  Reopen();
  const bool mem = GetParam().inMemory;
  struct Case {
    const char* key;
    // What ReadInteger gives with a default of -1, by the database's rule and by the in-memory
    // rule.
    int32_t database, memory;
  } cases[] = {
      {"int", 2147483647, 2147483647},
      {"7x", 7, -1},  // the database's leading number; the in-memory rule gives Default
      {"x7", 0, -1},
      {"empty", 0, -1},
      {"on", 1, 1},
      {"missing", -1, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ini_->ReadInteger("n", c.key, -1), mem ? c.memory : c.database) << c.key;
  EXPECT_EQ(ini_->ReadString("N", "int", ""), "2147483647");
  EXPECT_TRUE(ini_->ReadBool("N", "on", false));
  // "x7" reads as 0, hence false, from the database; in memory it is no number, so the default
  // true comes back. The expected value therefore equals mem.
  EXPECT_EQ(ini_->ReadBool("N", "x7", true), mem);  // 0 from the database, Default in memory
  SecondConnection other(file_);
  // Sorted by name, "int" comes before "on", whose true was stored as "1".
  EXPECT_EQ(Joined(other.Rows("SELECT KeyValue FROM Keys WHERE KeyName IN ('int','on') ORDER BY KeyName")),
            "2147483647,1");
}

TEST_P(SQLiteIniVariants, WritesAreCommittedAtOnce) {
  ini_->WriteString("S", "k", "v");
  ini_->WriteFloat("S", "f", 2.5);
  {
    SecondConnection other(file_);
    // Read before UpdateFile is called, so each write must have committed by itself.
    EXPECT_EQ(Joined(other.Rows("SELECT KeyValue FROM Keys ORDER BY KeyID")), "v,2.5");
  }
  ini_->UpdateFile();  // nothing left to write
  EXPECT_EQ(ini_->ReadFloat("S", "f", 0), 2.5);
}

TEST_P(SQLiteIniVariants, OpenFailsInTheConstructor) {
  // SQLite can create a missing file but not the folders above it, so the open fails with code 14,
  // SQLITE_CANTOPEN.
  const auto e = Raised<ESQLite3IniFileDb>([&] { GetParam().open(Path("missing/folder/x.db3")); });
  EXPECT_EQ(e.Message(), "SQLite3IniFileDb Error 14: unable to open database file");
  EXPECT_EQ(e.ResultCode(), SQLITE_CANTOPEN);
}

using SQLiteIniFileDb = TempFolder;

TEST_F(SQLiteIniFileDb, OpenMakesTheTablesAndTriggers) {
  { TSQLite3IniFileDb db(Path("new.db3")); }
  SecondConnection other(Path("new.db3"));
  // The filter leaves out SQLite's own entries. Names sort by byte, capitals first, so the tables
  // come ahead of the index and the triggers.
  EXPECT_EQ(Joined(other.Rows("SELECT type||':'||name FROM sqlite_master WHERE name NOT LIKE 'sqlite_%' ORDER BY name")),
            "table:Keys,table:Sections,index:iKeySectionID,trigger:k,trigger:sd,trigger:su");
  // Opening again keeps what is there.
  { TSQLite3IniFileDb(Path("new.db3")).WriteString("A", "b", "c"); }
  TSQLite3IniFileDb again(Path("new.db3"));
  EXPECT_EQ(again.ReadString("a", "B", ""), "c");
}

TEST_F(SQLiteIniFileDb, NestedTransactionsCommitWithTheOutermost) {
  TSQLite3IniFileDb db(Path("t.db3"));
  SecondConnection other(Path("t.db3"));
  db.BeginTransaction();
  db.BeginTransaction();
  db.WriteString("S", "a", "1");
  db.Commit();
  // The inner Commit only takes the depth from 2 to 1; the other connection must still see nothing
  // until the outer one.
  EXPECT_EQ(db.TransactionDepth(), 1u);
  EXPECT_TRUE(other.Rows("SELECT KeyName FROM Keys").empty());
  db.Commit();
  EXPECT_EQ(Joined(other.Rows("SELECT KeyName FROM Keys")), "a");
  db.Commit();  // an extra one does nothing
  EXPECT_EQ(db.TransactionDepth(), 0u);

  db.BeginTransaction();
  db.BeginTransaction();
  db.WriteString("S", "b", "2");
  // Unlike Commit, a single Rollback ends every level: the depth goes from 2 straight to 0.
  db.Rollback();  // whatever the depth
  EXPECT_EQ(db.TransactionDepth(), 0u);
  db.Rollback();  // nothing open: no error
  EXPECT_EQ(db.ReadString("S", "b", "-"), "-");
}

TEST_F(SQLiteIniFileDb, ImportCopiesAnIniFileInOneTransaction) {
  TMemIniFile source("");
  source.WriteString("Net", "Port", "2575");
  source.WriteString("Net", "Host", "h");
  source.WriteString("Log", "Level", "3");
  {
    TSQLite3IniFile ini(Path("import.db3"));
    ini.ImportFrom(source);
    EXPECT_EQ(ini.FileName(), Path("import.db3"));
  }
  SecondConnection other(Path("import.db3"));
  // KeyID order shows that sections and keys were copied in the order of the source.
  EXPECT_EQ(Joined(other.Rows("SELECT SectionName||'/'||KeyName||'='||KeyValue FROM Keys NATURAL JOIN Sections "
                              "ORDER BY KeyID")),
            "Net/Port=2575,Net/Host=h,Log/Level=3");

  // A failure part way leaves nothing of the import behind.
  other.FailOnKey("Level");
  source.WriteString("New", "a", "1");
  // Port comes before Level in the import order checked above, so 9999 has already been written
  // when Level fails. Reading 2575 afterwards therefore shows that the work was undone, not merely
  // that it was never reached.
  source.WriteString("Net", "Port", "9999");
  TSQLite3IniFile ini(Path("import.db3"));
  const auto e = Raised<ESQLite3IniFileDb>([&] { ini.ImportFrom(source); });
  EXPECT_EQ(e.Message(), "SQLite3IniFileDb Error 19: injected");
  EXPECT_EQ(ini.ReadString("Net", "Port", ""), "2575");
  EXPECT_FALSE(ini.SectionExists("New"));
  ini.WriteString("New", "b", "2");  // the connection is usable afterwards
  // Had the failed import left its "a" behind, it would be listed here beside "b".
  EXPECT_EQ(Joined(other.Rows("SELECT KeyName FROM Keys NATURAL JOIN Sections WHERE SectionName='New'")), "b");
}

TEST_F(SQLiteIniFileDb, MemoryVariantKeepsOnlyTheDatabaseName) {
  { TSQLite3IniFile(Path("m.db3")).WriteString("S", "k", "v"); }
  TSQLite3MemIniFile ini(Path("m.db3"));
  EXPECT_EQ(ini.FileName(), "");
  // Code that needs the path of this variant has to ask DatabaseName; TSQLite3IniFile gives it
  // through FileName.
  EXPECT_EQ(ini.DatabaseName(), Path("m.db3"));
  EXPECT_EQ(ini.ReadString("s", "K", ""), "v");
  // A write the database refuses does not reach the copy either.
  SecondConnection(Path("m.db3")).FailOnKey("bad");
  // The database is written first and the copy only after it has accepted the value, so the two
  // cannot drift apart on a failure.
  EXPECT_THROW(ini.WriteString("S", "bad", "1"), ESQLite3IniFileDb);
  EXPECT_FALSE(ini.ValueExists("S", "bad"));
}

// What ini text cannot hold is refused before the database sees it, with
// the ini file's exception naming the database; the storage opens again.
TEST_F(SQLiteIniFileDb, MemoryVariantRefusesWhatIniTextCannotHoldBeforeWriting) {
  const std::string file = Path("user.db3");
  const struct {
    const char* what;
    // fault is the part of the message that names the problem. A line break inside a name is
    // expected there as a backslash and an "n".
    std::string section, key, value, fault;
  } rows[] = {
      {"CR LF in a value", "NOTES", "TEXT", "line one\r\nline two", "the value of key \"TEXT\" holds a line break"},
      {"LF in a section", "NO\nTES", "TEXT", "v", "the section name \"NO\\nTES\" holds a line break"},
      {"\"=\" in a key", "NOTES", "a=b", "v", "the key \"a=b\" holds \"=\""},
  };
  // The rows share one database file, which works because each of them must leave it without keys.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    {
      TSQLite3MemIniFile ini(file);
      try {
        ini.WriteString(r.section, r.key, r.value);
        ADD_FAILURE() << "nothing raised";
      } catch (const EIniFileException& e) {
        EXPECT_NE(e.Message().find("ini file \"" + file + "\""), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(r.fault), std::string::npos) << e.Message();
      }
      // The check covers the other write methods too, and a line break in the key as well as in
      // the section or the value.
      EXPECT_THROW(ini.WriteInteger(r.section, "a\nb", 1), EIniFileException);
      EXPECT_EQ(Joined(SecondConnection(file).Rows("SELECT KeyName FROM Keys")), "") << "nothing was written";
    }
    TSQLite3MemIniFile again(file);  // opens as before
    EXPECT_FALSE(again.SectionExists(r.section));
  }
}

// Whatever another connection stored (the database holds any text) opens
// and reads back as it is.
TEST_F(SQLiteIniFileDb, MemoryVariantOpensOverAnyStoredValue) {
  {
    // The plain variant has no ini text to keep to, so it stores what the in-memory one would
    // refuse to write.
    TSQLite3IniFile direct(Path("user.db3"));
    direct.WriteString("NOTES", "TEXT", "first\nsecond");
    direct.WriteString("KEYS", "a=b", "1");
    direct.WriteString("KEYS", "[c", "2");
  }
  TSQLite3MemIniFile ini(Path("user.db3"));
  EXPECT_EQ(ini.ReadString("notes", "text", ""), "first\nsecond");
  EXPECT_EQ(ini.ReadString("KEYS", "A=B", ""), "1");
  EXPECT_EQ(ini.ReadInteger("KEYS", "[c", 0), 2);
  // Deleting accepts a key that WriteString would refuse, so such entries can still be removed.
  ini.DeleteKey("KEYS", "a=b");  // the copy follows the database
  EXPECT_EQ(ini.ReadString("KEYS", "a=b", "-"), "-");
  EXPECT_EQ(TSQLite3IniFile(Path("user.db3")).ReadString("KEYS", "a=b", "-"), "-");
}

using ThreadsafeIniFile = TempFolder;

TEST_F(ThreadsafeIniFile, FailedWriteIsRolledBackAndTheConnectionStaysUsable) {
  TSQLite3ThreadsafeIniFile ini(Path("g.db3"), 1, 1000);  // one connection: the next write reuses it
  SecondConnection other(Path("g.db3"));
  other.FailOnKey("Boom");
  const auto e = Raised<ESQLite3IniFileDb>([&] { ini.WriteString("New", "Boom", "1"); });
  EXPECT_EQ(e.Message(), "SQLite3IniFileDb Error 19: injected");
  // A write to a new section touches both tables, so the section's row has to go along with the
  // key's.
  EXPECT_TRUE(other.Rows("SELECT SectionName FROM Sections WHERE SectionName='New'").empty());
  // The failed write must give its connection back; in a pool of one, the next write would
  // otherwise find none free.
  EXPECT_EQ(ini.ConnectionsInUse(), 0u);

  ini.WriteString("New", "ok", "1");
  ini.WriteInteger("New", "n", 5);
  EXPECT_EQ(Joined(other.Rows("SELECT KeyName||'='||KeyValue FROM Keys NATURAL JOIN Sections WHERE "
                              "SectionName='New'")),
            "ok=1,n=5");
}

TEST_F(ThreadsafeIniFile, ConcurrentWritersAllSucceed) {
  TSQLite3ThreadsafeIniFile ini(Path("g.db3"));
  // Eight writers without pause: none may lose its turn for longer than the busy time-out.
  std::vector<std::thread> writers;
  for (const char* section : {"A", "B", "C", "D", "E", "F", "G", "H"})
    writers.emplace_back([&ini, section] {
      // Each section gets k0 to k199 with the values 0 to 199: 200 rows whose sum is 199 * 200 / 2
      // = 19900, as expected below. A lost write would change both figures.
      for (int i = 0; i < 200; ++i) ini.WriteInteger(section, "k" + std::to_string(i), i);
    });
  for (auto& w : writers) w.join();
  SecondConnection other(Path("g.db3"));
  EXPECT_EQ(Joined(other.Rows("SELECT SectionName||':'||COUNT(*)||':'||SUM(KeyValue) FROM Keys NATURAL JOIN "
                              "Sections GROUP BY SectionName ORDER BY SectionName")),
            "A:200:19900,B:200:19900,C:200:19900,D:200:19900,E:200:19900,F:200:19900,G:200:19900,H:200:19900");
}

TEST_F(ThreadsafeIniFile, CallerBeyondThePoolWaitsForAConnection) {
  // Two connections for three callers, with a wait long enough that the reader is held up and does
  // not give up.
  TSQLite3ThreadsafeIniFile ini(Path("g.db3"), 2, 60000);
  // Must come before the outside transaction, which would block this write too.
  ini.WriteString("S", "k", "before");
  SecondConnection outside(Path("g.db3"));
  outside.Exec("BEGIN IMMEDIATE;");  // holds the write lock: both writers wait inside SQLite
  auto w1 = std::async(std::launch::async, [&] { ini.WriteString("S", "w1", "1"); });
  auto w2 = std::async(std::launch::async, [&] { ini.WriteString("S", "w2", "2"); });
  // Polls for up to 2 seconds (400 times 5 ms) until both writers hold a connection. Started
  // earlier, the reader could take one of them and would not have to wait.
  for (int i = 0; i < 400 && ini.ConnectionsInUse() < 2; ++i) std::this_thread::sleep_for(5ms);
  ASSERT_EQ(ini.ConnectionsInUse(), 2u);

  // A read needs no write lock, so only the pool can hold it up.
  auto reader = std::async(std::launch::async, [&] { return ini.ReadString("S", "k", ""); });
  EXPECT_EQ(reader.wait_for(150ms), std::future_status::timeout);
  // Frees the write lock: the writers finish, their connections return to the pool, and the reader
  // gets its turn.
  outside.Exec("COMMIT;");
  EXPECT_EQ(reader.get(), "before");
  // get() also rethrows here whatever the writer raised in its own thread.
  w1.get();
  w2.get();
  EXPECT_EQ(ini.ReadString("S", "w1", ""), "1");
  EXPECT_EQ(ini.ReadString("S", "w2", ""), "2");
}

TEST_F(ThreadsafeIniFile, FullPoolTimesOutWithThePoolError) {
  // One connection and a short wait, so the read gives up while the writer still holds the
  // connection.
  TSQLite3ThreadsafeIniFile ini(Path("g.db3"), 1, 100);
  SecondConnection outside(Path("g.db3"));
  outside.Exec("BEGIN IMMEDIATE;");
  auto writer = std::async(std::launch::async, [&] { ini.WriteString("S", "w", "1"); });
  // The read below must not start before the writer has the only connection, or it would simply
  // succeed.
  for (int i = 0; i < 400 && ini.ConnectionsInUse() < 1; ++i) std::this_thread::sleep_for(5ms);
  try {
    ini.ReadString("S", "w", "");
    ADD_FAILURE() << "nothing raised";
  } catch (const EHL7PoolOverflow& e) {
    EXPECT_EQ(e.Message(), "The time out was reached while waiting for a semaphore resource.");
  }
  outside.Exec("COMMIT;");
  // The read's time-out leaves the waiting writer alone: once the lock is free, it completes and
  // its value can be read.
  writer.get();
  EXPECT_EQ(ini.ReadString("S", "w", ""), "1");
}
