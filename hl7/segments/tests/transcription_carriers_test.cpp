// The transcription test of the carrier segments ZZ1-ZZ9 and ZED, written
// from their descriptions, independently of the table: field 1 repeats the
// carrier's data type, read and written through GetItem, SetItem and Count,
// the five list carriers hand out a list view over it, and each class sits
// in a registration group of its own (ZZ8 in ZZ7's).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/more_segments.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using hl7_more_segments::MakeSegment;
using hl7_transcription::Slots;
using V = std::vector<std::string>;

std::string First(const Ref<IHL7XCN>& v) { return v->GetIDNumber(); }
std::string First(const Ref<IHL7XAD>& v) { return v->GetStreetAddress(); }
std::string First(const Ref<IHL7XPN>& v) { return v->GetFamilyName(); }
std::string First(const Ref<IHL7CE>& v) { return v->GetIdentifier(); }
std::string First(const Ref<IHL7XTN>& v) { return v->GetFullNumber(); }
std::string First(const Ref<IHL7CX>& v) { return v->GetIDNumber(); }
std::string First(const Ref<IHL7HD>& v) { return v->GetNameSpaceID(); }
std::string First(const Ref<IHL7RP>& v) { return v->GetPointer(); }
std::string First(const Ref<IHL7EI>& v) { return v->GetEntityIdentifier(); }
std::string First(const Ref<IHL7ED>& v) { return v->GetSourceApplication()->GetNameSpaceID(); }

// Field 1 of the fixture: three repetitions labelled by position.
const char kField[] = "1a.1^1a.2~1b.1^1b.2~1c.1^1c.2";

struct TCarrier {
  Ref<IHL7Message> m;
  Ref<THL7MessageSegment> a, b;  // segments 1 (the fixture) and 2 ("Y" labels)
};

TCarrier MakeCarrier(const std::string& id) {
  TCarrier c;
  c.m = Ref<IHL7Message>(new THL7_Message);
  c.m->SetHL7MessageString("MSH|^~\\&|LAB\r" + id + "|" + kField + "\r" + id + "|Y1a.1~Y1b.1^Y1b.2~Y1c.1\r");
  c.a = MakeSegment("THL7" + id, c.m, 1);
  c.b = MakeSegment("THL7" + id, c.m, 2);
  return c;
}

template <class I>
Ref<I> Face(const Ref<THL7MessageSegment>& s) {
  return As<I>(static_cast<IHL7SegmentAccess*>(s.get()));
}

// Count, items, and SetItem(1) writing only repetition 2.
template <class I>
void CheckItems(const std::string& id) {
  SCOPED_TRACE(id);
  TCarrier c = MakeCarrier(id);
  Ref<I> a = Face<I>(c.a), b = Face<I>(c.b);
  EXPECT_EQ(a->Count(), 3);
  EXPECT_EQ(First(a->GetItem(0)), "1a.1");
  EXPECT_EQ(First(a->GetItem(2)), "1c.1");
  EXPECT_EQ(First(a->GetItem(1)), "1b.1");
  EXPECT_EQ(First(a->GetItem(3)), "");
  a->SetItem(1, b->GetItem(1).get());
  EXPECT_EQ(First(a->GetItem(1)), "Y1b.1");
  EXPECT_EQ(c.m->GetSegmentText(1), id + "|1a.1^1a.2~Y1b.1^Y1b.2~1c.1^1c.2");
}

TEST(HL7CarriersTranscription, ItemsOfField1) {
  CheckItems<IZZ1>("ZZ1");
  CheckItems<IZZ2>("ZZ2");
  CheckItems<IZZ3>("ZZ3");
  CheckItems<IZZ4>("ZZ4");
  CheckItems<IZZ5>("ZZ5");
  CheckItems<IZZ6>("ZZ6");
  CheckItems<IZZ7>("ZZ7");
  CheckItems<IZZ8>("ZZ8");
  CheckItems<IZZ9>("ZZ9");
  CheckItems<IZED>("ZED");
}

template <class I, class L>
void CheckList(const std::string& id, Ref<L> (I::*list)()) {
  SCOPED_TRACE(id);
  TCarrier c = MakeCarrier(id);
  Ref<L> items = (Face<I>(c.a).get()->*list)();
  ASSERT_TRUE(items);
  EXPECT_EQ(items->Count(), 3);
  EXPECT_EQ(First(items->GetItem(2)), "1c.1");
  items->Exchange(0, 2);
  items->Delete(1);
  EXPECT_EQ(c.m->GetSegmentText(1), id + "|1c.1^1c.2~1a.1^1a.2");
}

TEST(HL7CarriersTranscription, ListViewsOfTheListCarriers) {
  CheckList<IZZ3, IHL7XPNList>("ZZ3", &IZZ3::GetXPN_List);
  CheckList<IZZ4, IHL7CEList>("ZZ4", &IZZ4::GetCE_List);
  CheckList<IZZ5, IHL7XTNList>("ZZ5", &IZZ5::GetXTN_List);
  CheckList<IZZ6, IHL7CXList>("ZZ6", &IZZ6::GetCX_List);
  CheckList<IZZ7, IHL7HDList>("ZZ7", &IZZ7::GetHD_List);
}

TEST(HL7CarriersTranscription, SlotOrdersAndIdentities) {
  const V plain{"GetItem", "SetItem", "Count"};
  EXPECT_EQ(Slots<IZZ1>(), plain);
  EXPECT_EQ(Slots<IZZ2>(), plain);
  EXPECT_EQ(Slots<IZZ8>(), plain);
  EXPECT_EQ(Slots<IZZ9>(), plain);
  EXPECT_EQ(Slots<IZED>(), plain);
  EXPECT_EQ(Slots<IZZ3>(), (V{"GetItem", "SetItem", "Count", "GetXPN_List"}));
  EXPECT_EQ(Slots<IZZ4>(), (V{"GetItem", "SetItem", "Count", "GetCE_List"}));
  EXPECT_EQ(Slots<IZZ5>(), (V{"GetItem", "SetItem", "Count", "GetXTN_List"}));
  EXPECT_EQ(Slots<IZZ6>(), (V{"GetItem", "SetItem", "Count", "GetCX_List"}));
  EXPECT_EQ(Slots<IZZ7>(), (V{"GetItem", "SetItem", "Count", "GetHD_List"}));

  EXPECT_EQ(IZZ1::IID, MakeGUID("{DA81E054-49D3-4A08-8E14-344F57D7A239}"));
  EXPECT_EQ(IZZ2::IID, MakeGUID("{758B2941-999F-4645-BF9F-B442AE8DB14A}"));
  EXPECT_EQ(IZZ3::IID, MakeGUID("{13789433-5EEC-434E-8BEF-1676484DEA15}"));
  EXPECT_EQ(IZZ4::IID, MakeGUID("{E6E602CD-C357-4997-B13E-83A80BFB69C6}"));
  EXPECT_EQ(IZZ5::IID, MakeGUID("{F6700A87-C1B5-44C1-A9E4-926DA8CE04A7}"));
  EXPECT_EQ(IZZ6::IID, MakeGUID("{8BEC70DC-A630-49BA-B1C3-B6A78A83C4CA}"));
  EXPECT_EQ(IZZ7::IID, MakeGUID("{BBC34BE6-B873-4C66-9765-70661DC25992}"));
  EXPECT_EQ(IZZ8::IID, MakeGUID("{22993615-96C9-42C2-86E7-910EFDF1EAB3}"));
  EXPECT_EQ(IZZ9::IID, MakeGUID("{08A0D556-7CFF-4619-8B7A-68255891DC0C}"));
  EXPECT_EQ(IZED::IID, MakeGUID("{FA34A48E-8F5D-4C0C-AD91-7AF3F2CCCADB}"));
}

// HL7Assign of each class: a source of another carrier and a nil source
// raise and copy nothing; a copy onto itself changes nothing; from a source
// of two items the item-by-item carriers keep their third repetition, the
// list carriers end with the source's two.
struct TAssignRow {
  const char* id;
  const char* wrong;
  const char* after;
};

TEST(HL7CarriersTranscription, HL7AssignOfEachClass) {
  const TAssignRow rows[] = {
      {"ZZ1", "ZZ2", "x~y^2~c"}, {"ZZ2", "ZZ1", "x~y^2~c"}, {"ZZ3", "ZZ4", "x~y^2"}, {"ZZ4", "ZZ3", "x~y^2"},
      {"ZZ5", "ZZ6", "x~y^2"},   {"ZZ6", "ZZ5", "x~y^2"},   {"ZZ7", "ZZ8", "x~y^2"}, {"ZZ8", "ZZ7", "x~y^2~c"},
      {"ZZ9", "ZED", "x~y^2~c"}, {"ZED", "ZZ9", "x~y^2~c"},
  };
  for (const TAssignRow& r : rows) {
    SCOPED_TRACE(r.id);
    const std::string id = r.id, dest = id + "|a~b^9~c";
    Ref<IHL7Message> m(new THL7_Message);
    m->SetHL7MessageString("MSH|^~\\&|LAB\r" + id + "|x~y^2\r" + dest + "\r" + r.wrong + "|w\r");
    auto source = MakeSegment("THL7" + id, m, 1), to = MakeSegment("THL7" + id, m, 2);
    auto wrong = MakeSegment(std::string("THL7") + r.wrong, m, 3);
    for (IInterface* from : {static_cast<IInterface*>(static_cast<IHL7SegmentAccess*>(wrong.get())),
                             static_cast<IInterface*>(nullptr)}) {
      try {
        to->HL7Assign(from);
        ADD_FAILURE() << "no exception";
      } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Source should support I" + id);
      }
    }
    EXPECT_EQ(m->GetSegmentText(2), dest);
    to->HL7Assign(static_cast<IHL7SegmentAccess*>(to.get()));
    EXPECT_EQ(m->GetSegmentText(2), dest);
    to->HL7Assign(static_cast<IHL7SegmentAccess*>(source.get()));
    EXPECT_EQ(m->GetSegmentText(2), id + "|" + r.after);
    EXPECT_EQ(m->GetSegmentText(1), id + "|x~y^2");
  }
}

TEST(HL7CarriersTranscription, RegistrationGroups) {
  std::vector<THL7ClassEntry> entries;
  HL7ClassesOf_carriers(entries);
  struct TWant {
    const char* name;
    const char* group;
    bool guard;
  };
  const TWant want[] = {
      {"THL7ZZ1", "HL7XCNMessageObjects", true}, {"THL7ZZ2", "HL7XADMessageobjects", true},
      {"THL7ZZ3", "HL7XPNMessageObjects", true}, {"THL7ZZ4", "HL7CEMessageObjects", true},
      {"THL7ZZ5", "HL7XTNMessageObjects", true}, {"THL7ZZ6", "HL7CXMessageObjects", true},
      {"THL7ZZ7", "HL7HDMessageObjects", true},  {"THL7ZZ8", "HL7HDMessageObjects", false},
      {"THL7ZZ9", "HL7ZZ9MessageObjects", true}, {"THL7ZED", "HL7ZEDMessageObjects", true},
  };
  ASSERT_EQ(entries.size(), std::size(want));
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(std::string(entries[i].name), want[i].name);
    EXPECT_EQ(std::string(entries[i].group), want[i].group);
    EXPECT_EQ(entries[i].guard, want[i].guard);
    EXPECT_NO_THROW(FindClass(want[i].name));
  }
}

}  // namespace
