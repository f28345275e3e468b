// The patient identification and visit segments at work: PID's identifier
// copy, the explicit null in copies, list views with and without swap, appenders, the item-wise visit
// copies, PD1's refused copy and registration under THL7ADD's guard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/segments.h"
#include "platform/classes.h"
#include "platform/sysutils.h"

namespace {

using namespace hl7_segment_tests;

// Gives the message of the Exception that f raises, or a marker text when f returns normally, so a
// test can check for a particular refusal or just for some refusal. An exception of another type
// is not caught here and fails the test.
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

// Source holds three identifiers in PID-3 and two in PID-4. The copy puts them in that order into
// Dest's PID-3, 3 + 2 = 5, and leaves Dest's PID-4 empty.
TEST(HL7PatientSegments, AssignPIDGathersAlternateIdentifiersIntoPID3) {
  Ref<IHL7Message> sm = Message({Seg("PID", {{1, "1"}, {2, "E1"}, {3, "I1^^^A~I2^^^A~I3^^^A"}, {4, "P1^^^B~P2^^^B"},
                                      {5, "Smith^John"}, {7, "19700101"}, {8, "M"}, {21, "M1~M2"}})});
  // Dest starts with more repetitions than Source in PID-4, PID-5 and PID-21, and with a PID-9
  // that Source lacks, so a value left behind shows up in the counts below.
  Ref<IHL7Message> dm = Message({Seg("PID", {{1, "9"}, {2, "E9"}, {3, "D1~D2"}, {4, "D3~D4~D5"}, {5, "Old^Name~Other^Name"},
                                      {9, "Alias"}, {21, "DM1~DM2~DM3"}})});
  Ref<IPID> source = SegmentAs<IPID>("THL7PID", sm), dest = SegmentAs<IPID>("THL7PID", dm);
  AssignPID(source.get(), dest.get());
  // Stops the test on a wrong count, because the loop below indexes five items.
  ASSERT_EQ(dest->GetInternal_ID_Count(), 5);
  const char* ids[] = {"I1", "I2", "I3", "P1", "P2"};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(dest->GetInternal_ID(i)->GetIDNumber(), ids[i]) << i;
  // The components travel with the number: P2^^^B keeps its authority B after moving from PID-4 to
  // PID-3.
  EXPECT_EQ(dest->GetInternal_ID(4)->GetAssigningAuthority()->GetNameSpaceID(), "B");
  EXPECT_EQ(dest->GetAlternate_ID_Count(), 0);
  EXPECT_EQ(dest->GetMothers_Identifier_Count(), 2);
  EXPECT_EQ(dest->GetMothers_Identifier(1)->GetIDNumber(), "M2");
  // Dest's other repeating values are replaced, not kept past Source's count.
  EXPECT_EQ(dest->GetPatient_Name_Count(), 1);
  EXPECT_EQ(dest->GetPatient_Alias_Count(), 0);
  // The whole text is compared as well, which covers the fields no getter above looks at.
  EXPECT_EQ(dm->GetSegmentText(1), Seg("PID", {{1, "1"}, {2, "E1"}, {3, "I1^^^A~I2^^^A~I3^^^A~P1^^^B~P2^^^B"},
                                               {5, "Smith^John"}, {7, "19700101"}, {8, "M"}, {21, "M1~M2"}}));
  EXPECT_EQ(SegmentAs<IPID>("THL7PID", sm)->GetAlternate_ID_Count(), 2);  // Source unchanged
}

// Source has PID-8 only. With the switch off, its empty fields write nothing, so Dest keeps "7"
// and "Born"; with it on, they empty PID-1 and PID-23. The filled PID-8 replaces "M" by "F" either
// way.
TEST(HL7PatientSegments, AssignPIDEmptyValuesFollowClearSubItemsOnWrite) {
  for (const bool clear : {false, true}) {
    SCOPED_TRACE(clear);
    Ref<IHL7Message> sm = Message({Seg("PID", {{8, "F"}})});
    Ref<IHL7Message> dm = Message({Seg("PID", {{1, "7"}, {8, "M"}, {23, "Born"}})});
    dm->SetClearSubItemsOnWrite(clear);
    AssignPID(SegmentAs<IPID>("THL7PID", sm).get(), SegmentAs<IPID>("THL7PID", dm).get());
    Ref<IPID> dest = SegmentAs<IPID>("THL7PID", dm);
    EXPECT_EQ(dest->GetSetID(), clear ? "" : "7");
    EXPECT_EQ(dest->GetBirth_Place(), clear ? "" : "Born");
    EXPECT_EQ(dest->GetSex(), "F");
  }
}

// "" is HL7's explicit null (the receiver deletes the value), an empty field
// means "no change": a copy of an update keeps the difference, and the null
// replaces what the destination held there.
TEST(HL7PatientSegments, CopiesKeepTheExplicitNull) {
  struct Row {
    const char* what;
    const char* source;
    const char* dest;
  } rows[] = {
      {"PID-8, a text", "PID|1||3372883^^^RAH^MR||SMITH^Mary||19650412|\"\"",
       "PID|1||3372883^^^RAH^MR||SMITH^Mary||19650412|F"},
      {"PID-5.3, a name part", "PID|1||3372883^^^RAH^MR||SMITH^Mary^\"\"", "PID|1||3372883^^^RAH^MR||SMITH^Mary^Jane"},
      {"PID-13, a telecom", "PID|1||3372883^^^RAH^MR||SMITH^Mary|||||||\"\"",
       "PID|1||3372883^^^RAH^MR||SMITH^Mary|||||||07 3456 7890"},
      {"PID-3, a CX id", "PID|1||\"\"^^^AUSDVA^DVA||SMITH^Mary", "PID|1||QX123456^^^AUSDVA^DVA||SMITH^Mary"},
      {"PV1-19, an identifier", "PV1|1|O|||||||||||||||||\"\"", "PV1|1|O|||||||||||||||||V778"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The first three characters name the segment, so "PID|1..." makes a THL7PID and "PV1|1..." a
    // THL7PV1.
    const std::string cls = std::string("THL7") + std::string(r.source).substr(0, 3);
    Ref<IHL7Message> sm = Message({r.source}), dm = Message({r.dest});
    Ref<THL7MessageSegment> from = MakeSegment(cls, sm, 1), to = MakeSegment(cls, dm, 1);
    to->HL7Assign(static_cast<IHL7SegmentAccess*>(from.get()));
    // The two texts of a row differ in one place only, so equality shows both that the null
    // arrived and that nothing around it changed.
    EXPECT_EQ(dm->GetSegmentText(1), r.source);
    // Reading still gives the null as the empty text.
    EXPECT_EQ(sm->GetSegmentText(1), r.source);
  }
  Ref<IHL7Message> m = Message({"PID|1||3372883^^^RAH^MR||SMITH^Mary||19650412|\"\""});
  EXPECT_EQ(SegmentAs<IPID>("THL7PID", m)->GetSex(), "");
}

TEST(HL7PatientSegments, ListViewsDeleteAndSwapAsTheTableGivesThem) {
  Ref<IHL7Message> m = Message({Seg("PID", {{21, "M1~M2~M3"}})});
  Ref<IPID> pid = SegmentAs<IPID>("THL7PID", m);
  Ref<IHL7CXList> mothers = pid->GetMothers_Identifier_List();
  // rfind with position 0 matches only at the start, so this is a prefix test and the rest of the
  // message is left open.
  EXPECT_EQ(Raised([&] { mothers->Swap(0, 1); }).rfind("Swap not supported", 0), 0u);
  // A refused swap must leave the repetitions as they were.
  EXPECT_EQ(m->GetSegmentText(1), Seg("PID", {{21, "M1~M2~M3"}}));
  mothers->Delete(0);
  EXPECT_EQ(m->GetSegmentText(1), Seg("PID", {{21, "M2~M3"}}));
  for (Ref<IHL7XTNList> phones : {pid->GetPhone_Number_Home_List(), pid->GetPhone_Number_Business_List()})
    EXPECT_NE(Raised([&] { phones->Swap(0, 1); }), "(nothing raised)");
  // A list with swap: PID-3.
  Ref<IHL7Message> m3 = Message({"PID|||a~b~c"});
  // List indexes count from 0: swapping 0 and 2 exchanges a and c, and b stays in the middle.
  SegmentAs<IPID>("THL7PID", m3)->GetInternal_ID_List()->Swap(0, 2);
  EXPECT_EQ(m3->GetSegmentText(1), "PID|||c~b~a");

  // PV1's doctors move as the raw message moves them.
  const std::string doctors = "PV1|||||||D1^One~D2^Two~D3^Three";
  // Two messages with the same text: one is changed through the list view, the other by direct
  // calls on the message, and they must stay equal after each step.
  Ref<IHL7Message> pm = Message({doctors}), raw = Message({doctors});
  Ref<IHL7XCNList> attending = SegmentAs<IPV1>("THL7PV1", pm)->GetAttending_Doctor_List();
  attending->Swap(0, 1);
  // The message counts repetitions from 1, the list from 0, so Swap(0, 1) on PV1-7 corresponds to
  // items 1 and 2 here.
  raw->ExchangeFieldItems(1, 7, 1, 2);
  EXPECT_EQ(pm->GetSegmentText(1), raw->GetSegmentText(1));
  EXPECT_EQ(pm->GetSegmentText(1), "PV1|||||||D2^Two~D1^One~D3^Three");
  attending->Delete(0);
  raw->DeleteFieldItem(1, 7, 1);
  EXPECT_EQ(pm->GetSegmentText(1), raw->GetSegmentText(1));
  // The list obtained before the swap and the delete still shows the current state: D1 and D3
  // remain, with D3 now at index 1.
  EXPECT_EQ(attending->GetCount(), 2);
  EXPECT_EQ(attending->GetItem(1)->GetIDNumber(), "D3");
  // A text list of PV1 writes its items.
  Ref<IHL7StringList> codes = SegmentAs<IPV1>("THL7PV1", pm)->GetContract_Code_List();
  // The field is empty, so this writes the second item with no first one. It is read back through
  // a newly made segment object, which shows the value went into the message.
  codes->SetItem(1, "C2");
  EXPECT_EQ(SegmentAs<IPV1>("THL7PV1", pm)->GetContract_Code(1), "C2");
}

TEST(HL7PatientSegments, AppendersWriteAfterTheLastRepetition) {
  Ref<IHL7Message> m = Message({"PD1||||||||||X1~X2", "PV1|||||||D1~D2"});
  Ref<IPD1> pd1 = SegmentAs<IPD1>("THL7PD1", m, 1);
  pd1->AddLiving_Dependency("A");
  // Appending to an empty field fills its first repetition; no empty item is left in front of it.
  EXPECT_EQ(pd1->GetLiving_Dependency_Count(), 1);
  pd1->AddLiving_Dependency("B");
  EXPECT_EQ(pd1->GetLiving_Dependency(1), "B");
  Ref<IHL7Message> other = Message({"PD1||||||||||X3^^^AUTH"});
  pd1->AddDuplicate_Patient(SegmentAs<IPD1>("THL7PD1", other)->GetDuplicate_Patient(0).get());
  EXPECT_EQ(m->GetSegmentText(1), "PD1|A~B|||||||||X1~X2~X3^^^AUTH");

  Ref<IPV1> pv1 = SegmentAs<IPV1>("THL7PV1", m, 2);
  pv1->AddAmbulatory_Status("A1");
  Ref<IHL7Message> doc = Message({"PV1|||||||D3^Three"});
  // The doctor belongs to another message; its components are written into this one as the third
  // repetition.
  pv1->AddAttending_Doctor(SegmentAs<IPV1>("THL7PV1", doc)->GetAttending_Doctor(0).get());
  EXPECT_EQ(m->GetSegmentText(2), Seg("PV1", {{7, "D1~D2~D3^Three"}, {15, "A1"}}));
  EXPECT_EQ(pv1->GetAttending_Doctor_Count(), 3);
}

// Unlike PID's repeating fields, PV1-9 keeps what Dest has past Source's count: C1~C2 over
// K1~K2~K3~K4 gives C1~C2~K3~K4.
TEST(HL7PatientSegments, VisitCopiesAreItemWiseAndComplete) {
  Ref<IHL7Message> sm = Message({Seg("PV1", {{1, "1"}, {2, "I"}, {9, "C1~C2"}})});
  Ref<IHL7Message> dm = Message({Seg("PV1", {{1, "2"}, {2, "O"}, {9, "K1~K2~K3~K4"}})});
  AssignPV1(SegmentAs<IPV1>("THL7PV1", sm).get(), SegmentAs<IPV1>("THL7PV1", dm).get());
  EXPECT_EQ(dm->GetSegmentText(1), Seg("PV1", {{1, "1"}, {2, "I"}, {9, "C1~C2~K3~K4"}}));

  // Every PV2 field travels, PV2-27 to PV2-37 included.
  std::string full = "PV2|1^R^B|2^Acc|3^Adm|4^Tr|5a~5b|6|7|20240108|20240109|10|11|12|13^Ref|14|15|16|17|18|19|20|"
                     "21|22|Org23a~Org23b|24|25|26";
  for (int f = 27; f <= 37; ++f) full += "|" + std::to_string(f);
  // Dest already holds values in PV2-27 and PV2-37, the two ends of the range, so both must be
  // overwritten.
  Ref<IHL7Message> s2 = Message({full}), d2 = Message({Seg("PV2", {{27, "x27"}, {37, "x37"}})});
  AssignPV2(SegmentAs<IPV2>("THL7PV2", s2).get(), SegmentAs<IPV2>("THL7PV2", d2).get());
  EXPECT_EQ(d2->GetSegmentText(1), full);
}

TEST(HL7PatientSegments, PD1IsNeverCopiedOntoAnother) {
  Ref<IHL7Message> m = Message({"PD1|A", "PD1|B"});
  Ref<THL7MessageSegment> first = MakeSegment("THL7PD1", m, 1), second = MakeSegment("THL7PD1", m, 2);
  EXPECT_EQ(Raised([&] { second->HL7Assign(static_cast<IHL7SegmentAccess*>(first.get())); }),
            "AssignPD1 not implemented");
  // Assigning null through the segment raises its own message, while AssignPD1 with a null source,
  // below, returns quietly.
  EXPECT_EQ(Raised([&] { second->HL7Assign(nullptr); }), "Source should support IPD1");
  // Assigning a PD1 to itself is accepted and does nothing, so only a copy between two different
  // objects is refused.
  second->HL7Assign(static_cast<IHL7SegmentAccess*>(second.get()));
  Ref<IPD1> pd1 = Supports<IPD1>(static_cast<IHL7SegmentAccess*>(second.get()));
  AssignPD1(pd1.get(), pd1.get());
  AssignPD1(nullptr, pd1.get());
  EXPECT_EQ(m->GetSegmentText(2), "PD1|B");
}

// A stand-in registered under a common class's name.
class TStandIn : public THL7MessageSegment {};

TEST(HL7PatientSegments, THL7ADDGuardsTheCommonRegistration) {
  std::vector<THL7ClassEntry> notes, header;
  HL7ClassesOf_notes(notes);
  HL7ClassesOf_header(header);
  // In this list the guard flag must be set on THL7ADD's entry and on no other.
  for (const THL7ClassEntry& e : notes) EXPECT_EQ(e.guard, std::string(e.name) == "THL7ADD") << e.name;
  for (const THL7ClassEntry& e : header) EXPECT_FALSE(e.guard) << e.name;

  // THL7ADD is registered: the group is skipped whole, so a stand-in under
  // another class's name stays (registering THL7PID over it would raise).
  ASSERT_TRUE(GetClass("THL7ADD"));
  UnRegisterClass("THL7PID");
  RegisterClass<TStandIn>("THL7PID");
  EXPECT_NO_THROW(RegisterHL7SegmentClasses());
  // NewObject hands over a plain pointer that the test owns, hence the delete after each check.
  TObject* made = FindClass("THL7PID").NewObject();
  EXPECT_NE(dynamic_cast<TStandIn*>(made), nullptr);
  delete made;
  // Without THL7ADD the group registers again.
  UnRegisterClass("THL7PID");
  UnRegisterClass("THL7ADD");
  // This also puts the real THL7PID back for tests that run later in the same process.
  RegisterHL7SegmentClasses();
  ASSERT_TRUE(GetClass("THL7ADD"));
  made = FindClass("THL7PID").NewObject();
  EXPECT_NE(dynamic_cast<THL7PID*>(made), nullptr);
  delete made;
  for (const char* cls : {"THL7PID", "THL7PD1", "THL7PV1", "THL7PV2", "THL7MRG", "THL7DB1", "THL7NPU", "THL7QRF",
                          "THL7URS", "THL7URD", "THL7QAK", "THL7ERQ", "THL7EQL", "THL7VTQ", "THL7SPR", "THL7RDF",
                          "THL7RDT", "THL7DSC", "THL7DSP", "THL7NTE", "THL7ADD", "THL7BLG"})
    EXPECT_TRUE(GetClass(cls)) << cls;
}

}  // namespace
