// The local SNOMED database over ".rdt" files of ZSN segments the tests
// write: what a build stores, a failing file, the searches with their
// order and limits, the four result formats, refused parent lists and
// full-text queries, the connection pool, the availability check and two
// builds at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/app/services.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/exceptions.h"
#include "framework/core/filelist.h"
#include "framework/core/framework.h"
#include "framework/xml/xmldoc.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/message/hl7message.h"
#include "terminology/local_db/snomedlite.h"

namespace {

namespace fs = std::filesystem;

// A ZSN segment: fields 1 (id), 3 (top level), 5 (descriptions), 11
// (alternate codes) and 14 (parents).
std::string ZSN(const std::string& id, const std::vector<std::string>& descriptions, const std::string& topLevel = "",
                const std::string& codes = "", const std::vector<std::string>& parents = {}) {
  // Puts "~", the HL7 repetition separator, between items and none before the first: {"A", "B"}
  // becomes "A~B". An empty list gives an empty text, so the field stays in place with nothing in
  // it.
  auto join = [](const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i ? "~" : "") + items[i];
    return text;
  };
  // The runs of bars fix the field numbers: six after the descriptions step from field 5 to field
  // 11, and three more lead to field 14. One bar more or less shifts each field behind it. Nothing
  // is escaped here, so a caller's "^", "&" or "\" reaches the segment as a separator or escape.
  return "ZSN|" + id + "||" + topLevel + "||" + join(descriptions) + "||||||" + codes + "|||" + join(parents);
}

// Picks the lines TStatusRecorder noted out of the journal, in the order they came. "Status " is
// seven characters long, so substr(7) leaves the bare text.
std::vector<std::string> StatusTexts() {
  std::vector<std::string> texts;
  for (const std::string& line : fakes::Journal())
    if (line.rfind("Status ", 0) == 0) texts.push_back(line.substr(7));
  return texts;
}

// Counts lines that start with the prefix: rfind with position 0 can only match at the start, and
// each comparison adds 0 or 1. Text after the prefix is ignored, so a count of 1 does not prove
// that the line ends there.
size_t JournalCount(const std::string& prefix) {
  size_t n = 0;
  for (const std::string& line : fakes::Journal()) n += line.rfind(prefix, 0) == 0;
  return n;
}

// Records every status text; with a gate, the first "Snomed File" text
// waits until the test opens it.
class TStatusRecorder : public Implements<TebInterfacedObject, IStatusListener> {
 public:
  void StatusGlyph(const std::string&, int32_t, int32_t) override {}
  void StatusEvent(int32_t, const std::string&, int32_t, int32_t) override {}
  // The text is noted before the gate is looked at, so a build held here already has its line in
  // the journal. Setting entered_ first keeps later files from coming in again: a second set_value
  // on the same promise throws.
  void StatusText(const std::string& text, int32_t) override {
    fakes::Note("Status " + text);
    if (gate_ && text.rfind("Snomed File", 0) == 0 && !entered_) {
      entered_ = true;
      reached_.set_value();
      // Blocks the thread that reported the status, which is the building thread, so the build
      // stands still in the middle of its work until the test opens the gate.
      gate_->wait();
    }
  }
  // To be called before the build's thread starts, since gate_ is read there without a lock.
  void SetGate(std::shared_future<void> gate) { gate_ = std::move(gate); }
  // May be called once per recorder: a promise gives out its future a single time and throws on
  // the second request.
  std::future<void> Reached() { return reached_.get_future(); }

 private:
  // Empty unless a test sets a gate; without one StatusText only notes and never waits.
  std::optional<std::shared_future<void>> gate_;
  std::promise<void> reached_;
  bool entered_ = false;
};

// Gives each test a folder of its own, named after the test, with "db" for the database and "data"
// for the files to import, a fresh manager and a listener that copies status texts to the journal.
// The helpers below write files, build, and read the result back either by SQL or through a
// search.
class SnomedLite : public ::testing::Test {
 protected:
  // The order matters: the folders and the table path are set before the manager is made, and the
  // journal is cleared last, so that a test counts only lines it caused itself.
  void SetUp() override {
    dir_ = GetFramework()->GetMainDir() + "snomedlite/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    // TearDown leaves the folder behind, so a rerun finds the last run's database here. Its rows
    // would be found beside the new ones if it were not removed.
    fs::remove_all(dir_);
    fs::create_directories(dir_ + "db");
    fs::create_directories(dir_ + "data");
    GetFrameworkConfig()->GetSnomedConfig()->SetTablePath(dir_ + "db");
    status_ = Ref<TStatusRecorder>(new TStatusRecorder);
    GetFramework()->GetStatusManager()->AddListener(status_);
    NewManager();
    fakes::ClearJournal();
  }
  // manager_ is a plain pointer into what managerRef_ holds, so both are cleared together and no
  // pointer to a released manager stays behind.
  void TearDown() override {
    GetFramework()->GetStatusManager()->RemoveListener(status_);
    manager_ = nullptr;
    managerRef_ = nullptr;
  }

  // The plain pointer reaches methods of the class that tests call directly, while the reference
  // keeps the object alive. Assigning managerRef_ lets go of the manager before it, so a test must
  // not keep using an earlier value of manager_.
  void NewManager() {
    manager_ = new TSnomedLiteManager;
    managerRef_ = Ref<ISnomedLiteManager>(manager_);
  }

  // Writes one message: a header naming the separators "^~\&" that ZSN relies on, then the
  // segments, each ended by a carriage return. A file of the same name is replaced, which is how a
  // test mends a broken one.
  void WriteFile(const std::string& name, const std::vector<std::string>& segments) {
    std::ofstream out(dir_ + "data/" + name, std::ios::binary);
    out << "MSH|^~\\&|TEST|SITE|||20260101||MFN^M01|1|P|2.3\r";
    for (const std::string& s : segments) out << s << "\r";
  }

  // Uses the same file name each time, so a second call replaces the first call's concepts in the
  // data folder. The rows already in the database stay unless the test removes the file. Other
  // files a test has put in the folder are built along with it.
  void Build(const std::vector<std::string>& segments) {
    WriteFile("concepts.rdt", segments);
    manager_->BuildDatabase(dir_ + "data");
  }

  // Rows of a statement on a connection of the test's own, columns joined by "|".
  std::vector<std::string> Rows(const std::string& sql) {
    // A separate connection sees only what the manager has committed, so a row left in an open
    // transaction would not show up here. The statement is declared after the database and is
    // therefore destroyed before it.
    TSQLiteDatabase db;
    db.Open(manager_->DatabaseFileName(), false);
    TSQLiteStatement statement(db, sql);
    std::vector<std::string> rows;
    while (statement.Step()) {
      std::string row;
      for (int32_t c = 0; c < statement.ColumnCount(); ++c) {
        // SQLite returns a null pointer for an SQL NULL. Writing it as "<null>" keeps it apart
        // from an empty text, which gives nothing between the bars.
        const unsigned char* text = sqlite3_column_text(statement.Handle(), c);
        row += (c ? "|" : "") + (text ? std::string(reinterpret_cast<const char*>(text)) : std::string("<null>"));
      }
      rows.push_back(row);
    }
    return rows;
  }

  Ref<ISnomedLiteProcessor> Processor() {
    Ref<ISnomedLiteProcessor> processor;
    manager_->CreateProcessor(processor);
    return processor;
  }

  // The concept ids of an HL7 result, in result order.
  static std::vector<std::string> Ids(const std::string& hl7) {
    // The answer is taken apart by the HL7 decoder and not by searching the text, so a malformed
    // result fails here as well. Segment 0 must be the header, hence the loop from 1.
    THL7ComboBase message(nullptr);
    message.SetMessageText(hl7);
    Ref<IHL7Message> raw = message.GetHL7Decoder()->GetMessageIntf();
    std::vector<std::string> ids;
    EXPECT_EQ(raw->GetSegmentName(0), "MSH");
    for (int32_t s = 1; s < raw->GetSegmentCount(); ++s) {
      EXPECT_EQ(raw->GetSegmentName(s), "ZSN");
      const std::string text = raw->GetSegmentText(s);
      // "ZSN|" takes four characters, so the id starts at 4 and runs to the next bar: in
      // "ZSN|22298006||" that bar is at 12, which gives 12 - 4 = 8 characters.
      ids.push_back(text.substr(4, text.find('|', 4) - 4));
    }
    return ids;
  }

  std::string dir_;
  // Does not own the manager; valid only while managerRef_ holds the same object.
  TSnomedLiteManager* manager_ = nullptr;
  Ref<ISnomedLiteManager> managerRef_;
  Ref<TStatusRecorder> status_;
};

TEST_F(SnomedLite, ABuildStoresConceptsTextsCodesAndParents) {
  WriteFile("a.rdt", {ZSN("22298006", {"Myocardial infarction", "Heart attack", "MI"}, "404684003",
                          "X200E^^CTV3~D3-15000^^SNOMED", {"414545008", "57809008"}),
                      ZSN("80891009", {"Heart structure"}, "top?", "X1^^READ~D2^^SNM")});
  WriteFile("b.rdt", {ZSN("7", {"Seven"}, "", "~D7^^SNOMED")});
  WriteFile("ignored.txt", {ZSN("8", {"Eight"})});
  manager_->BuildDatabase(dir_ + "data");

  // "_" in LIKE stands for exactly one character, so 'CONCEPT_TEXT_%' drops the tables SQLite
  // keeps behind the full-text table but not CONCEPT_TEXT itself. In the byte order of the names
  // "S" comes before "_", which puts CONCEPTS ahead of CONCEPT_TEXT.
  EXPECT_EQ(Rows("SELECT type, name FROM sqlite_master WHERE name NOT LIKE 'CONCEPT_TEXT_%' AND name NOT LIKE 'sqlite_%' ORDER BY name"),
            (std::vector<std::string>{"index|CHILDREN_IDX", "table|CONCEPTS", "index|CONCEPTS_IDX",
                                      "table|CONCEPT_TEXT", "index|PARENT_IDX", "table|SM_ANCESTORS"}));
  // The simple tokenizer folds ASCII letters to lower case, which lets a search for "heart" meet
  // "Heart" and "HEART".
  EXPECT_EQ(Rows("SELECT sql FROM sqlite_master WHERE name = 'CONCEPT_TEXT'"),
            (std::vector<std::string>{"CREATE VIRTUAL TABLE \"CONCEPT_TEXT\" USING FTS3(Content, Tokenize simple)"}));
  // Covers the fallbacks: a top level that is no number ("top?") or is empty is stored as 0, codes
  // of systems other than CTV3 and SNOMED leave both columns NULL, and the empty first repetition
  // in "~D7^^SNOMED" does not hide the code after it.
  EXPECT_EQ(Rows("SELECT CONCEPT_KEY, CONCEPTID, TOP_LEVEL_CONCEPT, CTV3, SNOMEDID FROM CONCEPTS ORDER BY CONCEPT_KEY"),
            (std::vector<std::string>{"1|22298006|404684003|X200E|D3-15000", "2|80891009|0|<null>|<null>",
                                      "3|7|0|<null>|D7"}));
  // The rowid of a text equals the CONCEPT_KEY of its concept; that pairing is what ties a
  // full-text hit to its concept. All descriptions of a concept go into one text, joined by ", ".
  EXPECT_EQ(Rows("SELECT rowid, Content FROM CONCEPT_TEXT ORDER BY rowid"),
            (std::vector<std::string>{"1|Myocardial infarction, Heart attack, MI", "2|Heart structure", "3|Seven"}));
  // The order shows the type too: as integers 57809008 comes before 414545008, while as texts "4"
  // would sort ahead of "5". Concepts without parents add no row.
  EXPECT_EQ(Rows("SELECT LEAF_CONCEPT, PARENT_CONCEPT, typeof(PARENT_CONCEPT) FROM SM_ANCESTORS ORDER BY 2"),
            (std::vector<std::string>{"22298006|57809008|integer", "22298006|414545008|integer"}));
  // The stored segment has lost its parents, nothing else.
  const std::vector<std::string> stored = Rows("SELECT SEGMENT_STRING FROM CONCEPTS WHERE CONCEPTID = 22298006");
  ASSERT_EQ(stored.size(), 1u);
  // Empty fields at the end are cut off before comparing, since taking out the parents may leave
  // bare separators there.
  EXPECT_EQ(stored[0].substr(0, stored[0].find_last_not_of("|~") + 1),
            "ZSN|22298006||404684003||Myocardial infarction~Heart attack~MI||||||X200E^^CTV3~D3-15000^^SNOMED");

  // The first number counts the files finished before this one, so it starts at 0. The total is 2
  // because only the ".rdt" files count.
  EXPECT_EQ(StatusTexts(), (std::vector<std::string>{"Snomed File a.rdt - 0 of 2", "Snomed File b.rdt - 1 of 2",
                                                     "Finished building Snomed database"}));
  EXPECT_EQ(JournalCount("Log 3 File processed: " + dir_ + "data/a.rdt"), 1u);
  EXPECT_FALSE(manager_->Building());
  // No folder is no folder, not the root.
  EXPECT_THROW(manager_->BuildDatabase(""), EFileListDirectoryNotSet);
  // A build that raises must also clear its running mark, or each later build would be refused as
  // already running.
  EXPECT_FALSE(manager_->Building());

  // The file outlives the manager: a new one opens it without a new schema.
  manager_->CloseDatabase();
  NewManager();
  // Key order would put 22298006 first. The expected order is that of the texts: "Heart structure"
  // sorts before "Myocardial infarction, Heart attack, MI".
  EXPECT_EQ(Ids(Processor()->SimpleSearch("heart", "hl7", 0)), (std::vector<std::string>{"80891009", "22298006"}));
}

// The unit of rollback is the file. Concept 2 is good but shares b.rdt with the bad id "12x", so
// it goes too; a.rdt was committed before and stays; c.rdt comes after the failure and is not
// read. Only concept 1 is left.
TEST_F(SnomedLite, AFailingFileIsRolledBackAndStopsTheBuild) {
  WriteFile("a.rdt", {ZSN("1", {"First"})});
  WriteFile("b.rdt", {ZSN("2", {"Second"}), ZSN("12x", {"Broken"}, "", "", {"1"})});
  WriteFile("c.rdt", {ZSN("3", {"Third"})});
  try {
    manager_->BuildDatabase(dir_ + "data");
    ADD_FAILURE() << "the bad concept id was stored";
  } catch (const EConvertError& e) {
    EXPECT_NE(e.Message().find("'12x'"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(Rows("SELECT CONCEPTID FROM CONCEPTS"), (std::vector<std::string>{"1"}));
  EXPECT_EQ(Rows("SELECT Content FROM CONCEPT_TEXT"), (std::vector<std::string>{"First"}));
  // The broken concept names a parent, so a row here would mean that the rollback missed this
  // table.
  EXPECT_TRUE(Rows("SELECT * FROM SM_ANCESTORS").empty());
  const std::vector<std::string> texts = StatusTexts();
  ASSERT_FALSE(texts.empty());
  // The last status text tells of the failure, with the file and the cause, in place of the text
  // that reports a finished build.
  EXPECT_EQ(texts.back().rfind("Snomed database build failed at b.rdt: '12x'", 0), 0u) << texts.back();
  EXPECT_FALSE(manager_->Building());

  // Mended, the next build goes on over what is there.
  fs::remove(dir_ + "data/a.rdt");
  // With a.rdt taken away, the concept 1 expected below can only come from the first build, which
  // shows that a failure does not cost the files committed before it.
  WriteFile("b.rdt", {ZSN("2", {"Second"})});
  manager_->BuildDatabase(dir_ + "data");
  EXPECT_EQ(Rows("SELECT CONCEPTID FROM CONCEPTS ORDER BY 1"), (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(SnomedLite, ResultsWithExactAndPrefixMatchesComeFirst) {
  // Concepts are numbered by their place in the list from 1, and the expected ids refer to those
  // numbers. In the second case "Heart" (2) is exact, "Heart attack" (3) starts with the text and
  // "Acute heart" (1) only holds it, which gives 2, 3, 1.
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> concepts;  // descriptions of concepts 1, 2, ...
    const char* text;
    std::vector<std::string> expected;
  } cases[] = {
      {"two results keep the database order", {{"Acute heart"}, {"Heart"}}, "heart", {"1", "2"}},
      {"exact first, then prefix", {{"Acute heart"}, {"Heart"}, {"Heart attack"}}, "heart", {"2", "3", "1"}},
      {"a prefix alone, wild cards dropped", {{"Acute heart"}, {"Big heart"}, {"Heartburn"}}, "hea*", {"3", "1", "2"}},
      {"a synonym in another case", {{"Acute heart"}, {"Cardiac structure", "HEART"}, {"Heart failure"}}, "heart",
       {"2", "3", "1"}},
      // Concept 2's prefix mark becomes exact, so concept 1 goes behind it.
      {"exact replaces prefix", {{"Heart attack"}, {"Heart disease", "Heart"}, {"Weak heart"}}, "heart",
       {"2", "1", "3"}},
      {"no marks", {{"Acute heart"}, {"Big heart"}, {"Weak heart"}}, "heart", {"1", "2", "3"}},
      {"a quote in the text", {{"O'Brien sign"}, {"Sign of O'Brien"}, {"Other sign"}}, "O'Brien", {"1", "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closed before the file is removed, so no connection goes on with the old one. Without the
    // removal, concepts of the case before would be found as well.
    manager_->CloseDatabase();
    fs::remove(dir_ + "db/ZVSNOMED.db3");
    std::vector<std::string> segments;
    for (size_t i = 0; i < c.concepts.size(); ++i) segments.push_back(ZSN(std::to_string(i + 1), c.concepts[i]));
    Build(segments);
    Ref<ISnomedLiteProcessor> processor = Processor();
    // An empty format name yields HL7, the form Ids can take apart.
    EXPECT_EQ(Ids(processor->SimpleSearch(c.text, "", 0)), c.expected);
    EXPECT_EQ(processor->GetResultCount(), static_cast<int32_t>(c.expected.size()));
  }
  // The journal is not cleared between the cases, so this is a lower bound of one timing line for
  // each case, the one with just two results included.
  EXPECT_GE(JournalCount("LogInteger 3 Sort time "), std::size(cases));
}

// The ordering over rows in a known order: each exact match leads the
// prefix matches between it and the exact match before it, the last one also
// those after it; the rest keep their order behind. A child-of search has no
// row limit, so the order is worked out in one pass and every row moved once.
TEST_F(SnomedLite, OrderingMovesEachMarkedResultOnce) {
  // The first case traced: concepts 1, 3 and 5 are prefix matches, 2 and 4 are exact, 6 is
  // neither. Exact 2 takes the prefix before it (1), exact 4 takes those on both sides of it (3
  // and 5), and 6 goes behind: 2, 1, 4, 3, 5, 6.
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> concepts;
    std::vector<std::string> expected;
  } cases[] = {
      {"prefixes around two exact matches",
       {{"Heart attack"}, {"Heart"}, {"Heart disease"}, {"HEART"}, {"Heart failure"}, {"Weak heart"}},
       {"2", "1", "4", "3", "5", "6"}},
      {"prefixes only", {{"Weak heart"}, {"Heart attack"}, {"Big heart"}, {"Heart failure"}}, {"2", "4", "1", "3"}},
      {"the exact match last", {{"Heart attack"}, {"Big heart"}, {"Heart"}}, {"3", "1", "2"}},
      {"shorter descriptions and mixed case", {{"He"}, {"hEaRt"}, {"Hear"}, {"HEARTS"}}, {"2", "4", "1", "3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows get their ids and descriptions by hand, so the result depends on OrderResults
    // alone, not on the database order or on ReadConcepts.
    std::vector<snomedlite::TFoundConcept> rows;
    for (size_t i = 0; i < c.concepts.size(); ++i)
      rows.push_back({ZSN(std::to_string(i + 1), c.concepts[i]), std::to_string(i + 1), c.concepts[i]});
    // Sorts in place. Case is ignored, and a description shorter than the search text gets no
    // mark: "He" and "Hear" stay behind "hEaRt" and "HEARTS".
    snomedlite::OrderResults(rows, "heart");
    std::vector<std::string> ids;
    for (const auto& row : rows) ids.push_back(row.conceptId);
    EXPECT_EQ(ids, c.expected);
  }
}

// Each row's concept id and descriptions are what the raw message reads
// from a ZSN segment of its fields with its cursor: repetitions, the first
// component and subcomponent, escapes decoded, fields missing or empty, and
// rows whose fields hold a line end.
TEST_F(SnomedLite, ConceptsAreReadAsTheMessageReadsTheirFields) {
  // The texts begin at field 1, without the segment name, so four bars lead to the descriptions in
  // field 5. The last one is given with its length of 15, because a plain literal would end at its
  // NUL.
  const std::vector<std::string> fieldTexts = {
      "22298006||404684003||Myocardial infarction~Heart attack~MI||||||X1^^READ|||1~2",
      "1||||A \\T\\ B~C \\S\\ D~\\E\\x",
      "id^comp&sub||||first^second~sub&only~~last&x^y",
      "&lead||||~~",
      "2||||\"\"",
      "3||||^",
      "4||||plain",
      "5",
      "",
      "6|||",
      "7||||a~b\rZSN|8||||c",
      "9||||line\nZZZ|x",
      "10||||line\nbreak",
      std::string("11||||nul\0after", 15),
  };
  std::vector<snomedlite::TFoundConcept> rows;
  // The "stale" values must be gone after reading, also for rows that have no id or no description
  // to put in their place.
  for (const std::string& fields : fieldTexts) rows.push_back({fields, "stale", {"stale"}});
  // One row at a time, so a row with a line end leaves the others as they
  // are; the answer, or the error raised.
  const auto described = [](const std::function<std::pair<std::string, std::vector<std::string>>()>& read) {
    // An error is turned into text, so both ways of reading can be compared even when they raise:
    // they must then raise the same message.
    try {
      auto [id, descriptions] = read();
      std::string text = id;
      for (const std::string& d : descriptions) text += "|" + d;
      return text;
    } catch (const std::exception& e) {
      return std::string("raised: ") + e.what();
    }
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(fieldTexts[r]);
    const std::string read = described([&] {
      std::vector<snomedlite::TFoundConcept> one = {rows[r]};
      snomedlite::ReadConcepts(one);
      return std::make_pair(one[0].conceptId, one[0].descriptions);
    });
    // A line the message refuses ("break" is too short to be a segment)
    // would fail the whole read: the row's own segment is its first line.
    if (fieldTexts[r].find("\nbreak") != std::string::npos) {
      // Only the text before the line feed counts: id "10" and the description "line".
      EXPECT_EQ(read, "10|line");
      continue;
    }
    const std::string expected = described([&] {
      Ref<THL7_Message> message(new THL7_Message);
      // The header is segment 0, which makes the row's own segment number 1. Further lines in the
      // row come after it and are not asked for.
      message->SetHL7MessageString("MSH|^~\\&|\rZSN|" + fieldTexts[r] + "\r");
      // The message keeps its cursor between calls, so each read starts from a reset and sets
      // segment, field and repetition anew; otherwise a position left by the read before could
      // carry over.
      auto value = [&](int32_t field, int32_t repetition) {
        message->ResetPosition();
        message->SetSegmentIndex(1);
        message->SetFieldNo(field);
        message->SetRepeatNo(repetition);
        return message->GetValue();
      };
      const std::string id = value(1, 0);
      // Puts the cursor on field 5, so that GetRepeatCount counts the descriptions. The loop asks
      // for the count again on each turn, which works because value(5, d) leaves the cursor on
      // that same field.
      message->ResetPosition();
      message->SetSegmentIndex(1);
      message->SetFieldNo(5);
      std::vector<std::string> descriptions;
      for (int32_t d = 1; d <= message->GetRepeatCount(); ++d) descriptions.push_back(value(5, d));
      return std::make_pair(id, descriptions);
    });
    EXPECT_EQ(read, expected);
  }
  // All at once, as a search reads them.
  std::vector<snomedlite::TFoundConcept> all(rows.begin(), rows.begin() + 10);
  // The first ten rows are those without a line end or a NUL.
  snomedlite::ReadConcepts(all);
  EXPECT_EQ(all[0].conceptId, "22298006");
  EXPECT_EQ(all[0].descriptions, (std::vector<std::string>{"Myocardial infarction", "Heart attack", "MI"}));
  EXPECT_EQ(all[1].descriptions, (std::vector<std::string>{"A & B", "C ^ D", "\\x"}));
  EXPECT_EQ(all[2].conceptId, "id");
  // Of each repetition only the first component and its first subcomponent are kept: "last&x^y"
  // gives "last". The empty repetition between two others stays as an empty description.
  EXPECT_EQ(all[2].descriptions, (std::vector<std::string>{"first", "sub", "", "last"}));
  // The row "5" ends before field 5, which gives no description at all, not one empty description.
  EXPECT_EQ(all[7].descriptions, std::vector<std::string>{});
}

// A stored row whose fields hold a line end or a NUL (a database written by
// another program) is read by its own first line: the rows beside it, in
// one search, are read as they are.
TEST(SnomedLiteRows, ARowWithALineEndLeavesTheOtherRowsOfASearchAsTheyAre) {
  // The damaged texts are std::string so that the one with a NUL keeps all its 15 bytes. Where the
  // line end comes first, the row's own first line is empty, so neither an id nor a description is
  // read.
  const struct {
    const char* name;
    std::string damaged;
    const char* read;
  } cases[] = {
      {"a line feed", "7||||Heart\nstrain", "7|Heart"},
      {"a carriage return", "7||||Heart\rattack", "7|Heart"},
      {"a line that reads as a segment", "7||||Heart\rZSN|8||||Lung", "7|Heart"},
      {"a short line after it", "7||||Heart\nab", "7|Heart"},
      {"a line end before the id", "\n7||||Heart", ""},
      {"a NUL", std::string("7||||Heart\0ache", 15), "7|Heart"},
  };
  const auto described = [](const snomedlite::TFoundConcept& row) {
    std::string text = row.conceptId;
    for (const std::string& d : row.descriptions) text += "|" + d;
    return text;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The damaged row stands second, with good rows behind it: if its extra line counted as a
    // segment, the rows after it would get their neighbour's values, and the checks on rows 2 and
    // 3 would show it.
    std::vector<snomedlite::TFoundConcept> rows = {{"1||||Heart~Cardiac structure", "", {}},
                                                   {c.damaged, "", {}},
                                                   {"2||||Heart failure", "", {}},
                                                   {"3||||Heart attack~MI", "", {}}};
    try {
      snomedlite::ReadConcepts(rows);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "raised: " << e.what();
      continue;
    }
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(described(rows[0]), "1|Heart|Cardiac structure");
    EXPECT_EQ(described(rows[1]), c.read);
    EXPECT_EQ(described(rows[2]), "2|Heart failure");
    EXPECT_EQ(described(rows[3]), "3|Heart attack|MI");
  }
}

TEST_F(SnomedLite, EveryFormatIsWrittenExactly) {
  Build({ZSN("22298006", {"Heart attack", "MI"}, "404684003", "", {"57809008"}),
         ZSN("80891009", {"Heart <\"vessels\">"}, "123037004")});
  Ref<ISnomedLiteProcessor> processor = Processor();

  auto segmentsOf = [](const std::string& hl7) {
    std::vector<std::string> segments;
    // Takes each piece up to a carriage return; anything after the last one would be dropped. Two
    // concepts and the header therefore give three segments.
    for (size_t start = 0, end; (end = hl7.find('\r', start)) != std::string::npos; start = end + 1)
      segments.push_back(hl7.substr(start, end - start));
    return segments;
  };
  const std::vector<std::string> segments = segmentsOf(processor->SimpleSearch("heart", "HL7", 0));
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_NE(segments[0].find("|SNO|"), std::string::npos) << segments[0];
  // Compared whole, so empty fields at the end must not be written. The other concept had a parent
  // taken out of its segment and is trimmed before it is compared.
  EXPECT_EQ(segments[1], "ZSN|80891009||123037004||Heart <\"vessels\">");
  EXPECT_EQ(segments[2].substr(0, segments[2].find_last_not_of("|~") + 1),
            "ZSN|22298006||404684003||Heart attack~MI");
  const std::vector<std::string> unnamed = segmentsOf(processor->SimpleSearch("heart", "", 0));
  // Only the concept segments are compared; the two headers are not required to be equal.
  EXPECT_EQ(std::vector<std::string>(unnamed.begin() + 1, unnamed.end()),
            std::vector<std::string>(segments.begin() + 1, segments.end()));

  // The title is the first description alone, so "MI" does not appear. Quotes are escaped with a
  // backslash, while "<" and ">" stay as they are.
  EXPECT_EQ(processor->SimpleSearch("heart", "json", 0),
            "{\"totalResultsAvailable\":2, \"results\":["
            "{\"title\":\"Heart <\\\"vessels\\\">\", \"conceptID\":\"80891009\", \"mimeType\":\"text/plain\"}, "
            "{\"title\":\"Heart attack\", \"conceptID\":\"22298006\", \"mimeType\":\"text/plain\"}]}");

  // Here markup signs and quotes become entities, and the MIME type is text/html where the JSON
  // answer says text/plain.
  EXPECT_EQ(processor->SimpleSearch("heart", "xml", 0),
            "<?xml version=\"1.0\"?>\n<ResultSet totalResultsAvailable=\"2\">"
            "<Result><Title>Heart &lt;&quot;vessels&quot;&gt;</Title><ConceptID>80891009</ConceptID>"
            "<MimeType>text/html</MimeType></Result>"
            "<Result><Title>Heart attack</Title><ConceptID>22298006</ConceptID>"
            "<MimeType>text/html</MimeType></Result></ResultSet>");
  // The format name is compared without regard to case; unknown names give XML.
  EXPECT_EQ(processor->SimpleSearch("heart", "ResultSet", 0), processor->SimpleSearch("heart", "XmL", 0));

  fakes::ClearJournal();
  const std::string html = processor->SimpleSearch("heart", "Html", 0);
  // The page below is compared using this same text, which alone would not notice a changed style
  // sheet. The next three checks therefore pin its line count, its beginning with the CR LF line
  // end, and one rule that holds a tab.
  const std::string style = snomedlite::HTMLStyleText();
  EXPECT_EQ(std::count(style.begin(), style.end(), '\n'), 13);
  EXPECT_EQ(style.substr(0, 38), "body { background-color: #FFFFF0; }\r\np");
  EXPECT_NE(style.find("\r\ntr { border-width: 0; font-family: sans-serif;\tfont-size: 10px;}\r\n"), std::string::npos);
  EXPECT_EQ(html,
            "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\"><head><style type=\"text/css\">" +
                style +
                "</style></head><body><table><tr><th>Concept ID</th><th>Preferred term</th></tr>"
                "<tr><td>80891009</td><td>Heart &lt;&quot;vessels&quot;&gt;</td></tr>"
                "<tr><td>22298006</td><td>Heart attack</td></tr></table></body></html>");
  EXPECT_EQ(JournalCount("Log 3 html result: " + html), 1u);

  // No result: an empty list in every format.
  EXPECT_EQ(processor->SimpleSearch("lung", "json", 0), "{\"totalResultsAvailable\":0, \"results\":[]}");
  // With no children the root closes itself, and the count is still written.
  EXPECT_EQ(processor->SimpleSearch("lung", "xml", 0),
            "<?xml version=\"1.0\"?>\n<ResultSet totalResultsAvailable=\"0\" />");
  EXPECT_EQ(processor->GetResultCount(), 0);
}

// The XML answer is written straight; it must be what the document writer
// makes of the same tree, for the texts that need escapes or are empty.
TEST(SnomedLiteResults, TheXMLAnswerIsTheDocumentWritersText) {
  // Builds the expected text from Title() and conceptId through TXMLDoc, so any difference in
  // escaping or in how empty elements are written shows up as a failed comparison. The rows'
  // segment text is not used and is left empty in the cases.
  auto viaDocument = [](const std::vector<snomedlite::TFoundConcept>& rows) {
    TXMLDoc doc;
    TXMLNode* root = doc.GetRoot();
    root->SetName("ResultSet");
    root->AddIntAttribute("totalResultsAvailable", static_cast<int32_t>(rows.size()));
    for (const snomedlite::TFoundConcept& r : rows) {
      TXMLNode* result = root->AddChild("Result");
      result->AddChild("Title")->SetText(r.Title());
      result->AddChild("ConceptID")->SetText(r.conceptId);
      result->AddChild("MimeType")->SetText("text/html");
    }
    return doc.AsXML();
  };
  const std::vector<std::vector<snomedlite::TFoundConcept>> cases = {
      {},
      {{"", "1", {"Plain"}}},
      {{"", "2", {}}, {"", "", {""}}},
      {{"", "3&4", {"<a href='x'>\"quoted\" & more</a>"}}},
      {{"", "5", {std::string("caf\xE9 \x01\x1F tab\t end"), "second"}}},
  };
  for (const auto& rows : cases) {
    SCOPED_TRACE(rows.size());
    EXPECT_EQ(snomedlite::FormatResults(rows, "xml"), viaDocument(rows));
  }
}

// Each pooled connection keeps the search's statement: a later import on
// the manager's own connection commits and the next search sees its rows.
TEST_F(SnomedLite, AKeptSearchStatementSeesALaterImport) {
  Build({ZSN("1", {"Heart attack"})});
  // The same processor searches before and after the import, so the second search can meet a
  // statement that has already run. If that statement still held its read open, it would go on
  // seeing the database as it was.
  Ref<ISnomedLiteProcessor> processor = Processor();
  EXPECT_EQ(Ids(processor->SimpleSearch("heart", "", 0)), (std::vector<std::string>{"1"}));
  THL7ComboBase message(nullptr);
  message.SetMessageText("MSH|^~\\&|TEST|SITE|||20260101||MFN^M01|1|P|2.3\r" + ZSN("2", {"Heart"}) + "\r");
  const auto started = std::chrono::steady_clock::now();
  // Imports straight from a decoded message, without a file or a build. The time is taken around
  // this call because a lock held by the earlier search would show as a wait.
  manager_->ImportMessage(message.GetHL7Decoder());
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));  // no wait for a reader
  EXPECT_EQ(Ids(processor->SimpleSearch("heart", "", 0)), (std::vector<std::string>{"2", "1"}));
  // Neither concept has a top level, so both are stored with 0 and a restriction to 404684003
  // leaves none. A restriction of 0, as in the searches above, means no restriction.
  EXPECT_EQ(Ids(processor->SimpleSearch("heart", "", 404684003)), std::vector<std::string>{});
}

TEST_F(SnomedLite, SearchesRestrictAndLimit) {
  std::vector<std::string> segments;
  // Ids run from 1001 to 1101. The 50 even numbers get top level 71388002, the 51 odd ones
  // 404684003; the first three have parent 50, the others 60, and all have 70.
  for (int i = 1; i <= 101; ++i)
    segments.push_back(ZSN(std::to_string(1000 + i), {"Finding " + std::to_string(i)}, i % 2 ? "404684003" : "71388002",
                           "", {i <= 3 ? "50" : "60", "70"}));
  Build(segments);
  Ref<ISnomedLiteProcessor> processor = Processor();
  processor->SimpleSearch("finding", "hl7", 0);
  // 101 concepts match, so this is the row limit at work. The restricted search below stays under
  // it with 50.
  EXPECT_EQ(processor->GetResultCount(), 100);
  processor->SimpleSearch("finding", "hl7", 71388002);
  EXPECT_EQ(processor->GetResultCount(), 50);

  fakes::ClearJournal();
  processor->ChildOfSearch("", "70", "hl7");
  // An empty search text leaves the parent as the only condition, and the row limit of the plain
  // search does not apply: all 101 children come back.
  EXPECT_EQ(processor->GetResultCount(), 101);
  EXPECT_EQ(JournalCount("LogStrings 3 Snomed Childof: SELECT DISTINCT"), 1u);
  // Spaces around a code are accepted, and 99, which no concept has as a parent, adds nothing and
  // raises nothing.
  EXPECT_EQ(Ids(processor->ChildOfSearch("finding", " 50 ,99", "hl7")),
            (std::vector<std::string>{"1001", "1002", "1003"}));
  // Concepts 1001 to 1003 have both parents: without DISTINCT the list would hold 3 + 101 = 104
  // rows.
  EXPECT_EQ(Ids(processor->ChildOfSearch("finding", "50,70", "")).size(), 101u);  // each concept once
  EXPECT_EQ(Ids(processor->ChildOfSearch("1", "50", "")), (std::vector<std::string>{"1001"}));
  processor->ChildOfSearch("finding", "", "hl7");
  // An empty parent list is a search that finds nothing; it is not refused like a list with an
  // empty item in it.
  EXPECT_EQ(processor->GetResultCount(), 0);
}

TEST_F(SnomedLite, OutsideTextNeverBecomesSQL) {
  Build({ZSN("1", {"Heart"}, "", "", {"50"}), ZSN("2", {"Lung"}, "", "", {"50"})});
  Ref<ISnomedLiteProcessor> processor = Processor();
  // Besides SQL, the list holds near misses of a number: a sign, a space between digits, a
  // hexadecimal form, an empty item in the middle or at the end, and twenty nines, which do not
  // fit into 64 bits.
  const char* refused[] = {"50) OR (1=1", "50; DROP TABLE CONCEPTS", "50,", "abc", "-5", "5 0", "0x32",
                           "99999999999999999999", "50,,60"};
  for (const char* codes : refused) {
    SCOPED_TRACE(codes);
    EXPECT_THROW(processor->ChildOfSearch("", codes, "hl7"), EHL7ParameterError);
  }
  // Both rows are still there, so none of the refused texts reached the database as a statement.
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM CONCEPTS"), (std::vector<std::string>{"2"}));

  // Quotes and SQL in the search text are only words to match.
  EXPECT_EQ(processor->SimpleSearch("x' OR '1'='1", "json", 0), "{\"totalResultsAvailable\":0, \"results\":[]}");
  // Nor do they become full-text query syntax: quotes, parentheses,
  // operators and "-" only separate the words searched for.
  fakes::ClearJournal();
  // All the words must occur: "heart OR lung" finds nothing because no concept holds the word
  // "or", and "-heart" finds the heart where query syntax would exclude it. "*" and "\"(\"" leave
  // no word and find nothing.
  const struct {
    const char* text;
    std::vector<std::string> ids;
  } texts[] = {
      {"\"heart", {"1"}}, {"heart OR", {}}, {"(lung", {"2"}}, {"heart OR lung", {}}, {"-heart", {"1"}},
      {"NEAR lung", {}},   {"\"(\"", {}},      {"*", {}},       {"lu*", {"2"}},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.text);
    EXPECT_EQ(Ids(processor->SimpleSearch(t.text, "hl7", 0)), t.ids);
    // A text without words differs from an empty text here: "*" finds no child of 50, while an
    // empty text returns every child.
    EXPECT_EQ(Ids(processor->ChildOfSearch(t.text, "50", "hl7")), t.ids);
    // Each search must give its pooled connection back, also when it finds nothing.
    EXPECT_EQ(manager_->ConnectionsInUse(), 0u);
  }
  // A query with broken syntax would be logged as a failed statement even if the search then
  // returned an empty list, so the journal is checked as well as the ids.
  EXPECT_EQ(JournalCount("LogStrings 2 SQLite SQL failed"), 0u);
}

// The searches' full-text query: typed text's words, each quoted.
TEST(SnomedLiteQuery, TypedTextBecomesQuotedWords) {
  // Quoting takes the meaning from OR, NOT and NEAR, which stay as words, while a quote, a
  // parenthesis, "-" and ":" only end a word. A star after letters is kept inside the quotes,
  // where FTS3 still reads it as a prefix search; a star on its own gives no word.
  const struct {
    const char* text;
    const char* query;
  } cases[] = {
      {"heart", "\"heart\""},
      {"heart attack (dis*", "\"heart\" \"attack\" \"dis*\""},
      {"\"heart attack", "\"heart\" \"attack\""},
      {"a OR b NOT c NEAR d", "\"a\" \"OR\" \"b\" \"NOT\" \"c\" \"NEAR\" \"d\""},
      {"-x y:z", "\"x\" \"y\" \"z\""},
      {"hea* (", "\"hea*\""},
      {"( * ) \" -", ""},
      {"", ""},
      {"caf\xe9 au lait", "\"caf\xe9\" \"au\" \"lait\""},  // bytes above 127 are letters
  };
  for (const auto& c : cases) EXPECT_EQ(snomedlite::FullTextQuery(c.text), c.query) << c.text;
}

TEST_F(SnomedLite, AnEleventhConnectionWaitsThenTimesOut) {
  manager_->OpenDatabase();
  std::vector<TPooledItem*> held(kSnomedLitePoolSize);
  // The loop variable is a reference, so each acquired connection is written into the vector, and
  // the pool is then empty.
  for (TPooledItem*& item : held) manager_->AcquireConnection(item);
  TPooledItem* extra = nullptr;
  try {
    // With every connection out, this call waits for one to be released; nobody releases, so it
    // ends with the time out.
    manager_->AcquireConnection(extra);
    ADD_FAILURE() << "an eleventh connection was handed out";
  } catch (const EHL7PoolOverflow& e) {
    EXPECT_EQ(e.Message(), "The time out was reached while waiting for a semaphore resource.");
  }
  manager_->ReleaseConnection(held.back());
  // Getting a connection now shows that the wait which timed out used up no place in the pool.
  EXPECT_NO_THROW(manager_->AcquireConnection(extra));
  // The old last item has already been released. Replacing it with the new one makes the loop
  // below release each connection exactly once.
  held.back() = extra;
  for (TPooledItem* item : held) manager_->ReleaseConnection(item);
  EXPECT_EQ(manager_->ConnectionsInUse(), 0u);
}

TEST_F(SnomedLite, AvailabilityIsRememberedAndNeverRaises) {
  // A folder where the database file should be: it cannot be opened.
  fs::create_directories(dir_ + "db/ZVSNOMED.db3");
  // A folder in the file's place makes opening fail; the answer is false with one line in the log,
  // and no exception reaches the caller.
  EXPECT_FALSE(manager_->IsAvailable(false));
  EXPECT_EQ(JournalCount("Log 2 Error opening Snomed Database: "), 1u);
  fs::remove_all(dir_ + "db/ZVSNOMED.db3");

  // The failure was not remembered.
  Build({ZSN("1", {"IHD"}), ZSN("2", {"Australian Concept"})});
  EXPECT_TRUE(manager_->IsAvailable(false));
  TSQLiteDatabase other;
  other.Open(manager_->DatabaseFileName(), false);
  // Emptied through another connection, behind the manager's back: a fresh check would now say no,
  // as the new manager below does.
  other.Execute("DELETE FROM CONCEPTS;");
  EXPECT_TRUE(manager_->IsAvailable(true));  // within two minutes: the first answer

  NewManager();
  // The new manager has no earlier answer to give, so it looks for itself and finds no concepts.
  // The file does open, which is why the count of opening errors in the next line stays at 1.
  EXPECT_FALSE(manager_->IsAvailable(true));
  EXPECT_EQ(JournalCount("Log 2 Error opening Snomed Database"), 1u);
}

TEST_F(SnomedLite, AMissingFolderFallsBackForTheManagerAndItsConnections) {
  GetFrameworkConfig()->GetSnomedConfig()->SetTablePath(dir_ + "missing");
  NewManager();
  const std::string fallback = GetFramework()->GetMainDir() + "SMLOCAL/";
  // The fallback folder lies outside the test's own folder, so SetUp does not clear it, and a
  // database left there would add its rows to this test.
  fs::remove(fallback + kSnomedLiteFileName);
  Build({ZSN("1", {"Heart"})});
  EXPECT_EQ(manager_->DatabaseFileName(), fallback + kSnomedLiteFileName);
  EXPECT_FALSE(fs::exists(dir_ + "missing"));
  // The search runs on a pooled connection; finding the concept shows that it opened the same
  // fallback file as the manager that built it.
  EXPECT_EQ(Ids(Processor()->SimpleSearch("heart", "", 0)), (std::vector<std::string>{"1"}));

  // A new folder setting takes effect once the database is closed, for the connections too.
  GetFrameworkConfig()->GetSnomedConfig()->SetTablePath(dir_ + "db");
  // Closing is what makes the manager and its pool look at the setting again. The search below
  // finds nothing because the database in the new folder is empty; a connection still on the
  // fallback file would find concept 1.
  manager_->CloseDatabase();
  EXPECT_EQ(Ids(Processor()->SimpleSearch("heart", "", 0)), std::vector<std::string>{});
  EXPECT_EQ(manager_->DatabaseFileName(), dir_ + "db/" + kSnomedLiteFileName);
  fs::remove(fallback + kSnomedLiteFileName);
}

TEST_F(SnomedLite, ASecondBuildWhileOneRunsIsRefused) {
  WriteFile("a.rdt", {ZSN("1", {"Heart"})});
  std::promise<void> open;
  // The gate and the future are both set up before the thread starts, so the build cannot pass its
  // first file unnoticed.
  status_->SetGate(open.get_future().share());
  std::future<void> reached = status_->Reached();
  std::thread first([this] { manager_->BuildDatabase(dir_ + "data"); });
  // Returns once the build stands in StatusText. From here until the gate opens, it is certain to
  // be running, with no sleep or guess about timing.
  reached.wait();
  // The checks made while the thread runs use EXPECT: an ASSERT would leave the test at once, and
  // destroying a thread not yet joined ends the program.
  EXPECT_TRUE(manager_->Building());
  try {
    manager_->BuildDatabase(dir_ + "data");
    ADD_FAILURE() << "two builds ran at once";
  } catch (const EHL7FailedMethod& e) {
    EXPECT_EQ(e.Message(), "Database already being built");
  }
  // Searches go on while the build runs.
  EXPECT_EQ(Ids(Processor()->SimpleSearch("heart", "", 0)), std::vector<std::string>{});
  // Must come before the join, which would otherwise wait for a build that is itself waiting for
  // the gate.
  open.set_value();
  first.join();
  EXPECT_FALSE(manager_->Building());
  EXPECT_EQ(Ids(Processor()->SimpleSearch("heart", "", 0)), (std::vector<std::string>{"1"}));
  EXPECT_EQ(StatusTexts().back(), "Finished building Snomed database");
}

TEST(SnomedLiteManager, TheProcessHasOneManager) {
  Ref<ISnomedLiteManager> a, b;
  GetSnomedLiteManager(a);
  GetSnomedLiteManager(b);
  EXPECT_EQ(a.get(), b.get());
  // Gives up only the process's own reference; a still holds the old manager. The next one
  // therefore cannot land at the same address, and comparing the pointers below is meaningful.
  ReleaseSnomedLiteManager();
  GetSnomedLiteManager(b);
  EXPECT_NE(a.get(), b.get());
  ReleaseSnomedLiteManager();
}

}  // namespace
