// The observation master-file, patient-care and the system's own Z segments:
// every field at its HL7 position and each interface's slot order, written
// from the segment descriptions; the copy routines' nil, same-object, same-
// segment and repetition rules; HL7Assign; the rule copy and empty writes;
// the repetition cursor of the repeating text fields; the registration groups.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/segments/gen/registry.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/care_z_segments.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_more_segments;
using hl7_transcription::Slots;
using hl7_transcription::Tokens;
using V = std::vector<std::string>;

// The fixture of more_segments.h; ZSN-8's SMA values carry their flag
// (component 6) as "F", which a copy of the value always writes.
template <class I>
std::map<int, std::string> FixtureOf(const std::string& id, const std::string& prefix) {
  // The map goes from field position to the field's text in the message. The prefix sets two
  // fixtures apart, so a value left from one cannot pass for a value of the other.
  std::map<int, std::string> out = Fixture(Fields<I>(), prefix);
  if (id == "ZSN") {
    const std::string n = prefix + "8";
    // Five carets put the F in component 6. With prefix Y the field becomes
    // Y8^^^^^F~Y8b^^^^^F~Y8c^^^^^F, three repetitions that a copy can reproduce exactly.
    out[8] = n + "^^^^^F~" + n + "b^^^^^F~" + n + "c^^^^^F";
  }
  return out;
}

template <class I>
void CheckFields(const char* id) {
  // Both fixtures are built from the same id, which must name the segment of I: FixtureOf decides
  // by the id, not by the type, whether ZSN-8 gets its special text.
  CheckFieldPositions<I>(id, FixtureOf<I>(id, ""), FixtureOf<I>(id, "Y"));
}

TEST(HL7CareZTranscription, FieldsAtTheirPositions) {
  CheckFields<IOM1>("OM1");
  CheckFields<IOM5>("OM5");
  CheckFields<IGOL>("GOL");
  CheckFields<IPRB>("PRB");
  CheckFields<IPTH>("PTH");
  CheckFields<IROL>("ROL");
  CheckFields<IVAR>("VAR");
  CheckFields<IZME>("ZME");
  CheckFields<IZTV>("ZTV");
  CheckFields<IZAD>("ZAD");
  CheckFields<IZDG>("ZDG");
  CheckFields<IZDE>("ZDE");
  CheckFields<IZTD>("ZTD");
  CheckFields<IZCD>("ZCD");
  CheckFields<IZTB>("ZTB");
  CheckFields<IZCB>("ZCB");
  CheckFields<IZSN>("ZSN");
  CheckFields<IZSU>("ZSU");
  CheckFields<IZDS>("ZDS");
}

// The getters of every field, then the setters, the counts of the repeating
// fields and the list getters; a field listed in `after` is left out there
// and its getter, count and setter follow the list getters (ZSN-14).
template <class I>
V Layout(const std::string& after = "") {
  // For OM5 this yields three Get names, three Set names, one _Count and one _List, in that order,
  // 8 in total.
  const std::vector<TFieldCase<I>> fields = Fields<I>();
  V out;
  for (const auto& f : fields)
    if (f.prop != after) out.push_back("Get" + f.prop);
  for (const auto& f : fields)
    if (f.prop != after) out.push_back("Set" + f.prop);
  // R and L fields both have a count, hence the test against F rather than for L.
  for (const auto& f : fields)
    if (f.kind != 'F' && f.prop != after) out.push_back("Get" + f.prop + "_Count");
  // There is no test against `after` here: the one field passed that way, Ancestors, is an R field
  // and has no list getter to leave out.
  for (const auto& f : fields)
    if (f.kind == 'L') out.push_back("Get" + f.prop + "_List");
  // The late field's three methods close the interface, count before setter. For ZSN that makes 12
  // getters, 12 setters, 7 counts, 6 lists and these 3, which is 40.
  if (!after.empty()) out.insert(out.end(), {"Get" + after, "Get" + after + "_Count", "Set" + after});
  return out;
}

TEST(HL7CareZTranscription, SlotOrders) {
  // The totals are written out as numbers so that they do not depend on Layout. They follow from
  // the field lists as twice the fields, plus one per R or L field, plus one more per L field: ZSN
  // has 13 fields, 8 of them repeating and 6 with a list, so 26 + 8 + 6 = 40.
  const std::vector<std::pair<V, size_t>> rows = {
      {Slots<IOM1>(), 124}, {Slots<IOM5>(), 8},  {Slots<IGOL>(), 48}, {Slots<IPRB>(), 52}, {Slots<IPTH>(), 12},
      {Slots<IROL>(), 16},  {Slots<IVAR>(), 14}, {Slots<IZME>(), 14}, {Slots<IZTV>(), 8},  {Slots<IZAD>(), 36},
      {Slots<IZDG>(), 36},  {Slots<IZDE>(), 31}, {Slots<IZTD>(), 12}, {Slots<IZCD>(), 8},  {Slots<IZTB>(), 6},
      {Slots<IZCB>(), 6},   {Slots<IZSN>(), 40}, {Slots<IZSU>(), 24}, {Slots<IZDS>(), 28}};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].first.size(), rows[i].second) << "row " << i;
  EXPECT_EQ(Slots<IOM1>(), Layout<IOM1>());
  EXPECT_EQ(Slots<IOM5>(), Layout<IOM5>());
  EXPECT_EQ(Slots<IGOL>(), Layout<IGOL>());
  EXPECT_EQ(Slots<IPRB>(), Layout<IPRB>());
  EXPECT_EQ(Slots<IPTH>(), Layout<IPTH>());
  EXPECT_EQ(Slots<IROL>(), Layout<IROL>());
  EXPECT_EQ(Slots<IVAR>(), Layout<IVAR>());
  EXPECT_EQ(Slots<IZME>(), Layout<IZME>());
  EXPECT_EQ(Slots<IZTV>(), Layout<IZTV>());
  EXPECT_EQ(Slots<IZAD>(), Layout<IZAD>());
  EXPECT_EQ(Slots<IZDG>(), Layout<IZDG>());
  EXPECT_EQ(Slots<IZDE>(), Layout<IZDE>());
  EXPECT_EQ(Slots<IZTD>(), Layout<IZTD>());
  EXPECT_EQ(Slots<IZCD>(), Layout<IZCD>());
  EXPECT_EQ(Slots<IZTB>(), Layout<IZTB>());
  EXPECT_EQ(Slots<IZCB>(), Layout<IZCB>());
  // Ancestors is the one property whose methods stand after the list getters, so its name is
  // passed to move them there.
  EXPECT_EQ(Slots<IZSN>(), Layout<IZSN>("Ancestors"));
  EXPECT_EQ(Slots<IZDS>(), Layout<IZDS>());
  // Comment (ZSU-10) second among the getters and among the setters.
  V zsu = Layout<IZSU>();
  // The name is removed before it is inserted again, so the total stays at 24. Both finds rely on
  // Comment being in the ZSU list, since erasing at end() is undefined.
  zsu.erase(std::find(zsu.begin(), zsu.end(), "GetComment"));
  zsu.insert(zsu.begin() + 1, "GetComment");
  zsu.erase(std::find(zsu.begin(), zsu.end(), "SetComment"));
  // The setters start after the ten getters, so the place is found by name: directly behind
  // SetVersionID.
  zsu.insert(std::find(zsu.begin(), zsu.end(), "SetVersionID") + 1, "SetComment");
  EXPECT_EQ(Slots<IZSU>(), zsu);
  // An interface is asked for by its IID, so the identifiers are compared with literal values and
  // not with another constant of the program.
  EXPECT_EQ(IZME::IID, (TGUID{0xC5B0B35A, 0xB9EE, 0x42A5, {0xA2, 0x16, 0x28, 0x08, 0x3E, 0xA9, 0x64, 0x92}}));
  EXPECT_EQ(IZSN::IID, (TGUID{0x9581423B, 0x00FA, 0x4518, {0xB8, 0xE2, 0x10, 0xD5, 0xCD, 0xA5, 0x56, 0x7C}}));
}

template <class I>
void CheckCopyPolicies(const char* id, TAssign<I> assign) {
  // The two fixtures give source and destination different texts in the same fields, so a copied
  // field can be told from one left alone.
  CheckCopyRules<I>(id, assign, FixtureOf<I>(id, ""), FixtureOf<I>(id, "Y"));
}

TEST(HL7CareZ, CopyPoliciesOfEachRoutine) {
  CheckCopyPolicies<IOM1>("OM1", AssignOM1);
  CheckCopyPolicies<IOM5>("OM5", AssignOM5);
  CheckCopyPolicies<IGOL>("GOL", AssignGOL);
  CheckCopyPolicies<IPRB>("PRB", AssignPRB);
  CheckCopyPolicies<IPTH>("PTH", AssignPTH);
  CheckCopyPolicies<IROL>("ROL", AssignROL);
  CheckCopyPolicies<IVAR>("VAR", AssignVAR);
  CheckCopyPolicies<IZME>("ZME", AssignZME);
  // ZME is checked a second time through the rule store's entry point, which tests for null itself
  // before it calls AssignZME and must keep to the same rules.
  CheckCopyPolicies<IZME>("ZME", THL7ZME::AssignFromSourceRule);
  CheckCopyPolicies<IZTV>("ZTV", AssignZTV);
  CheckCopyPolicies<IZAD>("ZAD", AssignZAD);
  CheckCopyPolicies<IZDG>("ZDG", AssignZDG);
  CheckCopyPolicies<IZDE>("ZDE", AssignZDE);
  CheckCopyPolicies<IZTD>("ZTD", AssignZTD);
  CheckCopyPolicies<IZCD>("ZCD", AssignZCD);
  CheckCopyPolicies<IZTB>("ZTB", AssignZTB);
  CheckCopyPolicies<IZCB>("ZCB", AssignZCB);
  CheckCopyPolicies<IZSN>("ZSN", AssignZSN);
  CheckCopyPolicies<IZSU>("ZSU", AssignZSU);
  CheckCopyPolicies<IZDS>("ZDS", AssignZDS);
}

using TCopyField = std::function<std::string(int, const std::string&, const std::string&)>;

// Wrapping the typed routine in a std::function hides I, so that copiers for different interfaces
// fit into one map. The id is captured as a pointer, which is fine for the string literals passed
// here.
template <class I>
TCopyField CopierOf(const char* id, TAssign<I> assign) {
  return [id, assign](int field, const std::string& s, const std::string& d) {
    return CopyField<I>(id, field, s, d, assign);
  };
}

// One copy of a single field: the texts of the field in the source and in the destination
// beforehand, and the destination's text expected afterwards.
struct TRepetitionRow {
  const char* id;
  int field;
  const char* source;
  const char* dest;
  const char* want;
};

// List fields end with exactly Source's repetitions; the item-by-item fields
// (ZDE-7, ZSN-8, ZSN-14) keep Dest's further ones.
TEST(HL7CareZ, RepeatingFieldsWholeOrItemByItem) {
  // The segments absent from this map have no repeating field in their lists. A row whose id is
  // not here makes copiers.at throw.
  const std::map<std::string, TCopyField> copiers = {
      {"OM1", CopierOf<IOM1>("OM1", AssignOM1)}, {"OM5", CopierOf<IOM5>("OM5", AssignOM5)},
      {"GOL", CopierOf<IGOL>("GOL", AssignGOL)}, {"PRB", CopierOf<IPRB>("PRB", AssignPRB)},
      {"VAR", CopierOf<IVAR>("VAR", AssignVAR)}, {"ZAD", CopierOf<IZAD>("ZAD", AssignZAD)},
      {"ZDG", CopierOf<IZDG>("ZDG", AssignZDG)}, {"ZDE", CopierOf<IZDE>("ZDE", AssignZDE)},
      {"ZSN", CopierOf<IZSN>("ZSN", AssignZSN)}, {"ZSU", CopierOf<IZSU>("ZSU", AssignZSU)},
      {"ZDS", CopierOf<IZDS>("ZDS", AssignZDS)}};
  // The rows pair a short source with a longer destination to tell the two ways apart: a^A over
  // x~y gives a^A in the list field OM5-2 but a^A~y in ZDE-7, where just the first item is
  // replaced. An empty source shows it too: it empties VAR-6 but leaves x~y in ZDE-7.
  const TRepetitionRow rows[] = {
      {"VAR", 6, "late~early", "a~b~c~d", "late~early"},
      {"VAR", 6, "", "a~b", ""},
      {"OM1", 3, "NM", "ST~TX~FT", "NM"},
      {"OM1", 7, "a^A~b^B", "x", "a^A~b^B"},
      {"OM1", 8, "a~b", "x~y~z", "a~b"},
      {"OM1", 13, "a", "x~y", "a"},
      {"OM1", 25, "S", "R~A", "S"},
      {"OM1", 35, "r", "x~y", "r"},
      {"OM1", 40, "s~t", "x~y~z", "s~t"},
      {"OM1", 46, "a", "x~y", "a"},
      {"OM5", 2, "a^A", "x~y~z", "a^A"},
      {"GOL", 17, "a", "x~y~z", "a"},
      {"GOL", 20, "a~b", "x", "a~b"},
      {"GOL", 21, "Doe^Jo", "x~y", "Doe^Jo"},
      {"PRB", 11, "a", "x~y~z", "a"},
      {"ZAD", 13, "1^Doe", "x~y", "1^Doe"},
      {"ZAD", 16, "2020~2021", "x", "2020~2021"},
      {"ZDG", 5, "a", "x~y", "a"},
      {"ZDG", 15, "a", "x~y", "a"},
      {"ZDE", 4, "a", "x~y", "a"},
      {"ZDE", 11, "a", "x~y", "a"},
      {"ZDE", 7, "a^A", "x~y", "a^A~y"},
      {"ZDE", 7, "a~b~c", "x", "a~b~c"},
      {"ZDE", 7, "", "x~y", "x~y"},
      {"ZSN", 5, "a", "x~y", "a"},
      {"ZSN", 6, "a", "x~y", "a"},
      {"ZSN", 7, "a", "x~y", "a"},
      {"ZSN", 9, "a", "x~y", "a"},
      {"ZSN", 10, "a", "x~y", "a"},
      {"ZSN", 11, "a", "x~y", "a"},
      {"ZSN", 8, "a^^^^^F", "x~y", "a^^^^^F~y"},
      {"ZSN", 14, "1~2", "x~y~z", "1~2~z"},
      {"ZSN", 14, "1~2", "", "1~2"},
      {"ZSU", 6, "u", "x~y", "u"},
      {"ZSU", 8, "u~v", "x", "u~v"},
      {"ZDS", 13, "a", "x~y", "a"},
  };
  for (const TRepetitionRow& r : rows) {
    // The trace names the row, for example ZDE-7 from a^A, because the comparison below is the
    // same line for all rows.
    SCOPED_TRACE(std::string(r.id) + "-" + std::to_string(r.field) + " from " + r.source);
    EXPECT_EQ(copiers.at(r.id)(r.field, r.source, r.dest), r.want);
  }
}

// The second id names a segment of another class, used as the source that HL7Assign has to refuse.
struct TAssignRow {
  const char* id;
  const char* wrongId;
};

// HL7Assign: nil and another segment raise the class's text and copy
// nothing; the same object and a second object over one segment change
// nothing; another segment of the class is copied.
TEST(HL7CareZ, HL7AssignOfEachClass) {
  // The wrong class is mostly a close neighbour with similar fields, so the refusal has to come
  // from the interface asked for and not from the content.
  const TAssignRow rows[] = {{"OM1", "OM5"}, {"OM5", "OM1"}, {"GOL", "PRB"}, {"PRB", "GOL"}, {"PTH", "ROL"},
                             {"ROL", "VAR"}, {"VAR", "ROL"}, {"ZME", "ZTV"}, {"ZTV", "ZME"}, {"ZAD", "ZDG"},
                             {"ZDG", "ZDE"}, {"ZDE", "ZDG"}, {"ZTD", "ZCD"}, {"ZCD", "ZTD"}, {"ZTB", "ZCB"},
                             {"ZCB", "ZTB"}, {"ZSN", "ZSU"}, {"ZSU", "ZDS"}, {"ZDS", "ZSU"}};
  for (const TAssignRow& r : rows) CheckHL7Assign(r.id, r.wrongId);
}

// An empty text is written only with ClearSubItemsOnWrite on: a rule whose
// comment is empty keeps the destination's comment otherwise.
TEST(HL7CareZ, RuleCopyAndEmptyComment) {
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear);
    Ref<IHL7Message> m(new THL7_Message);
    // MSH is segment 0, so the source is segment 1 and the destination segment 2. The source's
    // field 6 is empty while the destination holds keep there; field 7 differs in both, so 2024 in
    // the result shows that the walk went on past the empty field.
    m->SetHL7MessageString("MSH|^~\\&|LAB\rZME|R1|3|A^1.2^ISO|B^3.4^DNS|/p||2024\rZME|old|1|||/q|keep|2001\r");
    m->SetClearSubItemsOnWrite(clear);
    auto source = MakeSegment("THL7ZME", m, 1), dest = MakeSegment("THL7ZME", m, 2);
    dest->HL7Assign(static_cast<IHL7SegmentAccess*>(source.get()));
    EXPECT_EQ(m->GetSegmentText(2),
              clear ? "ZME|R1|3|A^1.2^ISO|B^3.4^DNS|/p||2024" : "ZME|R1|3|A^1.2^ISO|B^3.4^DNS|/p|keep|2024");
  }
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\rZME|R1|3\r");
  auto dest = MakeSegment("THL7ZME", m, 1);
  // A null source returns before any field is touched, so the segment text must come back
  // unchanged.
  THL7ZME::AssignFromSourceRule(nullptr, As<IZME>(dest).get());
  EXPECT_EQ(m->GetSegmentText(1), "ZME|R1|3");
}

// An indexed text access leaves the segment at its first repetition, also
// after an empty write that writes nothing.
TEST(HL7CareZ, RepeatingTextReturnsToTheFirstRepetition) {
  for (bool clear : {false, true}) {
    SCOPED_TRACE(clear);
    Ref<IHL7Message> m(new THL7_Message);
    // The 15 bars and the one before c1 lead from field 1 to field 17. Field 1 is given two
    // repetitions on purpose: a cursor left on the second would make GetAction_Code answer B
    // instead of A.
    m->SetHL7MessageString("MSH|^~\\&|LAB\rGOL|A~B" + std::string(15, '|') + "|c1~c2~c3\r");
    m->SetClearSubItemsOnWrite(clear);
    Ref<IGOL> gol = As<IGOL>(MakeSegment("THL7GOL", m, 1));
    // The index counts from 0 while repetitions count from 1, so index 1 is c2.
    EXPECT_EQ(gol->GetGoal_Evaluation_Comment(1), "c2");
    EXPECT_EQ(gol->GetAction_Code(), "A");
    // With clearing off this write does nothing, yet the cursor must still return to the first
    // repetition, which the next line checks.
    gol->SetGoal_Evaluation_Comment(2, "");
    EXPECT_EQ(gol->GetAction_Code(), "A");
    EXPECT_EQ(gol->GetGoal_Evaluation_Comment(2), clear ? "" : "c3");
    gol->SetGoal_Evaluation_Comment(0, "new");
    EXPECT_EQ(gol->GetAction_Code(), "A");
    Ref<IHL7StringList> list = gol->GetGoal_Evaluation_Comment_List();
    // Still 3 with clearing on: writing an empty text empties the third repetition but does not
    // remove it.
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(list->GetItem(0), "new");
    // The list works on the message itself, so the change is seen through the segment's getter
    // without writing the list back.
    list->SetItem(1, "set");
    EXPECT_EQ(gol->GetGoal_Evaluation_Comment(1), "set");
    // The field goes from new~set and a third item to set~new and that item. Deleting index 2 then
    // removes the item that differed between the two runs, so one expected text serves both.
    list->Exchange(0, 1);
    list->Delete(2);
    EXPECT_EQ(m->GetSegmentText(1), "GOL|A~B" + std::string(15, '|') + "|set~new");
  }
}

TEST(HL7CareZ, ConceptAncestorsAndTheUnboundField) {
  Ref<IHL7Message> m(new THL7_Message);
  // The bars put notes in field 12, s13 and x in field 13, and the ancestors in field 14.
  m->SetHL7MessageString("MSH|^~\\&|LAB\rZSN|1|||||||||||notes|s13|a0~a1\rZSN|2||||||||||||x|old\r");
  m->SetClearSubItemsOnWrite(false);
  Ref<IZSN> source = As<IZSN>(MakeSegment("THL7ZSN", m, 1)), dest = As<IZSN>(MakeSegment("THL7ZSN", m, 2));
  EXPECT_EQ(source->GetAncestors_Count(), 2);
  // Reading index 1 before index 0 shows that the answer follows the index and not the order of
  // the calls.
  EXPECT_EQ(source->GetAncestors(1), "a1");
  EXPECT_EQ(source->GetAncestors(0), "a0");
  EXPECT_EQ(source->GetUsage_Notes(), "notes");
  AssignZSN(source.get(), dest.get());
  // Field 13 keeps the destination's x because no property covers it, while the fields on both
  // sides of it are copied. The single repetition old is replaced and a second one is added.
  EXPECT_EQ(m->GetSegmentText(2), "ZSN|1|||||||||||notes|x|a0~a1");
  // Clearing is off in this message, so the empty text is not written and a0 stays.
  dest->SetAncestors(0, "");
  EXPECT_EQ(dest->GetAncestors(0), "a0");
}

TEST(HL7CareZ, PlainTextAndCodedFieldsOfTheOntologySegments) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\rZCB|ac0001|SNOMED^SNOMED CT|<< 123456 finding\rZTB|at0001|LN|8310-5^Temp^LN\r");
  Ref<IZCB> zcb = As<IZCB>(MakeSegment("THL7ZCB", m, 1));
  Ref<IZTB> ztb = As<IZTB>(MakeSegment("THL7ZTB", m, 2));
  // The query is a plain text field and comes back whole, with its signs and spaces, whereas the
  // fields beside it are read by component.
  EXPECT_EQ(zcb->GetTerminology_Query(), "<< 123456 finding");
  EXPECT_EQ(zcb->GetTerminology()->GetText(), "SNOMED CT");
  // A field holding one text without components is read as the identifier.
  EXPECT_EQ(ztb->GetTerminology()->GetIdentifier(), "LN");
  EXPECT_EQ(ztb->GetCode()->GetText(), "Temp");
}

TEST(HL7CareZ, RegistrationGroups) {
  // The four functions append to the same vector, so the entries of a group keep the order in
  // which they are registered.
  std::vector<THL7ClassEntry> entries;
  HL7ClassesOf_observation_master(entries);
  HL7ClassesOf_patient_care(entries);
  HL7ClassesOf_archetype(entries);
  HL7ClassesOf_system_segments(entries);
  std::map<std::string, V> groups;
  std::map<std::string, std::string> guards;
  for (const THL7ClassEntry& e : entries) {
    groups[e.group].push_back(e.name);
    // If a group had two guards the later would win here, and the comparison with the group's
    // first name would then fail.
    if (e.guard) guards[e.group] = e.name;
    EXPECT_NO_THROW(FindClass(e.name));
  }
  // The vectors compare in order, so the sequence inside a group counts: THL7VAR has to come first
  // in the patient-care group.
  const std::map<std::string, V> want = {
      {"HL7OMXMessageObjects", {"THL7OM1", "THL7OM5"}},
      {"HL7PatientCareMessageObjects", {"THL7VAR", "THL7GOL", "THL7PRB", "THL7PTH", "THL7ROL"}},
      {"HL7ZADMessageObjects", {"THL7ZAD"}}, {"HL7ZDGMessageObjects", {"THL7ZDG"}},
      {"HL7ZDEMessageObjects", {"THL7ZDE"}}, {"HL7ZTDMessageObjects", {"THL7ZTD"}},
      {"HL7ZCDMessageObjects", {"THL7ZCD"}}, {"HL7ZTBMessageObjects", {"THL7ZTB"}},
      {"HL7ZCBMessageObjects", {"THL7ZCB"}}, {"HL7ZMEMessageObjects", {"THL7ZME"}},
      {"HL7ZTVMessageObjects", {"THL7ZTV"}}, {"HL7ZSNMessageObjects", {"THL7ZSN"}},
      {"HL7ZSUMessageObjects", {"THL7ZSU"}}, {"HL7ZDSMessageObjects", {"THL7ZDS"}}};
  EXPECT_EQ(groups, want);
  // Registration skips a group whose first class is already there, so the guard must be that first
  // class. A group without a guard yields an empty string here and fails.
  for (const auto& [group, names] : want) EXPECT_EQ(guards[group], names.front()) << group;
}

}  // namespace
