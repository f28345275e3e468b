// The CEN past-history objects over messages built under the archetype and
// read by the archetyped message reader: full entries, short entries, free
// text concepts, indicator codes, family ages of the wrong type, the
// histories and baseline measurements, refused entries, a message without
// the archetype, and the structure log's level.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "hl7/processing/readers/archetypereader.h"
#include "hl7/typed/gen/values.h"
#include "platform/classes.h"
#include "terminology/history/pasthistory.h"

namespace {

// The encoding characters are ^~\&, so ^ separates components and a backslash opens an escape,
// which the free-text case below uses for its line break.
const char* kMSH = "MSH|^~\\&|GP|CLINIC|||20240102||ORU^R01|C1|P|2.3.1";
// The archetype's name is the sixth component of OBX-3. The message without the archetype differs
// in that component alone.
const char* kMarker = "OBX|1|ST|ARCHETYPE^Archetype^L^^^CEN-PatientHistory.v1|1|marker";
// The one code the tests expect to read as true, whether as an entry's indicator, a family
// member's status flag or a smoking status. Its coding system counts too: the same identifier
// under L reads as false.
const char* kPresent = "31874001^Present^SNOMED-CT";

// An OBX at subID: OBX-2 type, OBX-5 value, OBX-6 units, OBX-14 date.
std::string Obx(const std::string& subID, const std::string& type, const std::string& value,
                const std::string& units = "", const std::string& date = "") {
  // OBX-3 is the same on every line, so only the sub-ID places a value in the tree. Eight
  // separators follow the units in OBX-6, which puts the date in OBX-14.
  return "OBX|1|" + type + "|CODE^Code^L|" + subID + "|" + value + "|" + units + "||||||||" + date;
}

// Each segment ends with a carriage return, the last one included, as HL7 v2 requires.
std::string Text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

// Every field of an entry at path (a past-history, procedure or family-history entry).
std::vector<std::string> FullEntry(const std::string& p, const std::string& conceptCode) {
  // With p = "1.1.1.1.1" the concept lands at 1.1.1.1.1.4.1.1. Children 1 to 3 are the element
  // codes, 4.1.1 the concept with the effective time in its date field, 4.1.2 and 4.1.4 the living
  // and deceased ages, 4.1.3 the status flag, 4.2 the detail text and 4.3 the indicator.
  return {Obx(p + ".1", "CE", "72705000^Mother^SNOMED-CT"),
          Obx(p + ".2", "CE", "410515003^Known present^SNOMED-CT"),
          Obx(p + ".3", "CE", "255604002^Mild^SNOMED-CT"),
          Obx(p + ".4.1.1", "CE", conceptCode, "", "20190304"),
          Obx(p + ".4.1.2", "NM", "54"),
          Obx(p + ".4.1.3", "CE", kPresent),
          Obx(p + ".4.1.4", "NM", "71"),
          Obx(p + ".4.2", "ST", "Treated at home"),
          Obx(p + ".4.3", "CE", kPresent)};
}

// Goes through the real reader, so a test covers the parsing of the text as well as the history
// objects. Any segments can be passed, including ones without the marker.
Ref<ICENPastHistory> Read(const std::vector<std::string>& lines) {
  Ref<IArchetypedMessageReader> reader;
  NewArchetypedMessageReader(reader);
  reader->LoadFromText(Text(lines), 0);
  return Ref<ICENPastHistory>(new TCENPastHistory(reader));
}

// Shows the first three components only, so an empty code gives "^^" and alternate components need
// checks of their own. The reference must not be null.
std::string Code(const Ref<IHL7CE>& ce) {
  return ce->GetIdentifier() + "^" + ce->GetText() + "^" + ce->GetNameOfCodingSystem();
}

// The body is taken by value, so the caller's lines stay unchanged. The header, OBR and marker go
// in front of every observation.
std::vector<std::string> Message(std::vector<std::string> body) {
  body.insert(body.begin(), {kMSH, "OBR|1", kMarker});
  return body;
}

// The second number of a path picks the list: 1.1 past history, 1.2 procedures, 1.3 family
// history, while 1.4 holds the history date. Entries are numbered from 1 in the message but from 0
// in the getters, so 1.1.1.1.2 is GetPastHistory(1).
TEST(CENPastHistory, FullEntriesOfEachList) {
  std::vector<std::string> body = FullEntry("1.1.1.1.1", "22298006^Myocardial infarction^SNOMED-CT");
  for (const std::string& line : FullEntry("1.1.1.1.2", "195967001^Asthma^SNOMED-CT")) body.push_back(line);
  for (const std::string& line : FullEntry("1.2.1.1.1", "80146002^Appendectomy^SNOMED-CT")) body.push_back(line);
  for (const std::string& line : FullEntry("1.3.1.1.1", "73211009^Diabetes mellitus^SNOMED-CT"))
    body.push_back(line);
  body.push_back(Obx("1.4.1.1", "DT", "20240101"));
  Ref<ICENPastHistory> history = Read(Message(body));

  EXPECT_EQ(history->GetPastHistoryCount(), 2);
  EXPECT_EQ(history->GetProcedureCount(), 1);
  EXPECT_EQ(history->GetFamilyHistoryCount(), 1);
  EXPECT_EQ(history->GetHistoryDate(), "20240101");

  // All four entries have the same fields apart from the concept, so one loop checks them and a
  // mix-up between lists shows in the concept code.
  const struct {
    const char* name;
    Ref<ISnomedContextObject> entry;
    const char* conceptCode;
  } entries[] = {{"past history 1", history->GetPastHistory(0), "22298006^Myocardial infarction^SNOMED-CT"},
                 {"past history 2", history->GetPastHistory(1), "195967001^Asthma^SNOMED-CT"},
                 {"procedure", history->GetProcedure(0), "80146002^Appendectomy^SNOMED-CT"},
                 {"family history", history->GetFamilyHistory(0), "73211009^Diabetes mellitus^SNOMED-CT"}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(Code(e.entry->GetConcept()), e.conceptCode);
    EXPECT_EQ(e.entry->GetEffectiveTime(), "20190304");
    EXPECT_EQ(e.entry->GetDetailText(), "Treated at home");
    EXPECT_TRUE(e.entry->GetIndicator());
    EXPECT_EQ(Code(e.entry->GetElement1Code()), "72705000^Mother^SNOMED-CT");
    EXPECT_EQ(Code(e.entry->GetElement2Code()), "410515003^Known present^SNOMED-CT");
    EXPECT_EQ(Code(e.entry->GetElement3Code()), "255604002^Mild^SNOMED-CT");
  }
  // Only a family-history entry reads the ages and the status flag.
  EXPECT_FALSE(Supports<ISnomedFamilyHistoryContextObject>(entries[0].entry));
  Ref<ISnomedFamilyHistoryContextObject> family = Supports<ISnomedFamilyHistoryContextObject>(entries[3].entry);
  // Stops the test here on a failed cast, before the null reference is used.
  ASSERT_TRUE(family);
  EXPECT_EQ(family->GetLivingEstimatedAge(), 54);
  EXPECT_EQ(family->GetDeceasedEstimatedAge(), 71);
  EXPECT_TRUE(family->GetStatusFlag());

  // Two entries exist, so -1 and 2 are the nearest invalid indexes on either side. The exception
  // is caught by hand because its message is checked too, which EXPECT_THROW does not do.
  for (int32_t index : {-1, 2}) {
    try {
      history->GetPastHistory(index);
      ADD_FAILURE() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "Invalid Past History Index");
    }
  }
  EXPECT_THROW(history->GetProcedure(1), EListError);
  EXPECT_THROW(history->GetFamilyHistory(1), EListError);
}

TEST(CENPastHistory, ShortEntriesFreeTextAndIndicators) {
  const std::string p = "1.1.1.1.";
  Ref<ICENPastHistory> history = Read(Message({
      // 1: two children only.
      Obx(p + "1.1", "CE", "72705000^Mother^SNOMED-CT"), Obx(p + "1.2", "CE", "410515003^Known^SNOMED-CT"),
      // 2, 3: free-text concepts.
      Obx(p + "2.1", "CE", "a^A^L"), Obx(p + "2.4.1.1", "ST", "Fell off a horse", "", "2001"),
      Obx(p + "3.1", "CE", "a^A^L"), Obx(p + "3.4.1.1", "FT", "Broken\\.br\\arm"),
      // 4: another code as indicator; 5: no indicator node; 6: the indicator present.
      Obx(p + "4.1", "CE", "a^A^L"), Obx(p + "4.4.1.1", "CE", "1^X^L"), Obx(p + "4.4.3", "CE", "373067005^No^SNOMED-CT"),
      Obx(p + "5.1", "CE", "a^A^L"), Obx(p + "5.4.1.1", "CE", "1^X^L"), Obx(p + "5.4.2", "ST", "detail"),
      Obx(p + "6.1", "CE", "a^A^L"), Obx(p + "6.4.1.1", "CE", "1^X^L"), Obx(p + "6.4.3", "CE", kPresent),
      // 7: the indicator's code in another system.
      Obx(p + "7.1", "CE", "a^A^L"), Obx(p + "7.4.1.1", "CE", "1^X^L"), Obx(p + "7.4.3", "CE", "31874001^Present^L"),
  }));
  // Fatal on a mismatch, since the indexes used below would otherwise raise.
  ASSERT_EQ(history->GetPastHistoryCount(), 7);

  // Missing children give empty codes and texts, not null references, and a missing indicator
  // counts as true.
  Ref<ISnomedContextObject> shortEntry = history->GetPastHistory(0);
  EXPECT_EQ(Code(shortEntry->GetElement1Code()), "72705000^Mother^SNOMED-CT");
  EXPECT_EQ(Code(shortEntry->GetElement2Code()), "410515003^Known^SNOMED-CT");
  EXPECT_EQ(Code(shortEntry->GetElement3Code()), "^^");
  EXPECT_EQ(Code(shortEntry->GetConcept()), "^^");
  EXPECT_EQ(shortEntry->GetEffectiveTime(), "");
  EXPECT_EQ(shortEntry->GetDetailText(), "");
  EXPECT_TRUE(shortEntry->GetIndicator());

  const struct {
    int32_t index;
    const char* conceptCode;
    const char* effectiveTime;
    bool indicator;
    const char* detail;
  } cases[] = {{1, "^Fell off a horse^", "2001", true, ""},   {2, "^Broken\r\narm^", "", true, ""},
               {3, "1^X^L", "", false, ""},                   {4, "1^X^L", "", true, "detail"},
               {5, "1^X^L", "", true, ""},                    {6, "1^X^L", "", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    Ref<ISnomedContextObject> entry = history->GetPastHistory(c.index);
    EXPECT_EQ(Code(entry->GetConcept()), c.conceptCode);
    // Code does not show the alternate components, so this one is checked separately.
    EXPECT_EQ(entry->GetConcept()->GetAlternateIdentifier(), "");
    EXPECT_EQ(entry->GetEffectiveTime(), c.effectiveTime);
    EXPECT_EQ(entry->GetIndicator(), c.indicator);
    EXPECT_EQ(entry->GetDetailText(), c.detail);
  }
}

// A value that cannot be used gives 0 or false and raises nothing. An age needs both the NM type
// and a numeric text: "54" sent as ST and "about 70" sent as NM each give 0. The status flag needs
// the coded value, so the bare identifier sent as ST is false.
TEST(CENPastHistory, FamilyAgesCountOnlyAsNumbers) {
  const std::string p = "1.3.1.1.";
  Ref<ICENPastHistory> history = Read(Message({
      Obx(p + "1.1", "CE", "72705000^Mother^SNOMED-CT"), Obx(p + "1.4.1.1", "CE", "1^X^L"),
      Obx(p + "1.4.1.2", "ST", "54"), Obx(p + "1.4.1.3", "ST", "31874001"), Obx(p + "1.4.1.4", "NM", "about 70"),
      Obx(p + "2.1", "CE", "72705000^Mother^SNOMED-CT"), Obx(p + "2.4.1.1", "CE", "1^X^L"),
      Obx(p + "2.4.1.2", "NM", "54"), Obx(p + "2.4.1.3", "CE", "1^Other^SNOMED-CT"),
      // 3: only the living age.
      Obx(p + "3.1", "CE", "72705000^Mother^SNOMED-CT"), Obx(p + "3.4.1.1", "CE", "1^X^L"),
      Obx(p + "3.4.1.2", "NM", "40"),
  }));
  const struct {
    int32_t index;
    int32_t living;
    bool status;
    int32_t deceased;
  } cases[] = {{0, 0, false, 0}, {1, 54, false, 0}, {2, 40, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    Ref<ISnomedFamilyHistoryContextObject> entry =
        Supports<ISnomedFamilyHistoryContextObject>(history->GetFamilyHistory(c.index));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetLivingEstimatedAge(), c.living);
    EXPECT_EQ(entry->GetStatusFlag(), c.status);
    EXPECT_EQ(entry->GetDeceasedEstimatedAge(), c.deceased);
    EXPECT_EQ(Code(entry->GetElement1Code()), "72705000^Mother^SNOMED-CT");
  }
}

// Smoking lies under 1.5, alcohol under 1.6 and the baseline under 1.7. For the first two, child
// 1.1 is the status and 1.2.n is measurement n; a baseline measurement sits directly at 1.7.n.
TEST(CENPastHistory, HistoriesAndBaselineMeasurements) {
  Ref<ICENPastHistory> history = Read(Message({
      Obx("1.5.1.1", "CE", kPresent), Obx("1.5.1.2.1", "NM", "20", "{cig}/d^cigarettes per day^UCUM"),
      Obx("1.5.1.2.2", "NM", "12.5", "a^years^L"), Obx("1.5.1.2.3", "NM", "lots"),
      Obx("1.6.1.1", "CE", "373067005^No^SNOMED-CT"), Obx("1.6.1.2.4", "NM", "-3.25", "u^units^L"),
      Obx("1.7.1", "NM", "172", "cm^centimetre^UCUM"),
  }));
  Ref<ICENSmokingHistory> smoking = history->GetSmokingHistory();
  Ref<ICENAlcoholHistory> alcohol = history->GetAlcoholHistory();
  Ref<ICENBaselineData> baseline = history->GetBaselineData();
  EXPECT_TRUE(smoking->GetStatus());
  EXPECT_FALSE(alcohol->GetStatus());

  using Getter = std::function<bool(long double&, Ref<IHL7CE>&)>;
  // The result tells whether the node exists, not whether its value is a number: "lots" is found,
  // with value 0 and empty units. Null units in the table mean an absent node, for which the
  // getter must hand back a null reference.
  const struct {
    const char* name;
    Getter get;
    bool found;
    long double value;
    const char* units;
  } cases[] = {
      {"smoking 1", [&](auto& v, auto& u) { return smoking->GetMeasurement1(v, u); }, true, 20,
       "{cig}/d^cigarettes per day^UCUM"},
      {"smoking 2", [&](auto& v, auto& u) { return smoking->GetMeasurement2(v, u); }, true, 12.5L, "a^years^L"},
      {"smoking 3, not a number", [&](auto& v, auto& u) { return smoking->GetMeasurement3(v, u); }, true, 0, "^^"},
      {"alcohol 1, absent", [&](auto& v, auto& u) { return alcohol->GetMeasurement1(v, u); }, false, 0, nullptr},
      {"alcohol 2", [&](auto& v, auto& u) { return alcohol->GetMeasurement2(v, u); }, false, 0, nullptr},
      {"alcohol 3", [&](auto& v, auto& u) { return alcohol->GetMeasurement3(v, u); }, false, 0, nullptr},
      {"alcohol 4", [&](auto& v, auto& u) { return alcohol->GetMeasurement4(v, u); }, true, -3.25L, "u^units^L"},
      {"baseline 1", [&](auto& v, auto& u) { return baseline->GetMeasurement1(v, u); }, true, 172,
       "cm^centimetre^UCUM"},
      {"baseline 2", [&](auto& v, auto& u) { return baseline->GetMeasurement2(v, u); }, false, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outputs start with leftovers, so a getter that returns false without resetting them
    // fails the checks.
    long double value = 99;
    Ref<IHL7CE> units(new TDefaultCE("stale"));
    EXPECT_EQ(c.get(value, units), c.found);
    // Exact comparison works because 20, 12.5, -3.25 and 172 have exact binary forms.
    EXPECT_EQ(value, c.value);
    if (c.units)
      EXPECT_EQ(Code(units), c.units);
    else
      EXPECT_FALSE(units);
  }

  // The parts count on the history: they keep it alive.
  history = nullptr;
  EXPECT_TRUE(smoking->GetStatus());
  long double value = 0;
  Ref<IHL7CE> units;
  EXPECT_TRUE(baseline->GetMeasurement1(value, units));
}

// The observations sit at paths that would count under the right archetype, so the zeros and empty
// values here come from the marker alone. The smoking, alcohol and baseline parts are still
// returned and can be called.
TEST(CENPastHistory, AMessageWithoutTheArchetype) {
  Ref<ICENPastHistory> history =
      Read({kMSH, "OBR|1", "OBX|1|ST|ARCHETYPE^Archetype^L^^^CEN-Other.v1|1|marker", Obx("1.1.1.1.1.1", "CE", kPresent),
            Obx("1.5.1.1", "CE", kPresent)});
  EXPECT_EQ(history->GetPastHistoryCount(), 0);
  EXPECT_EQ(history->GetProcedureCount(), 0);
  EXPECT_EQ(history->GetFamilyHistoryCount(), 0);
  EXPECT_EQ(history->GetHistoryDate(), "");
  EXPECT_FALSE(history->GetSmokingHistory()->GetStatus());
  EXPECT_FALSE(history->GetAlcoholHistory()->GetStatus());
  // Starts at 5 to prove that the failed read sets it to 0.
  long double value = 5;
  Ref<IHL7CE> units;
  EXPECT_FALSE(history->GetBaselineData()->GetMeasurement1(value, units));
  EXPECT_EQ(value, 0);
  EXPECT_THROW(history->GetPastHistory(0), EListError);
  EXPECT_THROW(history->GetProcedure(0), EListError);
  EXPECT_THROW(history->GetFamilyHistory(0), EListError);
  // A grouping node has no value: the date is empty.
  EXPECT_EQ(Read(Message({Obx("1.4.1.1.1", "ST", "x")}))->GetHistoryDate(), "");
}

TEST(CENPastHistory, MalformedEntriesRaise) {
  const std::string p = "1.1.1.1.";
  Ref<ICENPastHistory> history = Read(Message({
      // 1: an entry with no children (a later entry makes it).
      // 2: a fourth child with no children.
      Obx(p + "2.1", "CE", "a^A^L"), Obx(p + "2.4", "ST", "x"),
      // 3: a concept that is not a coded value.
      Obx(p + "3.1", "CE", "a^A^L"), Obx(p + "3.4.1.1", "NM", "12"),
      Obx(p + "4.1", "CE", "a^A^L"),
  }));
  // Only entries 2 to 4 have lines, yet the count is 4, because sub-ID number 2 implies a first
  // node.
  ASSERT_EQ(history->GetPastHistoryCount(), 4);
  // The index is within the count, so the error comes from reading the entry: the first has no
  // children, and the fourth child of the second has a value but nothing beneath it.
  EXPECT_THROW(history->GetPastHistory(0), EListError);
  EXPECT_THROW(history->GetPastHistory(1), EListError);
  // Drops what loading and the earlier reads logged, leaving only the lines of the next call.
  fakes::ClearJournal();
  EXPECT_THROW(history->GetPastHistory(2), EIntfCastError);
  std::vector<std::string> logged;
  // Finding the text at position 0 makes this a prefix test. Comparing the whole vector below also
  // fails if the line is logged twice.
  for (const std::string& line : fakes::Journal())
    if (line.rfind("Log 2 TCENSnomedContextObject.ReadFromNode", 0) == 0) logged.push_back(line);
  EXPECT_EQ(logged, (std::vector<std::string>{"Log 2 TCENSnomedContextObject.ReadFromNode: SubID = 1.1.1.1.3.4.1.1, "
                                              "Value_Type = NM"}));
  // A single child is enough for an entry to be read, and the failures before it do not affect it.
  EXPECT_NO_THROW(history->GetPastHistory(3));
}

TEST(CENPastHistory, TheStructureIsLoggedOnlyAboveLevel3) {
  Ref<IebLog> log = GetFramework()->GetLog();
  // The level belongs to the framework's log, which other tests share, so it is put back at the
  // end.
  const int32_t level = log->GetLogLevel();
  // The two sides of the threshold: level 3 must log no structure, level 4 exactly one line.
  for (int32_t at : {3, 4}) {
    SCOPED_TRACE(at);
    log->SetLogLevel(at);
    fakes::ClearJournal();
    // The history is discarded, since building it is what writes the log line.
    Read(Message({Obx("1.4.1.1", "DT", "20240101")}));
    size_t structure = 0;
    for (const std::string& line : fakes::Journal()) structure += line.rfind("Log 4 Message Structure: MSH|", 0) == 0;
    EXPECT_EQ(structure, at > 3 ? 1u : 0u);
  }
  log->SetLogLevel(level);
}

TEST(CENSnomedContextObject, AssignCopiesTheCodes) {
  Ref<IHL7CE> conceptCode(new TDefaultCE("22298006", "MI", "SNOMED-CT", "I21", "AMI", "I10"));
  Ref<IHL7CE> one(new TDefaultCE("1")), two(new TDefaultCE("2")), three(new TDefaultCE("3"));
  Ref<ISnomedContextObject> entry(new TCENSnomedContextObject);
  // The third element code comes before the first and second in the argument list. The distinct
  // identifiers 1, 2 and 3 reveal any swap.
  entry->Assign(conceptCode.get(), "2001", false, three.get(), one.get(), two.get(), "text");
  // Changes the source after the assignment; the entry must still hold 22298006.
  conceptCode->SetIdentifier("changed");
  EXPECT_EQ(Code(entry->GetConcept()), "22298006^MI^SNOMED-CT");
  EXPECT_EQ(entry->GetConcept()->GetNameOfAlternateCodingSystem(), "I10");
  EXPECT_EQ(entry->GetEffectiveTime(), "2001");
  EXPECT_FALSE(entry->GetIndicator());
  EXPECT_EQ(entry->GetDetailText(), "text");
  EXPECT_EQ(entry->GetElement1Code()->GetIdentifier(), "1");
  EXPECT_EQ(entry->GetElement2Code()->GetIdentifier(), "2");
  EXPECT_EQ(entry->GetElement3Code()->GetIdentifier(), "3");
  entry->SetDetailText("other");
  EXPECT_EQ(entry->GetDetailText(), "other");
}

}  // namespace
