// The SQL layer on real SQLite files: statements, fields and parameters, a
// second connection holding the write lock, the timing steps under a
// clock of the test's own, the SQL timing log's files and settings, and
// the XHTML page skeleton.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/frameworkconfig.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/framework.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7reg.h"
#include "hl7/typed/gen/tabular.h"
#include "terminology/local_db/nativehtml.h"
#include "terminology/local_db/sqlquery.h"

// The owner whose class name the timing line shows.
class TSearchOwner : public TComponent {
 public:
  using TComponent::TComponent;
};

namespace {

namespace fs = std::filesystem;

// Matches only at the start of a line, so a prefix that carries the level and the caption's first
// words singles out one kind of log entry. Journal order is kept.
std::vector<std::string> JournalLines(const std::string& prefix) {
  std::vector<std::string> lines;
  for (const std::string& line : fakes::Journal())
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

class SQLLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: CTest runs the tests side by side, each a process.
    dir_ = GetFramework()->GetMainDir() + "sqllayer/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    // A folder left by an earlier run would still hold table T, and the CREATE TABLE below would
    // fail.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    db_.Open(dir_ + "test.db3", true);
    // Row 1 has padding for the trim check, row 2 a two-byte UTF-8 letter for the conversion
    // check, and N is NULL in both.
    db_.Execute("CREATE TABLE T (ID INTEGER, R REAL, S TEXT, N TEXT);"
                "INSERT INTO T VALUES (1, 0.5, '  Heart\t', NULL);"
                "INSERT INTO T VALUES (2, 1234567.25, 'caf\xC3\xA9', NULL);");
    // Cleared last, so that nothing logged during setup counts in a test.
    fakes::ClearJournal();
  }
  // The clock, the folder setting and the timing log live outside the fixture, so a later test in
  // the same process would inherit them.
  void TearDown() override {
    SetSQLQueryClock(nullptr);
    GetFrameworkConfig()->GetGeneralConfig()->SetSQLLog("");
    ResetSQLPerformanceLog();
  }

  // A clock answering start, then start + elapsed on every later call.
  static void ClockTaking(int64_t elapsed) {
    // Copies of the lambda share this count through the pointer. With elapsed 2001 the first
    // reading is 1000 and each later one 3001, so the measured difference is 2001.
    auto calls = std::make_shared<int>(0);
    SetSQLQueryClock([calls, elapsed] { return (*calls)++ == 0 ? 1000 : 1000 + elapsed; });
  }

  std::string dir_;
  TSQLiteDatabase db_;
};

// Open and Next return true when no row is current: false on rows 1 and 2, true after the last row
// and for a statement without rows.
TEST_F(SQLLayer, RowsFieldsAndParameters) {
  TebSQLQuery query(nullptr);
  query.SetDatabase(&db_);
  query.GetSQL().Add("SELECT ID, R, S, N FROM T");
  query.GetSQL().Add("WHERE ID >= ? ORDER BY ID");
  query.Prepare();
  ASSERT_EQ(query.ParamCount(), 1);
  query.ParamByIndex(0).SetInt64(1);
  ASSERT_FALSE(query.Open());
  ASSERT_EQ(query.FieldCount(), 4);
  EXPECT_EQ(query.FieldByIndex(0).AsString(), "1");
  EXPECT_EQ(query.FieldByIndex(1).AsString(), "0.5");
  EXPECT_EQ(query.FieldByIndex(2).AsString(), "  Heart\t");
  EXPECT_EQ(query.FieldByIndex(2).AsTrimmedString(), "Heart");
  EXPECT_EQ(query.FieldByIndex(3).AsString(), "");
  EXPECT_TRUE(query.FieldByIndex(3).IsNull());
  ASSERT_FALSE(query.Next());
  EXPECT_EQ(query.FieldByIndex(1).AsString(), "1234567.25");
  EXPECT_EQ(query.FieldByIndex(2).AsString(), "caf\xE9");  // single-byte inside
  EXPECT_TRUE(query.Next());
  EXPECT_TRUE(query.Eof());
  // The row has four columns, so index 4 is the first one out of range.
  EXPECT_THROW(query.FieldByIndex(4), EListError);

  // Opening again runs the statement again; new lines unprepare it.
  EXPECT_FALSE(query.Open());
  EXPECT_TRUE(query.Prepared());
  query.GetSQL().Clear();
  query.GetSQL().Add("INSERT INTO T (ID, S) VALUES (?, ?)");
  EXPECT_FALSE(query.Prepared());
  query.Prepare();
  query.ParamByIndex(0).SetInt64(3);
  query.ParamByIndex(1).SetString("na\xEFve");
  EXPECT_TRUE(query.Open());
  // ID is not declared as primary key, so this is SQLite's own row number: the third row inserted,
  // which here equals the ID bound above.
  EXPECT_EQ(db_.LastInsertRowId(), 3);

  query.GetSQL().Clear();
  query.GetSQL().Add("SELECT S FROM T WHERE ID = 3");
  // No Prepare this time: Open prepares a changed statement itself. The byte E9 bound above comes
  // back unchanged.
  EXPECT_FALSE(query.Open());
  EXPECT_EQ(query.FieldByIndex(0).AsString(), "na\xEFve");

  query.GetSQL().Clear();
  query.GetSQL().Add("SELECT FROM nowhere");
  EXPECT_THROW(query.Open(), ESQLiteError);
}

TEST_F(SQLLayer, ABusyDatabaseIsTriedAgainThenRefused) {
  TSQLiteDatabase other;
  other.Open(dir_ + "test.db3", false);
  // In SQLite's rollback journal mode an EXCLUSIVE transaction shuts out readers on other
  // connections too, so a plain SELECT is enough to meet the lock.
  other.BeginTransaction("EXCLUSIVE");
  TebSQLQuery query(nullptr);
  query.SetDatabase(&db_);
  query.GetSQL().Add("SELECT COUNT(*) FROM T");
  try {
    query.OpenQueryLogged("Count");
    ADD_FAILURE() << "the locked database was read";
  } catch (const ESQLiteError& e) {
    // SQLite's extended codes keep the primary code in the low byte, so the mask accepts each busy
    // variant: 517 & 0xFF is 5, SQLITE_BUSY.
    EXPECT_EQ(e.Code() & 0xFF, SQLITE_BUSY) << e.Message();
  }
  // However often the statement is tried, the failure is logged once with its SQL and once as an
  // exception.
  EXPECT_EQ(JournalLines("LogStrings 2 SQLite SQL failed").size(), 1u);
  EXPECT_EQ(JournalLines("LogException TebSQLQuery.OpenQueryLogged: ESQLiteError").size(), 1u);
  other.Commit();
  // The same query object works once the lock is gone, so a refused open leaves it usable.
  EXPECT_FALSE(query.OpenQueryLogged("Count"));
  EXPECT_EQ(query.FieldByIndex(0).AsString(), "2");
}

// Both limits are exclusive: 2000 ms is not logged but 2001 is, and 4000 ms is logged but not
// saved while 4001 is. The owned flag switches the name shown in the line.
TEST_F(SQLLayer, SlowStatementsAreLoggedAndTheSlowestSaved) {
  const std::string logDir = dir_ + "timing/";
  GetFrameworkConfig()->GetGeneralConfig()->SetSQLLog(logDir);
  GetFrameworkConfig()->GetServerParameters()->SetFilePrefix("SITE");
  ResetSQLPerformanceLog();
  struct Case {
    int64_t elapsed;
    bool owned;
    bool logged;
    bool saved;
  } cases[] = {{2000, true, false, false}, {2001, true, true, false}, {4000, false, true, false},
               {4001, true, true, true}};
  TSearchOwner owner(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    fakes::ClearJournal();
    // Emptied for each case, so the file count below belongs to this case alone.
    fs::remove_all(logDir);
    fs::create_directories(logDir);
    TebSQLQuery query(c.owned ? &owner : nullptr);
    query.SetDatabase(&db_);
    query.GetSQL().Add("SELECT ID FROM T");
    query.GetSQL().Add("ORDER BY ID");
    // Each case needs a new clock, because only a clock's first reading gives the start time.
    ClockTaking(c.elapsed);
    EXPECT_FALSE(query.OpenQueryLogged("TSnomedLiteProcessor.SimpleSearch"));
    const auto lines = JournalLines("LogStrings 1 ");
    if (c.logged) {
      ASSERT_EQ(lines.size(), 1u);
      // The journal entry holds the whole statement, so it is cut at the first line break and ends
      // with the first SQL line. The caption itself starts with a space, hence two after the
      // level.
      EXPECT_EQ(lines[0].substr(0, lines[0].find_first_of("\r\n")),
                "LogStrings 1  Execution Time(ms): " + std::to_string(c.elapsed) + "->" +
                    (c.owned ? "TSearchOwner" : "No Owner") + ":TSnomedLiteProcessor.SimpleSearch: SELECT ID FROM T");
    } else {
      EXPECT_TRUE(lines.empty());
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(logDir)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), c.saved ? 1u : 0u);
    if (!c.saved) continue;
    const std::string name = files[0].filename().string();
    EXPECT_EQ(name.substr(0, 5), "SITE_");
    // 45 characters: 5 for "SITE_", 36 between, 4 for ".rdt".
    EXPECT_EQ(name.size(), 5 + 36 + 4) << name;
    EXPECT_EQ(files[0].extension(), ".rdt");
    std::ifstream in(files[0], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> segments;
    std::string segment;
    while (std::getline(text, segment, '\r')) segments.push_back(segment);
    // A carriage return ends a segment, so the break between the two SQL lines must not stand raw
    // in the file: it would split the row and raise this count.
    ASSERT_EQ(segments.size(), 2u) << text.str();
    EXPECT_NE(segments[0].find("|SQL^X01|"), std::string::npos) << segments[0];
    Ref<IHL7HD> site = GetHL7Registrar()->GetSiteHD();
    // The time can be written out as 4001 because only the last case gets this far.
    const std::string expected = "|" + site->GetNameSpaceID() + "|" + site->GetUniversalID() + "|" +
                                 site->GetUniversalIDType() + "|4001|TSnomedLiteProcessor.SimpleSearch|";
    EXPECT_EQ(segments[1].rfind("RDT|SLOW_SQL|", 0), 0u) << segments[1];
    EXPECT_NE(segments[1].find(expected), std::string::npos) << segments[1];
    // The statement's lines read back as they were.
    THL7ComboBase saved(nullptr);
    // Decoded segments count from 0, so 1 is the RDT row after the header.
    saved.LoadFromFile(files[0].string());
    Ref<IRDT> row = Supports<IRDT>(saved.GetHL7Decoder()->GetSegment(1));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->GetColumn(7), query.GetSQL().Text());
  }
}

TEST_F(SQLLayer, AFailingTimingLogLeavesTheQuerysOutcome) {
  // A log folder below a file cannot be made.
  std::ofstream(dir_ + "plainfile") << "x";
  // 5000 ms is above the saving limit, so the log does try to use this folder.
  GetFrameworkConfig()->GetGeneralConfig()->SetSQLLog(dir_ + "plainfile/timing/");
  ResetSQLPerformanceLog();
  TebSQLQuery query(nullptr);
  query.SetDatabase(&db_);
  query.GetSQL().Add("SELECT ID FROM T ORDER BY ID");
  ClockTaking(5000);
  EXPECT_FALSE(query.OpenQueryLogged("Slow"));
  // The row is still there to read, and the log's failure shows only as one journal line.
  EXPECT_EQ(query.FieldByIndex(0).AsString(), "1");
  EXPECT_EQ(JournalLines("LogException TebSQLQuery.OpenQueryLogged: the SQL timing log").size(), 1u);

  // A failing statement keeps its own error.
  query.GetSQL().Clear();
  query.GetSQL().Add("SELECT nothing FROM nowhere");
  // The first clock is used up: it would now give 6000 at both start and end, and the statement
  // would count as taking 0 ms.
  ClockTaking(5000);
  try {
    query.OpenQueryLogged("Slow");
    ADD_FAILURE();
  } catch (const ESQLiteError& e) {
    EXPECT_NE(e.Message().find("syntax error"), std::string::npos) << e.Message();
  }
}

// Later colons stay in the name, as "a:b:c" gives "a" and "b:c". Without a colon the whole path is
// the server and the name is empty.
TEST_F(SQLLayer, TheDatabasePathSplitsAtItsFirstColon) {
  struct Case {
    const char* path;
    const char* server;
    const char* name;
  } cases[] = {{"dbhost:/var/db/zudaz.fdb", "dbhost", "/var/db/zudaz.fdb"},
               {"localdb", "localdb", ""},
               {"", "", ""},
               {"a:b:c", "a", "b:c"}};
  for (const Case& c : cases) {
    // Written before the log object is made, so each case sees its own path.
    GetFramework()->GetGlobalStorage()->WriteString("DATABASE", "PATH", c.path);
    TSQLPerformanceLog log;
    EXPECT_EQ(log.DatabaseServer(), c.server) << c.path;
    EXPECT_EQ(log.DatabaseName(), c.name) << c.path;
    // With no folder set, the log falls back to one below the main directory.
    EXPECT_EQ(log.Folder(), GetFramework()->GetMainDir() + "LOG/SQL/");
  }
  // The storage is shared by the whole process, so the path is emptied again.
  GetFramework()->GetGlobalStorage()->WriteString("DATABASE", "PATH", "");
}

TEST(NativeHTML, SkeletonAndStyle) {
  TNativeHTML page;
  // Without formatting the page comes out free of indentation and can be compared as one string.
  page.SetFormatOutput(false);
  const std::string head =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
      "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">";
  page.SetStyleText("p { color: #000; }");
  page.Body()->AddChild("p")->SetText("a < b");
  EXPECT_EQ(page.GetStyleText(), "p { color: #000; }");
  EXPECT_EQ(page.GetHTMLText(),
            head + "<head><style type=\"text/css\">p { color: #000; }</style></head><body><p>a &lt; b</p></body></html>");
  page.Clear();
  // Clear drops the style as well as the body, and the empty elements close themselves. The
  // formatting choice survives it.
  EXPECT_EQ(page.GetHTMLText(), head + "<head /><body /></html>");
}

}  // namespace
