// The scheduling segments: every field at its HL7 position and each
// interface's slot order, written from the segment descriptions; the copy
// routines' nil, same-object and repetition rules; HL7Assign; the resource
// matchers of the four appointment-resource segments; the registration group.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "hl7/segments/gen/registry.h"
#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/scheduling_segments.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_more_segments;
using hl7_transcription::Slots;
using hl7_transcription::Tokens;
using V = std::vector<std::string>;

// Both fixture texts come from the one Fields<I>() table, the first built with an empty second
// argument and the second with "Y". CheckCopyPolicies and Layout read the same table, so one wrong
// entry there shows up in several tests at once.
template <class I>
void CheckFields(const char* id) {
  CheckFieldPositions<I>(id, Fixture(Fields<I>(), ""), Fixture(Fields<I>(), "Y"));
}

// The id string is paired with its interface by hand here. It is plain text to the compiler, so a
// new segment needs a line with both parts right.
TEST(HL7SchedulingTranscription, FieldsAtTheirPositions) {
  CheckFields<ISCH>("SCH");
  CheckFields<IARQ>("ARQ");
  CheckFields<IRGS>("RGS");
  CheckFields<IAIG>("AIG");
  CheckFields<IAIL>("AIL");
  CheckFields<IAIP>("AIP");
  CheckFields<IAIS>("AIS");
  CheckFields<IAPR>("APR");
}

// Getters of every field, then the setters, the counts of the repeating
// fields and the list getters; the resources' matcher second.
template <class I>
V Layout(bool matcher = false) {
  // The table's order is the expected slot order within each group, because every loop below walks
  // it from front to back.
  const std::vector<TFieldCase<I>> fields = Fields<I>();
  V out;
  for (const auto& f : fields) out.push_back("Get" + f.prop);
  // At this point the list holds getters only, so begin() + 1 lands right behind the first of
  // them: GetA, GetB becomes GetA, GetResourceMatcher, GetB. The insertion has to stay ahead of
  // the setter loop's output only in position, but it does need a table with at least one field.
  if (matcher) out.insert(out.begin() + 1, "GetResourceMatcher");
  for (const auto& f : fields) out.push_back("Set" + f.prop);
  // A field of kind 'F' gets no count getter, while any other kind does, and 'L' gets a list
  // getter as well. Three fields of which one is 'L' and two are 'F' give 3 getters, 3 setters, 1
  // count and 1 list, so 8 slots, or 9 with the matcher.
  for (const auto& f : fields)
    if (f.kind != 'F') out.push_back("Get" + f.prop + "_Count");
  for (const auto& f : fields)
    if (f.kind == 'L') out.push_back("Get" + f.prop + "_List");
  return out;
}

// The literal sizes are a second check beside the layouts. Layout is built from the field table,
// so a field absent from both the table and the interface would still compare equal, and the
// number is what notices it.
TEST(HL7SchedulingTranscription, SlotOrders) {
  EXPECT_EQ(Slots<ISCH>().size(), 59u);
  EXPECT_EQ(Slots<ISCH>(), Layout<ISCH>());
  EXPECT_EQ(Slots<IARQ>().size(), 55u);
  EXPECT_EQ(Slots<IARQ>(), Layout<IARQ>());
  EXPECT_EQ(Slots<IRGS>(), Layout<IRGS>());
  EXPECT_EQ(Slots<IAIG>().size(), 31u);
  EXPECT_EQ(Slots<IAIG>(), Layout<IAIG>(true));
  EXPECT_EQ(Slots<IAIL>(), Layout<IAIL>(true));
  EXPECT_EQ(Slots<IAIP>(), Layout<IAIP>(true));
  EXPECT_EQ(Slots<IAIS>().size(), 21u);
  EXPECT_EQ(Slots<IAIS>(), Layout<IAIS>(true));
  EXPECT_EQ(Slots<IAPR>().size(), 14u);
  EXPECT_EQ(Slots<IAPR>(), Layout<IAPR>());
  EXPECT_EQ(Slots<IHL7ResourceMatcher>(), (V{"MatchesResource", "GetResourceKind"}));
  // The id is compared with a literal and not with anything taken from the interface, so changing
  // it at its declaration fails here.
  EXPECT_EQ(IHL7ResourceMatcher::IID, (TGUID{0xF8B0D416, 0xE64B, 0x45D3, {0xBE, 0x52, 0x59, 0x29, 0x46, 0xFF, 0x3D, 0x25}}));
}

template <class I>
void CheckCopyPolicies(const char* id, TAssign<I> assign) {
  CheckCopyRules<I>(id, assign, Fixture(Fields<I>(), ""), Fixture(Fields<I>(), "Y"));
}

// Each routine is named next to its segment id and interface, and all eight go through the same
// rules. Which repetitions survive a copy differs from field to field and is pinned with real
// texts in the next test.
TEST(HL7Scheduling, CopyPoliciesOfEachRoutine) {
  CheckCopyPolicies<ISCH>("SCH", AssignSCH);
  CheckCopyPolicies<IARQ>("ARQ", AssignARQ);
  CheckCopyPolicies<IRGS>("RGS", AssignRGS);
  CheckCopyPolicies<IAIG>("AIG", AssignAIG);
  CheckCopyPolicies<IAIL>("AIL", AssignAIL);
  CheckCopyPolicies<IAIP>("AIP", AssignAIP);
  CheckCopyPolicies<IAIS>("AIS", AssignAIS);
  CheckCopyPolicies<IAPR>("APR", AssignAPR);
}

// One copy of a single field. The texts are raw field contents, with ~ between repetitions and ^
// between components, and want is what Dest's field holds after the copy.
struct TRepetitionRow {
  const char* id;
  int field;
  const char* source;
  const char* dest;
  const char* want;
};

// Item-by-item fields keep Dest's further repetitions; list fields end with
// exactly Source's.
TEST(HL7Scheduling, RepeatingFieldsItemByItemOrWhole) {
  // The rows show three outcomes. SCH-12 copies "a" over "x~y~z" and leaves "a", as a list. APR-3
  // copies "a~b" over "x~y~z" and leaves "a~b~z", item by item. SCH-13 copies "a~b" over "x~y" and
  // leaves "a~y": only the first repetition is taken over, although Source has two.
  const TRepetitionRow rows[] = {
      {"SCH", 11, "a^1", "x^9~y~z", "a^1~y~z"}, {"SCH", 12, "a", "x~y~z", "a"},
      {"SCH", 16, "a~b", "x", "a~b"},           {"SCH", 18, "a", "x~y", "a"},
      {"SCH", 21, "a", "x~y", "a"},             {"SCH", 13, "a~b", "x~y", "a~y"},
      {"ARQ", 11, "a", "x~y~z", "a~y~z"},       {"ARQ", 15, "a", "x~y", "a"},
      {"ARQ", 16, "a", "x~y", "a"},             {"ARQ", 17, "a", "x~y", "a"},
      {"ARQ", 20, "a", "x~y", "a"},             {"AIG", 5, "a^b", "x~y~z", "a^b"},
      {"APR", 1, "a^1", "x~y~z", "a^1~y~z"},    {"APR", 2, "a", "x~y", "a~y"},
      {"APR", 3, "a~b", "x~y~z", "a~b~z"},      {"APR", 5, "a", "x~y", "a~y"},
  };
  for (const TRepetitionRow& r : rows) {
    SCOPED_TRACE(std::string(r.id) + "-" + std::to_string(r.field));
    // No row wants an empty text, so a row whose id matches none of the tests below leaves this
    // empty and fails.
    std::string have;
    const std::string id = r.id;
    // The interface is a template argument and can't be picked from the id at run time, so each
    // segment id used in the rows needs a line of its own here.
    if (id == "SCH") have = CopyField<ISCH>(r.id, r.field, r.source, r.dest, AssignSCH);
    if (id == "ARQ") have = CopyField<IARQ>(r.id, r.field, r.source, r.dest, AssignARQ);
    if (id == "AIG") have = CopyField<IAIG>(r.id, r.field, r.source, r.dest, AssignAIG);
    if (id == "APR") have = CopyField<IAPR>(r.id, r.field, r.source, r.dest, AssignAPR);
    EXPECT_EQ(have, r.want);
  }
}

TEST(HL7Scheduling, HL7AssignOfEachClass) {
  // The second id names a segment class other than the first. The four resource segments are
  // paired with one another, so the mismatched object there is a close relative that answers the
  // matcher interface too.
  const std::pair<const char*, const char*> rows[] = {{"SCH", "ARQ"}, {"ARQ", "SCH"}, {"RGS", "AIG"},
                                                      {"AIG", "AIL"}, {"AIL", "AIG"}, {"AIP", "AIS"},
                                                      {"AIS", "AIG"}, {"APR", "RGS"}};
  for (const auto& [id, wrongId] : rows) CheckHL7Assign(id, wrongId);
}

// Two segments of the message; the first asks whether the second names the
// same resource (Other is the second).
struct TMatchRow {
  const char* first;
  const char* second;
  bool same;
};

// Runs one match inside a freshly parsed message. The class name is made from the first three
// characters of each text, so both must begin with a three-letter segment id, and first has to be
// a resource segment because the matcher is used right after a check that does not end the
// function.
bool Matches(const std::string& first, const std::string& second) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString("MSH|^~\\&|LAB\r" + first + "\r" + second + "\r");
  // The header segment has index 0, which puts the two segments under test at 1 and 2.
  auto a = MakeSegment("THL7" + first.substr(0, 3), m, 1), b = MakeSegment("THL7" + second.substr(0, 3), m, 2);
  Ref<IHL7ResourceMatcher> matcher = Supports<IHL7ResourceMatcher>(static_cast<IHL7SegmentAccess*>(a.get()));
  EXPECT_TRUE(matcher);
  const bool result = matcher->MatchesResource(static_cast<IHL7SegmentAccess*>(b.get()));
  // Asking must not write: the whole message has to read back exactly as it was set.
  EXPECT_EQ(m->GetHL7MessageString(), "MSH|^~\\&|LAB\r" + first + "\r" + second + "\r");
  return result;
}

TEST(HL7Scheduling, ResourceMatchers) {
  // Missing values separate the two ways of comparing. Without a Resource_Group two AIG segments
  // with the same R1 do not match, because the loose search has no code to look for, yet two AIP
  // segments holding only D1 do, since an exact comparison takes two empty groups as equal. Equal
  // contents do not help across classes: AIL against AIG is false even with the same WARD and LG
  // values.
  const TMatchRow rows[] = {
      // AIG: first Resource_Group repetition, then Resource_ID, both loose
      {"AIG|1||R1^Room^L||G1^Group^L", "AIG|2||R1^Room^L||G1^Group^L", true},
      {"AIG|1||R1^Room^L||G1^Group^L~X", "AIG|2||R1^Other^l||g1^Other^l~Y", true},  // loose: case and text
      {"AIG|1||R1^Room^L||G1^Group^L", "AIG|2||R1^Room^L||G2^Group^L", false},
      {"AIG|1||R1^Room^L||G1^Group^L", "AIG|2||R2^Room^L||G1^Group^L", false},
      {"AIG|1||R1^Room^L||^Group", "AIG|2||R1^Room^L||^Group", false},  // no code to look for
      {"AIG|1||R1^Room^L", "AIG|2||R1^Room^L", false},
      {"AIG|1||R1^Room^L||G1^Group^L", "AIG|2||R1^Room^L||A^^^G1^^L", true},  // Other's alternate pair
      {"AIG|1||R1^Room^L||G1^Group^L", "AIL|1||R1||G1^Group^L", false},
      // AIL: point of care exactly, then Location_Group loose
      {"AIL|1||WARD^1||LG^Loc^L", "AIL|2||WARD^2||lg^x^L", true},
      {"AIL|1||WARD||LG^Loc^L", "AIL|2||ward||LG^Loc^L", false},
      {"AIL|1||WARD||LG^Loc^L", "AIL|2||WARD||LH^Loc^L", false},
      {"AIL|1||WARD||LG^Loc^L", "AIG|1||WARD||LG^Loc^L", false},
      // AIP: IDNumber exactly, then Resource_Group exact
      {"AIP|1||D1^Lee||G^Group^L", "AIP|2||D1^Other||G^Group^L", true},
      {"AIP|1||D1^Lee||G^Group^L", "AIP|2||D1^Lee||G^Other^L", false},
      {"AIP|1||D1^Lee||G^Group^L", "AIP|2||d1^Lee||G^Group^L", false},
      {"AIP|1||D1", "AIP|2||D1", true},
      // AIS: the service identifier exact, all six parts
      {"AIS|1||S^Svc^L^A^Alt^M", "AIS|2||S^Svc^L^A^Alt^M", true},
      {"AIS|1||S^Svc^L^A^Alt^M", "AIS|2||S^Svc^L^A^Alt^m", false},
      {"AIS|1||S^Svc^L", "AIS|2||s^Svc^L", false},
      {"AIS|1", "AIS|2", true},  // two empty values are equal
      {"AIS|1", "AIG|2", false},
  };
  for (const TMatchRow& r : rows) {
    SCOPED_TRACE(std::string(r.first) + " / " + r.second);
    EXPECT_EQ(Matches(r.first, r.second), r.same);
  }
}

TEST(HL7Scheduling, MatcherOrderOtherFirstAndNil) {
  // Loose: Other's code is looked for in this segment's, which may carry the
  // hashed form of Other's coding system; the reverse finds nothing.
  EXPECT_TRUE(Matches("AIG|1||R1^^99A-000000000042414A||G1^^99A-000000000042414A", "AIG|2||R1^^LAB||G1^^LAB"));
  // The roles of the two segments are exchanged, with the same values in them. Now Other brings
  // the longer form, and this segment's plain LAB does not answer to it.
  EXPECT_FALSE(Matches("AIG|1||R1^^LAB||G1^^LAB", "AIG|2||R1^^99A-000000000042414A||G1^^99A-000000000042414A"));
  Ref<IHL7Message> m(new THL7_Message);
  // The AIG has only its first field, so it has neither a Resource_ID nor a Resource_Group to
  // match by.
  m->SetHL7MessageString("MSH|^~\\&|LAB\rAIG|1\r");
  auto a = MakeSegment("THL7AIG", m, 1);
  Ref<IAIG> aig = As<IAIG>(a);
  Ref<IHL7ResourceMatcher> matcher = aig->GetResourceMatcher();
  ASSERT_TRUE(matcher);
  EXPECT_FALSE(matcher->MatchesResource(nullptr));
  // Both getters must hand out one and the same object, which is why the pointers are compared and
  // not their answers.
  EXPECT_EQ(aig->GetAppointmentResource().get(), matcher.get());
  // With no codes to look for, the segment does not even match itself. Both names of the question,
  // SameResource and MatchesResource, have to agree on that.
  EXPECT_FALSE(matcher->SameResource(static_cast<IHL7SegmentAccess*>(a.get())) &&
               !matcher->MatchesResource(static_cast<IHL7SegmentAccess*>(a.get())));
}

TEST(HL7Scheduling, ResourceKinds) {
  // These numbers are the contract of the resource kind. They are written out here so that
  // renumbering the kinds fails, and each is read under both of its method names below.
  const std::pair<const char*, uint8_t> rows[] = {{"AIP", 1}, {"AIS", 2}, {"AIL", 3}, {"AIG", 4}};
  for (const auto& [id, kind] : rows) {
    SCOPED_TRACE(id);
    Ref<IHL7Message> m(new THL7_Message);
    m->SetHL7MessageString("MSH|^~\\&|LAB\r" + std::string(id) + "|1|A|X^Y\r");
    auto s = MakeSegment(std::string("THL7") + id, m, 1);
    Ref<IAppointmentResource> r = Supports<IAppointmentResource>(static_cast<IHL7SegmentAccess*>(s.get()));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetResourceKind(), kind);
    EXPECT_EQ(r->ResourceKind(), kind);
  }
  // The other scheduling segments must not answer the matcher interface at all, so a caller can
  // tell a resource segment from the rest by asking for it.
  for (const char* id : {"SCH", "ARQ", "RGS", "APR"}) {
    Ref<IHL7Message> m(new THL7_Message);
    m->SetHL7MessageString("MSH|^~\\&|LAB\r" + std::string(id) + "|1\r");
    auto s = MakeSegment(std::string("THL7") + id, m, 1);
    EXPECT_FALSE(Supports<IHL7ResourceMatcher>(static_cast<IHL7SegmentAccess*>(s.get()))) << id;
  }
}

TEST(HL7Scheduling, RegistrationGroup) {
  std::vector<THL7ClassEntry> entries;
  HL7ClassesOf_scheduling(entries);
  V names;
  // The guard flag is expected on THL7SCH alone: the comparison yields true for that name and
  // false for the seven others.
  for (const THL7ClassEntry& e : entries) {
    EXPECT_EQ(std::string(e.group), "HL7AppointMessageObjects") << e.name;
    EXPECT_EQ(e.guard, std::string(e.name) == "THL7SCH") << e.name;
    names.push_back(e.name);
    // Being listed is not enough, as FindClass must also accept the name. A class that is in the
    // group but not registered fails on this line.
    EXPECT_NO_THROW(FindClass(e.name));
  }
  // Comparing whole vectors fixes the order of the group as well as its members, so a class
  // inserted in the middle needs the same place here.
  EXPECT_EQ(names, (V{"THL7SCH", "THL7ARQ", "THL7RGS", "THL7AIG", "THL7AIL", "THL7AIP", "THL7AIS", "THL7APR"}));
}

}  // namespace
