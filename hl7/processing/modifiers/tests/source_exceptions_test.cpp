// The message-source exception rules over the real settings store and real
// files in the test run's data directory: storing and reloading, the import
// file, updates and their conflicts, the rule table's own consistency
// across a restart, lookups on eight threads beside an updating one, and
// the modifier that applies the rules.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "hl7/processing/modifiers/modifier.h"
#include "hl7/processing/modifiers/sourceexceptions.h"
#include "hl7/typed/hl7types.h"
#include "platform/sysutils.h"

namespace {

namespace fs = std::filesystem;

// Must be the section the table itself writes. Otherwise SetUp's erase would leave old rules
// behind, and Stored would compare against the wrong data.
constexpr char kSection[] = "MESSAGE_SOURCE_EXCEPTIONS";

// Called as HD(...).get() inside an argument list, the temporary Ref lives until the whole
// statement ends, so the raw pointer stays valid for the call.
Ref<IHL7HD> HD(const std::string& nameSpace, const std::string& universal, const std::string& type) {
  return Ref<IHL7HD>(new TDefaultHD(nameSpace, universal, type));
}

// A stand-alone ZME from its text.
Ref<IZME> ZME(const std::string& text) {
  THL7ComboBase combo(nullptr);
  // The MSH line is there to declare the delimiters. It takes index 0, so the rule's own text is
  // segment 1.
  combo.SetMessageText("MSH|^~\\&|\r" + text + "\r");
  return Supports<IZME>(CreateHL7Segment("ZME", combo.GetHL7Decoder()->GetSegment(1).get()));
}

std::string Text(IZME* rule) { return HL7SegmentToText("ZME", rule); }

Ref<IebStorage> Storage() { return GetFramework()->GetGlobalStorage(); }

// The store's rules as key=value lines, sorted as the store lists them.
std::string Stored() {
  TStringList lines;
  Storage()->ReadSectionValues(kSection, lines);
  return lines.Text();
}

// Stands in for a program restart: a new table that knows nothing but what Load finds. Load also
// takes in a waiting import file and may rename it, so a call can change the data directory as
// well as read it.
Ref<TMessageSourceExceptions> Reloaded() {
  Ref<TMessageSourceExceptions> table(new TMessageSourceExceptions(GetFramework()));
  table->Load();
  return table;
}

class SourceExceptionsTest : public ::testing::Test {
 protected:
  // CTest runs each test in a process of its own, all on the one data
  // directory: the store section and the import file are held for the test.
  void SetUp() override {
    // The lock is on a separate file, since the import file itself is removed and renamed during a
    // test. The descriptor is kept open for the whole test, because closing it gives up the lock.
    lock_ = ::open((GetFramework()->GetMainDir() + "SourceExceptionsTest.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock_, 0);
    // Waits here until a test in another process has finished. Everything below touches shared
    // data, so it has to come after this line.
    ASSERT_EQ(::flock(lock_, LOCK_EX), 0);
    Storage()->EraseSection(kSection);
    file_ = MessageSourceExceptionsImportFile(GetFramework().get());
    RemoveFiles();
    // Drops the shared table that GetMessageSourceExceptions hands out, so that the next caller
    // starts from the emptied section.
    ReleaseMessageSourceExceptions();
  }
  void TearDown() override {
    RemoveFiles();
    Storage()->EraseSection(kSection);
    ReleaseMessageSourceExceptions();
    // Closed last, so the cleanup above still runs under the lock. The check covers a failed open,
    // since gtest calls TearDown even after a fatal failure in SetUp.
    if (lock_ >= 0) ::close(lock_);  // and with it the lock
  }
  void RemoveFiles() {
    // With an error_code, remove reports trouble there instead of throwing. Most tests have no
    // import file, and its absence must not end them.
    std::error_code ignored;
    fs::remove(file_, ignored);
    fs::remove(file_ + ".imported", ignored);
  }
  // Replaces any earlier content. The temporary stream is closed at the end of the statement, so
  // the text is in the file before a following Reloaded reads it. Binary mode keeps the CR line
  // ends as given.
  void WriteImport(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }

  std::string file_;
  int lock_ = -1;
};

// Message text of n lines, CR after each.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text += std::string(line) + "\r";
  return text;
}

TEST_F(SourceExceptionsTest, RulesAreStoredUnderTheirSourceAndReadBack) {
  Ref<TMessageSourceExceptions> table = Reloaded();
  EXPECT_EQ(table->Count(), 0);
  table->AddRule(HD("LABA", "1.2.36.1", "ISO").get(), HD("LABB", "1.2.36.2", "ISO").get(), "moved");
  // AddRuleFrom keeps id, number and date as they stand in the segment, whereas AddRule above
  // leaves id and number empty and stamps the date itself.
  table->AddRuleFrom(ZME("ZME|R2|4|LABC^1.2.36.3^ISO||/saved|note|20260101").get());
  ASSERT_EQ(table->Count(), 2);

  Ref<IZME> rule = table->FindRule(HD("LABA", "1.2.36.1", "ISO").get());
  ASSERT_TRUE(rule);
  // The stamp depends on the clock, so its length is checked and its value is then reused in the
  // expected texts. 14 digits and a five-character zone make 19.
  const std::string date = rule->GetUpdate_date();
  EXPECT_EQ(date.size(), 19u) << date;  // yyyymmddhhnnss and the zone
  EXPECT_EQ(Text(rule.get()), "ZME|||LABA^1.2.36.1^ISO|LABB^1.2.36.2^ISO||moved|" + date);
  // The key is the source field's text and the value is the whole segment, so a rule can be
  // rebuilt from its value alone.
  EXPECT_EQ(Stored(), "LABA^1.2.36.1^ISO=ZME|||LABA^1.2.36.1^ISO|LABB^1.2.36.2^ISO||moved|" + date +
                          "\r\nLABC^1.2.36.3^ISO=ZME|R2|4|LABC^1.2.36.3^ISO||/saved|note|20260101\r\n");

  // All three parts, exactly.
  EXPECT_FALSE(table->FindRule(HD("laba", "1.2.36.1", "ISO").get()));
  // An empty type does not act as a wildcard.
  EXPECT_FALSE(table->HasRule(HD("LABA", "1.2.36.1", "").get()));
  EXPECT_TRUE(table->HasRule(HD("LABC", "1.2.36.3", "ISO").get()));

  Ref<TMessageSourceExceptions> again = Reloaded();
  ASSERT_EQ(again->Count(), 2);
  EXPECT_EQ(Text(again->FindRule(HD("LABC", "1.2.36.3", "ISO").get()).get()),
            "ZME|R2|4|LABC^1.2.36.3^ISO||/saved|note|20260101");
  THL7ComboBase copy(nullptr);
  copy.SetMessageText("MSH|^~\\&|\r");
  EXPECT_EQ(again->CopyRulesTo(copy.GetHL7Decoder()), 0);
  // The MSH plus two rules make three segments, appended in store order, so LABC is at index 2.
  // The 0 returned above is therefore not the number of rules copied.
  EXPECT_EQ(copy.GetHL7Decoder()->GetSegmentCount(), 3);
  EXPECT_EQ(copy.GetHL7Message()->GetSegmentText(2), "ZME|R2|4|LABC^1.2.36.3^ISO||/saved|note|20260101");

  // Deleting compares the texts exactly.
  again->DeleteRule(HD("labc", "1.2.36.3", "ISO").get());
  // Deleting a source that has no rule is silently ignored, with no exception.
  EXPECT_EQ(again->Count(), 2);
  again->DeleteRule(HD("LABC", "1.2.36.3", "ISO").get());
  EXPECT_EQ(again->Count(), 1);
  // The deletion goes through to the store at once, with no separate save step.
  EXPECT_FALSE(Storage()->ValueExists(kSection, "LABC^1.2.36.3^ISO"));
  EXPECT_EQ(Reloaded()->Count(), 1);
}

TEST_F(SourceExceptionsTest, TheImportFileIsStoredOnceAndRenamed) {
  // Three ZME segments give two rules, because two of them share the source LABA and the source is
  // the key. The PID between them is skipped without ending the import.
  WriteImport(Lines({"MSH|^~\\&|SITE||||20260101||ZME", "ZME|I1|1|LABA^1.2^ISO|LABB^2.2^ISO||first|20260101",
                     "PID|1", "ZME|I2|1|LABA^1.2^ISO|LABC^3.2^ISO||second|20260102",
                     "ZME|I3|1|LABD^4.2^ISO|||other|20260103"}));
  Ref<TMessageSourceExceptions> table = Reloaded();
  EXPECT_EQ(table->Count(), 2);
  EXPECT_EQ(table->FindRule(HD("LABA", "1.2", "ISO").get())->GetComment(), "second");  // the store keeps the later
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_TRUE(fs::exists(file_ + ".imported"));

  // With the imported name taken the file stays and comes in again, under the same keys.
  WriteImport(Lines({"MSH|^~\\&|SITE||||20260101||ZME", "ZME|I4|1|LABD^4.2^ISO|LABE^5.2^ISO||again|20260104"}));
  Ref<TMessageSourceExceptions> second = Reloaded();
  // Still two: the I4 rule has the source LABD and so replaces I3 instead of adding a third. That
  // is what makes repeated imports of the same file harmless to the count.
  EXPECT_EQ(second->Count(), 2);
  EXPECT_EQ(second->FindRule(HD("LABD", "4.2", "ISO").get())->GetComment(), "again");
  EXPECT_TRUE(fs::exists(file_));
  Ref<TMessageSourceExceptions> third = Reloaded();
  EXPECT_EQ(third->Count(), 2);
  EXPECT_TRUE(fs::exists(file_));
  TStringList keys;
  Storage()->ReadSection(kSection, keys);
  EXPECT_EQ(keys.CommaText(), "LABA^1.2^ISO,LABD^4.2^ISO");
}

TEST_F(SourceExceptionsTest, AnImportThatDoesNotParseKeepsNoTable) {
  // A stored rule is needed first, so that a table which lost it to the failed import could be
  // told from a proper one.
  Reloaded()->AddRule(HD("LABA", "1.2", "ISO").get(), HD("LABB", "2.2", "ISO").get(), "");
  WriteImport("this is no message\r");
  EXPECT_ANY_THROW(Reloaded());
  // A file that fails to parse is not renamed, so the next load meets it again.
  EXPECT_TRUE(fs::exists(file_));
  // Every user sees the fault, rather than a table without the stored rules.
  EXPECT_ANY_THROW(GetMessageSourceExceptions());
  // The second call shows that the first failure left no half-loaded table behind to be handed
  // out.
  EXPECT_ANY_THROW(GetMessageSourceExceptions());
  // Overwrites the bad text with a message that parses but holds no rules. The next call loads
  // again without a restart and finds the one stored rule.
  WriteImport(Lines({"MSH|^~\\&|SITE||||20260101||ZME"}));
  Ref<IMessageSourceExceptions> table = GetMessageSourceExceptions();
  EXPECT_EQ(table->Count(), 1);
  // Once a load has succeeded, callers share that one table.
  EXPECT_EQ(GetMessageSourceExceptions().get(), table.get());
}

TEST_F(SourceExceptionsTest, UpdatesCheckTheUpdateNumber) {
  Ref<TMessageSourceExceptions> table = Reloaded();
  table->AddRuleFrom(ZME("ZME|Rule1|2|LABA^1.2^ISO|LABB^2.2^ISO||old|20260101").get());
  table->AddRuleFrom(ZME("ZME|Rule2|x|LABC^3.2^ISO|LABD^4.2^ISO||other|20260101").get());
  const std::string before = Stored();

  struct TRow {
    const char* rule;
    const char* error;  // nullptr: accepted
  };
  // Rule1 is held with number 2, so an update sending 3 is refused. Nobody is refused although its
  // source LABA has a rule, because the rule to update is looked up by id and not by source.
  const TRow rows[] = {
      {"ZME|Rule1|3|LABA^1.2^ISO|LABX^9.2^ISO||new|20260102", "Multiuser conflict"},
      {"ZME|Nobody|2|LABA^1.2^ISO|LABX^9.2^ISO||new|20260102", "Message Source Exception Rule not found"},
      {"ZME|Rule2|2|LABC^3.2^ISO|LABX^9.2^ISO||new|20260102", "Multiuser conflict"},  // "x" counts as 1
  };
  for (const TRow& row : rows) {
    try {
      table->UpdateRule(ZME(row.rule).get());
      ADD_FAILURE() << row.rule;
    } catch (const EHL7ParameterError& e) {
      EXPECT_EQ(e.Message(), row.error) << row.rule;
    }
  }
  // A refused update must leave both sides as they were: the store here and the table in memory on
  // the next line.
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(table->FindRule(HD("LABA", "1.2", "ISO").get())->GetComment(), "old");
  EXPECT_THROW(table->UpdateRule(nullptr), EHL7ParameterError);

  // The id in another case is the same rule; the number is taken over as sent.
  table->UpdateRule(ZME("ZME|RULE1|2|LABA^1.2^ISO|LABX^9.2^ISO||new|20260102").get());
  // Accepted because the held "x" counts as 1, the number sent here.
  table->UpdateRule(ZME("ZME|Rule2|1|LABC^3.2^ISO|LABY^8.2^ISO||changed|20260102").get());
  // The segment is replaced whole, so the id takes the new spelling RULE1 and the number stays 2
  // instead of being raised.
  EXPECT_EQ(Text(table->FindRule(HD("LABA", "1.2", "ISO").get()).get()),
            "ZME|RULE1|2|LABA^1.2^ISO|LABX^9.2^ISO||new|20260102");
  EXPECT_EQ(Reloaded()->FindRule(HD("LABC", "3.2", "ISO").get())->GetComment(), "changed");
}

// What the table answers now is what it answers after a restart.
TEST_F(SourceExceptionsTest, TheTableAgreesWithTheStoreAcrossARestart) {
  Ref<TMessageSourceExceptions> table = Reloaded();
  // A second rule of a source replaces the first, as in the store.
  table->AddRule(HD("LABA", "1.2", "ISO").get(), HD("OLD", "1", "L").get(), "first");
  table->AddRule(HD("LABA", "1.2", "ISO").get(), HD("NEW", "2", "L").get(), "second");
  table->AddRuleFrom(ZME("ZME|R3|1|laba^1.2^ISO|LOWER^3^L||third|20260101").get());  // the store's key ignores case
  EXPECT_EQ(table->Count(), 1);
  // Lookups respect case while the store's key does not. After the lower-case rule took the entry,
  // the upper-case source finds nothing, and the table in memory has to answer that way before a
  // reload too.
  EXPECT_FALSE(table->HasRule(HD("LABA", "1.2", "ISO").get()));
  EXPECT_EQ(table->FindRule(HD("laba", "1.2", "ISO").get())->GetComment(), "third");

  // An update that moves a rule to another source leaves no entry under the old one.
  table->AddRuleFrom(ZME("ZME|R4|1|LABC^3.2^ISO|LABD^4.2^ISO||fourth|20260101").get());
  table->UpdateRule(ZME("ZME|R4|1|LABE^5.2^ISO|LABD^4.2^ISO||moved|20260102").get());
  EXPECT_FALSE(Storage()->ValueExists(kSection, "LABC^3.2^ISO"));
  // And one moved onto a source another rule holds takes its place.
  table->UpdateRule(ZME("ZME|R4|1|laba^1.2^ISO|LABD^4.2^ISO||over|20260103").get());
  EXPECT_EQ(table->Count(), 1);

  Ref<TMessageSourceExceptions> restarted = Reloaded();
  // The same questions go to the table that lived through the changes and to the one loaded
  // afterwards. An entry left behind in memory alone would show up as a difference between them.
  for (IMessageSourceExceptions* t : {static_cast<IMessageSourceExceptions*>(table.get()),
                                      static_cast<IMessageSourceExceptions*>(restarted.get())}) {
    EXPECT_EQ(t->Count(), 1);
    EXPECT_FALSE(t->HasRule(HD("LABC", "3.2", "ISO").get()));
    EXPECT_FALSE(t->HasRule(HD("LABE", "5.2", "ISO").get()));
    EXPECT_EQ(t->FindRule(HD("laba", "1.2", "ISO").get())->GetComment(), "over");
  }

  // A rule handed out is a copy: changing it changes nothing held.
  Ref<IZME> copy = restarted->FindRule(HD("laba", "1.2", "ISO").get());
  copy->SetComment("scribbled");
  EXPECT_EQ(restarted->FindRule(HD("laba", "1.2", "ISO").get())->GetComment(), "over");
}

TEST_F(SourceExceptionsTest, LookupsOnEightThreadsBesideAnUpdatingOne) {
  Ref<TMessageSourceExceptions> table = Reloaded();
  // The starting rule already fits the pattern the readers check, target "T" plus the comment, so
  // a lookup before the first update does not count as torn.
  table->AddRuleFrom(ZME("ZME|R1|1|LABA^1.2^ISO|T0^0^L||0|20260101").get());
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0}, missing{0}, lookups{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 8; ++t)
    readers.emplace_back([&] {
      Ref<IHL7HD> source = HD("LABA", "1.2", "ISO");
      while (!stop) {
        Ref<IZME> rule = table->FindRule(source.get());
        // The source has a rule throughout, so an empty result would mean an update let readers
        // see the moment between removing the old rule and adding the new one.
        if (!rule) {
          ++missing;
          continue;
        }
        // Target and comment are changed together by each update.
        if (rule->GetTarget_ID()->GetNameSpaceID() != "T" + rule->GetComment()) ++torn;
        ++lookups;
      }
    });
  for (int k = 1; k <= 200; ++k) {
    const std::string n = std::to_string(k);
    // For k = 7 the target is T7^7^L and the comment 7. The number stays 1 in every round, as an
    // update takes it over as sent and the next one must match it.
    table->UpdateRule(ZME("ZME|R1|1|LABA^1.2^ISO|T" + n + "^" + n + "^L||" + n + "|20260101").get());
  }
  stop = true;
  // The readers use the counters and the table by reference, so they must have ended before the
  // totals are read and before those locals go away.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(torn.load(), 0);
  EXPECT_EQ(missing.load(), 0);
  // Without a successful lookup the two zero checks above would prove nothing.
  EXPECT_GT(lookups.load(), 0);
  EXPECT_EQ(Reloaded()->FindRule(HD("LABA", "1.2", "ISO").get())->GetComment(), "200");
}

// ---- The modifier ----------------------------------------------------------

struct TOverrideRow {
  const char* name;
  // Restricts the modifier to one message of the input, and is also passed on to HL7Response.
  bool currentMessageOnly;
  std::string input;
  std::string expected;
};

TEST_F(SourceExceptionsTest, TheModifierPresentsResultsAsComingFromTheTarget) {
  {
    Ref<TMessageSourceExceptions> table = Reloaded();
    table->AddRule(HD("LABA", "1.2.36.1", "ISO").get(), HD("LABB", "1.2.36.2", "ISO").get(), "");
    // A target with a type but neither a namespace nor a universal id counts as no target: OBR-3
    // keeps SELF, and MSH-4 is set from it.
    table->AddRule(HD("SELF", "1.2.36.9", "ISO").get(), HD("", "", "X").get(), "no target");
  }
  const std::string msh1 = "MSH|^~\\&|APP|SENDER^9^L||||||ORU^R01|1|P|2.4";
  const std::string msh2 = "MSH|^~\\&|APP|OTHER^8^L||||||ORU^R01|2|P|2.4";
  // In the first row OBR-3 names LABA, which has a rule to LABB. F1 stays and the parts after it
  // change, MSH-4 goes from SENDER to LABB, and of the two ORCs just O2, the nearer one, follows.
  // The last two rows share one input: looking at the first OBR alone finds Q, which has no rule,
  // while going through all of them reaches LABA in the second.
  const TOverrideRow rows[] = {
      {"target: OBR-3, MSH-4 and the last ORC-3", false,
       Lines({msh1.c_str(), "ORC|RE||O1^X^1^L", "ORC|RE||O2^X^1^L", "OBR|1||F1^LABA^1.2.36.1^ISO|GLU"}),
       Lines({"MSH|^~\\&|APP|LABB^1.2.36.2^ISO||||||ORU^R01|1|P|2.4", "ORC|RE||O1^X^1^L",
              "ORC|RE||O2^LABB^1.2.36.2^ISO", "OBR|1||F1^LABB^1.2.36.2^ISO|GLU"})},
      {"no target: MSH-4 from OBR-3", false, Lines({msh1.c_str(), "ORC|RE||O1^X^1^L", "OBR|1||F1^SELF^1.2.36.9^ISO"}),
       Lines({"MSH|^~\\&|APP|SELF^1.2.36.9^ISO||||||ORU^R01|1|P|2.4", "ORC|RE||O1^X^1^L",
              "OBR|1||F1^SELF^1.2.36.9^ISO"})},
      {"no rule, other case, OBR before any MSH", false,
       Lines({"FHS|^~\\&|LAB", "OBR|1||F1^LABA^1.2.36.1^ISO", msh1.c_str(), "OBR|1||F1^laba^1.2.36.1^ISO"}),
       Lines({"FHS|^~\\&|LAB", "OBR|1||F1^LABA^1.2.36.1^ISO", msh1.c_str(), "OBR|1||F1^laba^1.2.36.1^ISO"})},
      {"an ORC of an earlier message stays", false,
       Lines({msh1.c_str(), "ORC|RE||O1^X^1^L", "OBR|1||F1^Q^1^L", msh2.c_str(), "OBR|1||F2^LABA^1.2.36.1^ISO"}),
       Lines({msh1.c_str(), "ORC|RE||O1^X^1^L", "OBR|1||F1^Q^1^L", "MSH|^~\\&|APP|LABB^1.2.36.2^ISO||||||ORU^R01|2|P|2.4",
              "OBR|1||F2^LABB^1.2.36.2^ISO"})},
      {"current message only: the first OBR", true,
       Lines({msh1.c_str(), "OBR|1||F1^Q^1^L", "OBR|2||F2^LABA^1.2.36.1^ISO"}),
       Lines({msh1.c_str(), "OBR|1||F1^Q^1^L", "OBR|2||F2^LABA^1.2.36.1^ISO"})},
      {"every OBR of the batch", false, Lines({msh1.c_str(), "OBR|1||F1^Q^1^L", "OBR|2||F2^LABA^1.2.36.1^ISO"}),
       Lines({"MSH|^~\\&|APP|LABB^1.2.36.2^ISO||||||ORU^R01|1|P|2.4", "OBR|1||F1^Q^1^L",
              "OBR|2||F2^LABB^1.2.36.2^ISO"})},
  };
  for (const TOverrideRow& row : rows) {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(row.input);
    if (row.currentMessageOnly) {
      // Individual messages are switched on before message 0, the first, is chosen as the current
      // one.
      combo.GetHL7Decoder()->SetIndividualMessages(true);
      combo.GetHL7Decoder()->SetCurrentMessage(0);
    }
    GetMessageModifierFactory()
        ->CreateForTranslatorFromList(combo.GetHL7Decoder(), "TOverrideOBRFillerOrderHDWithSourceExceptions")
        ->HL7Response(row.currentMessageOnly);
    // The whole text is compared, so a change to a segment that should have been left alone fails
    // the row too.
    EXPECT_EQ(combo.GetMessageText(), row.expected) << row.name;
  }
}

}  // namespace
