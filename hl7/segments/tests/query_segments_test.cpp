// The query, tabular and note segments at work: the two RDT row layouts,
// the row copy, the drug-database views' lifetime and identity, appends
// without an empty first repetition, the no-op quantity-timing pairs, the
// comment list, and HL7Assign of every segment class of this group.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/segments.h"
#include "platform/classes.h"
#include "platform/sysutils.h"

namespace {

using namespace hl7_segment_tests;

// Runs the callable and hands back the message of the platform Exception it throws. Other
// exception types pass through and fail the test in gtest. The text for the quiet case is not
// empty, so a call that should raise but doesn't shows up as a readable mismatch.
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(nothing raised)";
}

TEST(HL7TabularRows, TheLayoutIsDecidedOnEachRead) {
  struct TCase {
    const char* row;
    int32_t count;
    std::vector<std::string> columns;
  };
  // Three repetitions against two fields make the repetitions the columns, while two against two
  // leave the fields as columns. In the third row the five repetitions of RDT-2 don't count, as
  // only RDT-1 is looked at for the layout.
  const TCase cases[] = {
      {"RDT|a~b~c~d~e~f", 6, {"a", "b", "c", "d", "e", "f"}},
      {"RDT|a|b|c|d", 4, {"a", "b", "c", "d"}},
      // RDT-2 repeats, RDT-1 does not: still fields, each column its first repetition.
      {"RDT|a|b1~b2~b3~b4~b5|c", 3, {"a", "b1", "c"}},
      // Two repetitions in a segment of two fields are no repetition layout.
      {"RDT|a1~a2|b", 2, {"a1", "b"}},
      {"RDT|a1~a2~a3|b", 3, {"a1", "a2", "a3"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.row);
    Ref<IRDT> rdt = SegmentAs<IRDT>("THL7RDT", Message({c.row}));
    EXPECT_EQ(rdt->GetColumnCount(), c.count);
    for (size_t i = 0; i < c.columns.size(); ++i) EXPECT_EQ(rdt->GetColumn(static_cast<int32_t>(i)), c.columns[i]);
    // Reading beyond the last column yields an empty string and does not raise.
    EXPECT_EQ(rdt->GetColumn(c.count + 2), "");
  }
}

TEST(HL7TabularRows, ReadsRawTextAndKeepsTheWrappingSetting) {
  // Both settings are tried because the row must return the same raw text either way and leave the
  // message's switch as it found it.
  for (const bool wrap : {true, false}) {
    SCOPED_TRACE(wrap);
    Ref<IHL7Message> m = Message({"RDT|line\\.br\\two|b"});
    m->SetWrapFormattedText(wrap);
    Ref<IRDT> rdt = SegmentAs<IRDT>("THL7RDT", m);
    const std::string raw = rdt->GetColumn(0);
    EXPECT_EQ(m->GetWrapFormattedText(), wrap);
    // Wrapping goes off only after the setting has been checked. The same field is then read
    // through the message's own cursor, segment first and field next, as the reference for the
    // row's answer.
    m->SetWrapFormattedText(false);
    m->SetSegmentIndex(1);
    m->SetFieldNo(1);
    EXPECT_EQ(raw, m->GetValue());
  }
}

TEST(HL7TabularRows, WritesAndCopiesGoToTheFields) {
  Ref<IHL7Message> m = Message({"RDT|a~b~c~d"});
  Ref<IRDT> rdt = SegmentAs<IRDT>("THL7RDT", m);
  // Column numbers start at 0, so column 2 is RDT-3. The write goes there even though this row is
  // read by repetitions: the four repetitions stay in RDT-1 and an empty RDT-2 is filled in
  // between.
  rdt->SetColumn(2, "X");
  EXPECT_EQ(m->GetSegmentText(1), "RDT|a~b~c~d||X");

  Ref<IHL7Message> sm = Message({"RDT|p~q~r~s~t"}), dm = Message({"RDT|old"});
  // The copy reads columns and writes fields, so five repetitions of one field arrive as five
  // fields and the layout is not preserved. The temporary references live until the end of the
  // statement, which keeps both raw pointers valid during the call.
  AssignRDT(SegmentAs<IRDT>("THL7RDT", sm).get(), SegmentAs<IRDT>("THL7RDT", dm).get());
  EXPECT_EQ(dm->GetSegmentText(1), "RDT|p|q|r|s|t");
  EXPECT_EQ(sm->GetSegmentText(1), "RDT|p~q~r~s~t");
}

// An RDT that counts its instances.
std::atomic<int>& LiveRows() {
  static std::atomic<int> n{0};
  return n;
}
// A count back at zero proves that the row was really destroyed, which a reference count can't
// show once the object is gone.
class TCountedRDT : public THL7RDT {
 public:
  TCountedRDT() { ++LiveRows(); }
  ~TCountedRDT() override { --LiveRows(); }
};

TEST(HL7TabularRows, ViewsAreFacetsOfTheirRow) {
  Ref<IHL7Message> m = Message({"RDT|c0|c1|c2|c3|c4|c5"});
  auto* row = new TCountedRDT;
  // The smart pointer takes over the reference the new object starts with and adds none. The raw
  // pointers row and self hold nothing, so they may be used only while the segment or a view keeps
  // the row alive.
  Ref<THL7MessageSegment> segment = Ref<THL7MessageSegment>::adopt(row);
  segment->SetMessage(m);
  segment->SetSegmentIndex(1);
  IRDT* self = static_cast<IRDT*>(row);
  ASSERT_EQ(LiveRows(), 1);

  Ref<IMims_AB_PRODDAT> prod = Supports<IMims_AB_PRODDAT>(self);
  ASSERT_TRUE(prod);
  EXPECT_EQ(prod.get(), Supports<IMims_AB_PRODDAT>(self).get());  // made once, kept
  // One reference is the segment's and one is the view's; the temporaries of the identity check
  // above are already released. Copying the view's reference below raises the row's own count to
  // 3, and leaving the block brings it back to 2.
  EXPECT_EQ(row->GetRefCount(), 2);  // the view counts on the row
  {
    Ref<IMims_AB_PRODDAT> again = prod;
    EXPECT_EQ(row->GetRefCount(), 3);
  }
  EXPECT_EQ(row->GetRefCount(), 2);

  // Asked for anything, a view answers as its row: IRDT, another view, itself.
  EXPECT_EQ(Supports<IRDT>(prod.get()).get(), self);
  Ref<IMims_AB_PACKDAT> pack = Supports<IMims_AB_PACKDAT>(prod.get());
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack.get(), Supports<IMims_AB_PACKDAT>(self).get());
  // Going from one view to another and back must give the very same object, not a second view of
  // the same kind.
  EXPECT_EQ(Supports<IMims_AB_PRODDAT>(pack.get()).get(), prod.get());
  // View columns count from 0 like the row's, so column 3 is the fourth field, c3.
  EXPECT_EQ(prod->GetColumn3(), "c3");
  EXPECT_EQ(pack->GetColumn5(), "c5");
  EXPECT_EQ(prod->GetColumn33(), "");  // past the row
  // The second view is dropped here so that prod is the last reference once the segment goes too.
  pack = nullptr;

  // A view outlives every other reference, and the row lives with it.
  segment = nullptr;
  EXPECT_EQ(LiveRows(), 1);
  EXPECT_EQ(prod->GetColumn1(), "c1");
  prod = nullptr;
  EXPECT_EQ(LiveRows(), 0);
}

TEST(HL7TabularRows, AViewWithoutARowRaisesTheCastError) {
  // A view over a controller that has no IRDT: a field object of a segment.
  Ref<IHL7Message> m = Message({"RDT|c0|c1"});
  // The controller only has to lack IRDT; that the text under it is an RDT line plays no part.
  Ref<IQAK> qak = SegmentAs<IQAK>("THL7QAK", m);
  auto* bare = CreateAggregated<TMims_AB_ISSUE>(static_cast<IInterface*>(qak.get()));
  // Creating the view over such a controller succeeds, and the error comes only when a column is
  // read.
  EXPECT_THROW(bare->GetColumn1(), EIntfCastError);
  // The test holds this view by a plain pointer, so it deletes it itself, while qak still keeps
  // the controller alive.
  delete bare;
}

TEST(HL7QuerySegments, AppendsStartAtTheFirstRepetition) {
  Ref<IHL7Message> m = Message({"QRF", "ERQ|T||p1~p2"});
  Ref<IQRF> qrf = SegmentAs<IQRF>("THL7QRF", m, 1);
  // On a segment without fields the first append must give A, not an empty repetition followed by
  // A. The second append then makes A~B.
  qrf->AddWhere_Subject_Filter("A");
  EXPECT_EQ(m->GetSegmentText(1), "QRF|A");
  qrf->AddWhere_Subject_Filter("B");
  qrf->AddWhat_User_Qualifier("Q");
  EXPECT_EQ(m->GetSegmentText(1), "QRF|A~B|||Q");
  EXPECT_EQ(qrf->GetWhere_Subject_Filter_Count(), 2);

  Ref<IERQ> erq = SegmentAs<IERQ>("THL7ERQ", m, 2);
  Ref<IHL7Message> other = Message({"ERQ|||p3^x"});
  // The value belongs to another message. Its text, components included, becomes the third
  // repetition after p1~p2, and the copy further down carries all three over.
  erq->AddInput_Parameter(SegmentAs<IERQ>("THL7ERQ", other)->GetInput_Parameter(0).get());
  EXPECT_EQ(erq->GetInput_Parameter_Count(), 3);
  Ref<IHL7Message> copy = Message({"ERQ"});
  AssignERQ(erq.get(), SegmentAs<IERQ>("THL7ERQ", copy).get());
  EXPECT_EQ(copy->GetSegmentText(1), "ERQ|T||p1~p2~p3^x");
}

TEST(HL7QuerySegments, QuantityTimingPairsStandForNoField) {
  // Ten filled fields in each segment make a stray write by the setters visible wherever it lands.
  Ref<IHL7Message> m = Message({"QRF|a|b|c|d|e|f|g|h|i|j", "URS|a|b|c|d|e|f|g|h|i|j"});
  Ref<IQRF> qrf = SegmentAs<IQRF>("THL7QRF", m, 1);
  Ref<IURS> urs = SegmentAs<IURS>("THL7URS", m, 2);
  EXPECT_FALSE(qrf->GetWhen_Quantity_Timing_Qualifier());
  EXPECT_FALSE(urs->GetR_U_Quantity_Timing_Qualifier());
  qrf->SetWhen_Quantity_Timing_Qualifier(nullptr);
  urs->SetR_U_Quantity_Timing_Qualifier(nullptr);
  EXPECT_EQ(m->GetSegmentText(1), "QRF|a|b|c|d|e|f|g|h|i|j");
  EXPECT_EQ(m->GetSegmentText(2), "URS|a|b|c|d|e|f|g|h|i|j");
}

TEST(HL7QuerySegments, CopiesKeepDestRepetitionsPastSourcesCount) {
  Ref<IHL7Message> sm = Message({"QRF|||||||S1"}), dm = Message({"QRF|||||||D1~D2~D3"});
  Ref<IHL7Message> s4 = Message({"QRF||||V1"}), d4 = Message({"QRF||||W1~W2~W3"});
  // This copy overwrites repetition by repetition and removes none: V1 replaces W1, while W2 and
  // W3 stay. The second pair shows the same for field 7.
  AssignQRF(SegmentAs<IQRF>("THL7QRF", s4).get(), SegmentAs<IQRF>("THL7QRF", d4).get());
  EXPECT_EQ(d4->GetSegmentText(1), "QRF||||V1~W2~W3");
  AssignQRF(SegmentAs<IQRF>("THL7QRF", sm).get(), SegmentAs<IQRF>("THL7QRF", dm).get());
  EXPECT_EQ(dm->GetSegmentText(1), "QRF|||||||S1~D2~D3");
}

TEST(HL7NoteSegments, TheCommentListOffersEveryOperation) {
  Ref<IHL7Message> m = Message({"NTE|1|L|first~second"});
  Ref<INTE> nte = SegmentAs<INTE>("THL7NTE", m);
  Ref<IHL7StringList> comments = nte->GetComment_List();
  ASSERT_EQ(comments->GetCount(), 2);
  EXPECT_EQ(comments->GetItem(1), "second");
  // The list works on the message itself, so the swap and the delete show in the segment text at
  // once.
  comments->Swap(0, 1);
  EXPECT_EQ(m->GetSegmentText(1), "NTE|1|L|second~first");
  comments->Delete(0);
  EXPECT_EQ(m->GetSegmentText(1), "NTE|1|L|first");
  // Only one comment is left, at index 0, so setting index 1 adds a second one.
  comments->SetItem(1, "more");
  EXPECT_EQ(nte->GetComment(1), "more");

  Ref<IHL7Message> sm = Message({"NTE|2|P|a~b"}), dm = Message({"NTE|9|Q|v~w~x~y~z"});
  // Unlike the QRF copy, this one trims: five comments in the destination shrink to the source's
  // two.
  AssignNTE(SegmentAs<INTE>("THL7NTE", sm).get(), SegmentAs<INTE>("THL7NTE", dm).get());
  EXPECT_EQ(dm->GetSegmentText(1), "NTE|2|P|a~b");
}

// HL7Assign of each class: nil, a source of the wrong kind, itself, and a
// full copy, which must leave Dest's text as Source's.
struct TAssignRow {
  const char* cls;
  const char* nilText;    // what a nil source raises; "" when it does nothing
  const char* wrongText;  // what a source of another kind raises
  // The copy must turn dest into exactly source. As some copies keep surplus repetitions, a new
  // row's dest should not repeat a field more often than its source does.
  std::string source, dest;
};

const char* const kRootText = "HL7Assign needs to be implemented for this object - this should be overridden";

TEST(HL7QuerySegments, HL7AssignOfEachSegment) {
  const TAssignRow rows[] = {
      {"THL7PID", "", "No IPID interface",
       "PID|1|E^^^A|I1^^^A~I2^^^A||Fam^Giv~Other^Name|Mom|19700101|F|Al1~Al2|R1~R2|St^^City~St2|CC|H1~H2|B1|L^Lang|"
       "M|Rel|Acc|SSN|DL^ST|MI1~MI2|E1~E2|BP|Y|2|C1~C2|V|N|20200101|Y",
       "PID|9|X"},
      {"THL7PV1", "", "No IPV1 interface",
       Seg("PV1", {{1, "1"}, {2, "I"}, {3, "W^R^B"}, {7, "D1~D2"}, {15, "A~B"}, {20, "FC^20240101"},
                   {24, "K1~K2"}, {37, "Home^20240101"}, {43, "PT^1"}, {44, "20240101"}, {51, "V"}, {52, "O1"}}),
       "PV1|x"},
      {"THL7PV2", "", "No IPV2 interface",
       Seg("PV2", {{1, "L^R"}, {5, "V1~V2"}, {13, "R^Ref"}, {23, "Org1~Org2"}, {26, "26"}, {27, "27"},
                   {33, "20240101"}, {37, "37"}}),
       "PV2|x"},
      {"THL7QRF", "", "No IQRF interface", "QRF|W1~W2|20240101|20240102|U|O|Q|S|D", "QRF|x"},
      {"THL7URD", "", "No IURD interface", "URD|20240101|R|W1~W2|C1^T|D1|L1~L2|RL", "URD|x"},
      {"THL7QAK", "", "No IQAK interface", "QAK|TAG|OK", "QAK|x"},
      {"THL7ERQ", "", "No IERQ interface", "ERQ|TAG|EV^Event|F1^V1~F2^V2", "ERQ|x"},
      {"THL7EQL", "", "No IEQL interface", "EQL|TAG|R|Q^Name|SELECT 1", "EQL|x"},
      {"THL7VTQ", "", "No IVTQ interface", "VTQ|TAG|R|Q^Name|T^Table|F^EQ^V^AND~G^NE^W", "VTQ|x"},
      {"THL7SPR", "", "No ISPR interface", "SPR|TAG|R|P^Proc|F1^V1~F2^V2", "SPR|x"},
      {"THL7RDF", "", "No IRDF interface", "RDF|2|A^ST^10~B^NM^5", "RDF|x"},
      {"THL7RDT", "", "No IRDT interface", "RDT|a|b|c", "RDT|x"},
      {"THL7DSC", "Source should support IDSC", "Source should support IDSC", "DSC|PTR", "DSC|x"},
      {"THL7NTE", "Source should support INTE", "Source should support INTE", "NTE|1|L|a~b", "NTE|x||y~z"},
      {"THL7ADD", "", "No IADD interface", "ADD|more", "ADD|x"},
      {"THL7BLG", "", "No IBLG interface", "BLG|D^20240101|CH|ID^1^M10^NS&U&T", "BLG|x"},
  };
  for (const TAssignRow& row : rows) {
    SCOPED_TRACE(row.cls);
    Ref<IHL7Message> sm = Message({row.source}), dm = Message({row.dest}), wm = Message({"DSP|w"});
    Ref<THL7MessageSegment> source = MakeSegment(row.cls, sm, 1), dest = MakeSegment(row.cls, dm, 1);
    Ref<THL7MessageSegment> wrong = MakeSegment("THL7DSP", wm, 1);
    // An empty nilText means the nil source must be accepted quietly; an exception there would
    // fail the test.
    if (*row.nilText)
      EXPECT_EQ(Raised([&] { dest->HL7Assign(nullptr); }), row.nilText);
    else
      dest->HL7Assign(nullptr);
    EXPECT_EQ(Raised([&] { dest->HL7Assign(static_cast<IHL7SegmentAccess*>(wrong.get())); }), row.wrongText);
    // The text check after the self-assignment covers the nil and wrong-kind calls as well: none
    // of the three may have changed the destination. The real copy therefore has to come last.
    dest->HL7Assign(static_cast<IHL7SegmentAccess*>(dest.get()));
    EXPECT_EQ(dm->GetSegmentText(1), row.dest);
    dest->HL7Assign(static_cast<IHL7SegmentAccess*>(source.get()));
    EXPECT_EQ(dm->GetSegmentText(1), row.source);
  }
  // The classes that keep the root's HL7Assign raise for any source.
  for (const char* cls : {"THL7MRG", "THL7DB1", "THL7NPU", "THL7URS", "THL7DSP"}) {
    SCOPED_TRACE(cls);
    // Skipping the four characters of THL7 leaves the segment name, so THL7MRG gives MRG|a and
    // MRG|b.
    Ref<IHL7Message> m = Message({std::string(cls + 4) + "|a", std::string(cls + 4) + "|b"});
    Ref<THL7MessageSegment> a = MakeSegment(cls, m, 1), b = MakeSegment(cls, m, 2);
    EXPECT_EQ(Raised([&] { a->HL7Assign(nullptr); }), kRootText);
    // Even a source of the same class is refused, and the text check below shows that nothing was
    // copied before the raise.
    EXPECT_EQ(Raised([&] { a->HL7Assign(static_cast<IHL7SegmentAccess*>(b.get())); }), kRootText);
    EXPECT_EQ(m->GetSegmentText(1), std::string(cls + 4) + "|a");
  }
}

}  // namespace
