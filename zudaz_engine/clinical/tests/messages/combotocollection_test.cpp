// The message walked into collections: the scan's rules per segment kind,
// the reports' components, archetype trees by sub-ID positions, the faults
// built soundly (added messages collected whole, reports among archetypes,
// a batch's later message without OBR), the read-only collection face and
// the limits on paths from peers.
#include "zudaz_engine/clinical/combotocollection.h"

#include <functional>

#include "hl7/typed/gen/obr.h"
#include "zudaz_engine/clinical/allergy.h"
#include "zudaz_engine/clinical/medication.h"
#include "zudaz_engine/clinical/observation.h"
#include "zudaz_engine/clinical/tests/messages/fixture.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/strings.h"

namespace {

using namespace clinical_testing;
using Zudaz::TOCLComboToCollection;
using ZudazTypes::IOCLObservation;

// OBR-7 carries the date 20100102. The OBX lines below have no date of their own, so the date
// their observations report is the one set here.
const char kOBR[] = "OBR|1|||P^Panel^L|||20100102";
const char kOBX1[] = "OBX|1|NM|A^Alpha^L||5";
const char kOBX2[] = "OBX|2|NM|B^Beta^L||6";
// AUSPDI as the coding system in OBX-3 makes this a report marker, which the scan treats
// differently from a plain result: how it counts depends on the segment that follows it.
const char kReportOBX[] = "OBX|1|FT|PDF^Report^AUSPDI||text";

// Each call scans into a fresh manager, so cases share no state. An exception from the load leaves
// this helper without handing the manager back, so tests of failing loads build their own.
Ref<TOCLComboToCollection> Load(const std::vector<std::string>& lines) {
  Ref<TOCLComboToCollection> m(new TOCLComboToCollection);
  m->LoadFromText(HL7(lines));
  return m;
}

// Reads the identifier in OBX-3, so it suits observations that come from an OBX. Structural nodes
// are recognised by their AsString text instead.
std::string Code(const Ref<IOCLObservation>& o) { return As<IOCLObservation>(o)->GetOBX()->GetObservation_Identifier()->GetIdentifier(); }

class ComboToCollection : public ClinicalTest {};

TEST_F(ComboToCollection, TheScanCollectsEachKindByItsRules) {
  struct Row {
    const char* what;
    std::vector<std::string> lines;
    int observations, reports, medications, allergies;
  };
  // A second MSH inside the same text starts another message of the batch.
  const std::string kMSH2 = "MSH|^~\\&|LAB|NORTH|APP|EAST|20100101120000||ORU^R01|2|P|2.3.1";
  // The numbers are observations, reports, medications and allergies, in that order. A marker as
  // the last segment adds no observation, so that row has 0 and 1, the report coming from its OBR.
  // In the batch row both OBRs count as reports, but kOBX1 stands behind the order and is passed
  // over. The second MSH ends that state, so kOBX2 is collected, which gives 1 and 2.
  const Row rows[] = {
      {"a report with two results", {kMSH, "PID|||1", kOBR, kOBX1, kOBX2}, 2, 1, 0, 0},
      {"a report marker then a note", {kMSH, kOBR, kReportOBX, "NTE|1||n"}, 1, 1, 0, 0},
      {"a report marker then a result", {kMSH, kOBR, kReportOBX, kOBX2}, 1, 1, 0, 0},
      {"a report marker last", {kMSH, kOBR, kReportOBX}, 0, 1, 0, 0},
      {"a marker after no OBR", {kMSH, "PID|||1", kReportOBX, "NTE|1||n"}, 0, 0, 0, 0},
      {"an order", {kMSH, "ORC|NW", "RXO|PARA^Paracetamol^L|500||mg", "RXR|PO"}, 0, 0, 1, 0},
      {"results after an order wait for the next MSH",
       {kMSH, "ORC|NW", "RXO|PARA^Paracetamol^L|500||mg", "RXR|PO", kOBR, kOBX1, kMSH2, kOBR, kOBX2},
       1, 2, 1, 0},
      {"allergies", {kMSH, "PID|||1", "AL1|1|DA|PEN^Penicillin^L", "AL1|2|FA|NUT^Nuts^L"}, 0, 0, 0, 2},
  };
  for (const Row& row : rows) {
    Ref<TOCLComboToCollection> m = Load(row.lines);
    EXPECT_EQ(m->GetObservations()->Count(), row.observations) << row.what;
    EXPECT_EQ(m->GetReports()->Count(), row.reports) << row.what;
    EXPECT_EQ(m->GetMedications()->Count(), row.medications) << row.what;
    EXPECT_EQ(m->GetAllergies()->Count(), row.allergies) << row.what;
    EXPECT_EQ(m->GetArchetypes()->Count(), 0) << row.what;
    // The text counts observations alone: the allergy row has two allergies and still reads "0
    // Elements".
    EXPECT_EQ(m->AsString(), std::to_string(row.observations) + " Elements") << row.what;
  }
}

TEST_F(ComboToCollection, ReportsHoldTheirResults) {
  Ref<TOCLComboToCollection> m = Load({kMSH, "PID|||1", kOBR, kOBX1, kOBX2});
  Ref<IOCLObservation> report = As<IOCLObservation>(m->GetReports()->GetItem(0));
  ASSERT_EQ(report->GetComponents()->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    Ref<IOCLObservation> o = m->GetObservations()->GetObservation(i);
    EXPECT_EQ(report->GetComponents()->GetObservation(i), o);
    EXPECT_EQ(o->GetParent(), report);
    EXPECT_EQ(o->GetAbsoluteTime()->GetText(), "20100102");
    // Segment indexes start at zero and count all segments: MSH is 0, PID 1, OBR 2, so the two OBX
    // lines are 3 and 4.
    EXPECT_EQ(o->GetSegmentIndex(), 3 + i);
  }
  EXPECT_EQ(m->ObservationAtSegment(3), m->GetObservations()->GetObservation(0));
  // Segment 2 is the OBR. A segment that holds no observation gives an empty reference, not an
  // exception.
  EXPECT_FALSE(m->ObservationAtSegment(2));
}

TEST_F(ComboToCollection, OrdersNeedTheirNeighbours) {
  struct Row {
    std::vector<std::string> lines;
    const char* error;
  };
  // The neighbours are taken by position: the segment just before the RXO must be an ORC and the
  // one just after it an RXR. In the first row the RXO is segment 2 of three, so looking for the
  // RXR asks for index 3, one past the end. In the others a PID or an NTE stands in the
  // neighbour's place and fails the cast.
  const Row rows[] = {
      {{kMSH, "ORC|NW", "RXO|PARA^Paracetamol^L"}, "List index out of bounds (3)"},
      {{kMSH, "PID|||1", "RXO|PARA^Paracetamol^L", "RXR|PO"}, "Interface not supported"},
      {{kMSH, "ORC|NW", "RXO|PARA^Paracetamol^L", "NTE|1||n"}, "Interface not supported"},
  };
  for (const Row& row : rows) {
    Ref<TOCLComboToCollection> m(new TOCLComboToCollection);
    try {
      m->LoadFromText(HL7(row.lines));
      // Reached when the load does not throw, so that a missing exception is reported with the
      // error that was expected.
      ADD_FAILURE() << row.error;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), row.error);
    }
    // The failed load forgot its message.
    EXPECT_FALSE(m->GetMessage());
  }
}

TEST_F(ComboToCollection, AllergiesCarryTheirMessagesMSH) {
  const std::string kMSH2 = "MSH|^~\\&|LAB|NORTH|APP|EAST|20100101120000||ORU^R01|2|P|2.3.1";
  // Both AL1 lines follow the second MSH, so they must carry its number and not that of the MSH
  // which opens the text.
  Ref<TOCLComboToCollection> m = Load({kMSH, "PID|||1", kMSH2, "AL1|1|DA|PEN^Penicillin^L", "AL1|2|FA|NUT^Nuts^L"});
  ASSERT_EQ(m->GetAllergies()->Count(), 2);
  for (int i = 0; i < 2; ++i) {
    // The raw pointer holds no reference. It stays valid because the manager's list keeps the
    // allergy alive.
    auto* allergy = dynamic_cast<Zudaz::TOCLAllergy*>(m->GetAllergies()->GetItem(i).get());
    ASSERT_TRUE(allergy);
    EXPECT_EQ(allergy->GetMSHNumber(), 2);
  }
  // A scan that starts past the MSH has met none.
  auto combo = std::make_unique<THL7ComboBase>(nullptr);
  combo->SetMessageText(HL7({kMSH, "AL1|1|DA|PEN^Penicillin^L"}));
  Ref<TOCLComboToCollection> later(new TOCLComboToCollection);
  // The release hands the combo over to the manager, so the local pointer is null afterwards. The
  // start index 1 skips the MSH at segment 0.
  later->LoadFromCombo(combo.release(), true, 1);
  auto* allergy = dynamic_cast<Zudaz::TOCLAllergy*>(later->GetAllergies()->GetItem(0).get());
  ASSERT_TRUE(allergy);
  EXPECT_EQ(allergy->GetMSHNumber(), -1);
}

// Archetype '1', then details: '1.1' takes position 1; '1.3' pads position
// 2 and takes 3; '1.2.2' descends into position 2; '1' and '2.1' stay out;
// '1.x' goes straight into the archetype.
TEST_F(ComboToCollection, DetailsTakeTheirPositionsUnderTheArchetype) {
  Ref<TOCLComboToCollection> m = Load({kMSH, kOBR, "OBX|1|ST|ARCHETYPE^Archetype^L|1|openEHR-EHR-OBSERVATION.bp.v1",
                                       "OBX|2|NM|S^Systolic^L|1.1|120", "OBX|3|NM|D^Diastolic^L|1.3|80",
                                       "OBX|4|NM|M^Mean^L|1.2.2|90", "OBX|5|NM|O^Other^L|1|1",
                                       "OBX|6|NM|P^Outside^L|2.1|2", "OBX|7|NM|X^Direct^L|1.x|3"});
  ASSERT_EQ(m->GetArchetypes()->Count(), 1);
  Ref<IOCLObservation> a = m->GetArchetypes()->GetObservation(0);
  // The archetype's id is the value in OBX-5; its sub-ID in OBX-4 is the prefix that details are
  // matched against.
  EXPECT_EQ(a->GetArchetypeId()->AsString(), "openEHR-EHR-OBSERVATION.bp.v1");
  Ref<ZudazTypes::IOCLObservationSequence> c = a->GetComponents();
  // The order of arrival differs from the final order. S takes index 0, D pads index 1 and takes
  // 2, and M arrives later and goes below the padded node. X has no numeric position, so it lands
  // behind them at index 3.
  ASSERT_EQ(c->Count(), 4);
  EXPECT_EQ(Code(c->GetObservation(0)), "S");
  EXPECT_EQ(c->GetObservation(1)->AsString(), "<structural>");
  EXPECT_EQ(Code(c->GetObservation(2)), "D");
  EXPECT_EQ(Code(c->GetObservation(3)), "X");
  Ref<IOCLObservation> node = c->GetObservation(1);
  ASSERT_EQ(node->GetComponents()->Count(), 2);
  EXPECT_EQ(node->GetComponents()->GetObservation(0)->AsString(), "<structural>");
  EXPECT_EQ(Code(node->GetComponents()->GetObservation(1)), "M");
  // Parents follow the tree; paths go through structural nodes.
  EXPECT_EQ(node->GetParent(), a);
  EXPECT_EQ(node->GetComponents()->GetObservation(1)->GetParent(), node);
  // A path begins with the archetype's own sub-ID, so the same text that placed the detail finds
  // it again.
  EXPECT_EQ(Code(a->FindObservation(ZudazDatatypes::TOCLString::CreateWithText("1.2.2"))), "M");
  // Every accepted OBX is still the report's plain component.
  EXPECT_EQ(As<IOCLObservation>(m->GetReports()->GetItem(0))->GetComponents()->Count(), 7);
}

TEST_F(ComboToCollection, ArchetypeEdges) {
  // No sub-ID: no details.
  Ref<TOCLComboToCollection> m =
      Load({kMSH, kOBR, "OBX|1|ST|ARCHETYPE^Archetype^L||an.id", "OBX|2|NM|S^Systolic^L|.1|120"});
  ASSERT_EQ(m->GetArchetypes()->Count(), 1);
  // The detail '.1' would fit an empty prefix, yet an archetype OBX without a sub-ID takes none.
  // The archetype report below differs in this.
  EXPECT_EQ(m->GetArchetypes()->GetObservation(0)->GetComponents()->Count(), 0);
  // An archetype report: the empty prefix places '.2' (after its plain components).
  m = Load({kMSH, "OBR|1|||P^Panel^L^report.id^^ARCHETYPE|||20100102", "OBX|1|NM|A^Alpha^L|3|5",
            "OBX|2|NM|B^Beta^L|.2|6"});
  ASSERT_EQ(m->GetArchetypes()->Count(), 1);
  Ref<IOCLObservation> report = m->GetArchetypes()->GetObservation(0);
  // For a report the id comes from the alternate code of OBR-4: ARCHETYPE in the sixth component
  // marks it and the fourth holds the id.
  EXPECT_EQ(report->GetArchetypeId()->AsString(), "report.id");
  ASSERT_EQ(report->GetComponents()->Count(), 3);
  // Two OBX lines give three components, because B is also placed through its sub-ID.
  EXPECT_EQ(Code(report->GetComponents()->GetObservation(2)), "B");
}

TEST_F(ComboToCollection, AReportAmongArchetypesSortsByDate) {
  Ref<TOCLComboToCollection> m = Load({kMSH, "OBR|1|||P^Panel^L^report.id^^ARCHETYPE|||20100102",
                                       "OBX|1|ST|ARCHETYPE^Archetype^L|1|an.id", "OBX|2|NM|S^Systolic^L|1.1|120"});
  ASSERT_EQ(m->GetArchetypes()->Count(), 2);
  const std::string first = m->GetArchetypes()->GetObservation(0)->GetAbsoluteTime()->GetText();
  const std::string second = m->GetArchetypes()->GetObservation(1)->GetAbsoluteTime()->GetText();
  // The OBX has no date and falls back on the OBR's, so equal dates must pass. Dates written as
  // eight digits compare correctly as text.
  EXPECT_LE(first, second);
}

TEST_F(ComboToCollection, ABatchsLaterMessageWithoutOBRHasNoReport) {
  const std::string kMSH2 = "MSH|^~\\&|LAB|NORTH|APP|EAST|20100101120000||ORU^R01|2|P|2.3.1";
  Ref<TOCLComboToCollection> m = Load({kMSH, kOBR, kOBX1, kMSH2, kOBX2});
  ASSERT_EQ(m->GetObservations()->Count(), 2);
  Ref<IOCLObservation> later = m->GetObservations()->GetObservation(1);
  EXPECT_FALSE(later->GetParent());
  // The new MSH ends the reach of the earlier OBR, and -1 stands for no report. Otherwise this
  // result would be filed under another message's report.
  EXPECT_EQ(dynamic_cast<Zudaz::TOCLObservation*>(later.get())->GetReportSegmentIndex(), -1);
  EXPECT_EQ(As<IOCLObservation>(m->GetReports()->GetItem(0))->GetComponents()->Count(), 1);
}

TEST_F(ComboToCollection, AnAddedMessageIsCollectedWhole) {
  Ref<TOCLComboToCollection> m = Load({kMSH, "PID|||1", kOBR, kOBX1});
  const int32_t before = m->GetMessage()->GetHL7Decoder()->GetSegmentCount();
  m->AddMessageText(HL7({kMSH, kOBR, kOBX2, kOBX1, "OBR|2|||Q^Other^L|||20100103", kOBX1, "AL1|1|DA|PEN^Penicillin^L",
                         "NTE|1||n"}),
                    true);
  // All eight added segments are kept, the second MSH included, so the count goes from 4 to 12.
  EXPECT_EQ(m->GetMessage()->GetHL7Decoder()->GetSegmentCount(), before + 8);
  EXPECT_EQ(m->GetReports()->Count(), 3);
  EXPECT_EQ(m->GetObservations()->Count(), 4);
  EXPECT_EQ(m->GetAllergies()->Count(), 1);
  // The first list's elements stay first; the added run was sorted (OBX-1 breaks the tie).
  EXPECT_EQ(Code(m->GetObservations()->GetObservation(0)), "A");
  EXPECT_EQ(Code(m->GetObservations()->GetObservation(1)), "A");
  // The added run arrives as B, A and then A of the report dated 20100103. B in third place shows
  // that the date is compared before OBX-1: by OBX-1 alone both A results would precede it.
  EXPECT_EQ(Code(m->GetObservations()->GetObservation(2)), "B");
  // A manager without a message takes the added one as its first.
  Ref<TOCLComboToCollection> empty(new TOCLComboToCollection);
  empty->AddMessageText(HL7({kMSH, kOBR, kOBX1}), false);
  EXPECT_EQ(empty->GetObservations()->Count(), 1);
  EXPECT_EQ(empty->GetReports()->Count(), 1);
}

TEST_F(ComboToCollection, LoadsAreNamedAndReplaceTheMessage) {
  Ref<TOCLComboToCollection> m(new TOCLComboToCollection);
  // The name counter is shared beyond this manager, so the expected names are relative to its
  // value now. Each load takes one number, and any other load in between would shift them.
  const int32_t n = Zudaz::ZudazTemporaryNameCount();
  EXPECT_EQ(m->LoadFromText(HL7({kMSH, "PID|||1||First"})), "Temp_" + std::to_string(n + 1));
  EXPECT_EQ(m->LoadFromText(HL7({kMSH, "PID|||2||Second"})), "Temp_" + std::to_string(n + 2));
  EXPECT_EQ(m->GetPID()->GetPatient_Name(0)->GetFamilyName(), "Second");
  // Without a PID segment the patient is an empty reference.
  EXPECT_FALSE(Load({kMSH, kOBR})->GetPID());
}

TEST_F(ComboToCollection, TowardsZudazItIsAReadOnlyBag) {
  Ref<TOCLComboToCollection> fresh(new TOCLComboToCollection);
  EXPECT_EQ(fresh->Size()->AsString(), "0");
  EXPECT_TRUE(fresh->IsEmpty()->ToBoolean());
  EXPECT_EQ(fresh->GetTypeName(), "Bag(Observation)");
  EXPECT_EQ(fresh->GetZudazType(), ZudazTypes::ZudazTypeVariables().Observations);
  Ref<TOCLComboToCollection> m = Load({kMSH, kOBR, kOBX1, kOBX2});
  // True just for an Exception with exactly this text; a call that returns normally or fails with
  // another message gives false.
  auto notSupported = [](const std::function<void()>& f) {
    try {
      f();
      return false;
    } catch (const Exception& e) {
      return e.Message() == "Not Supported";
    }
  };
  EXPECT_TRUE(notSupported([&] { m->Add(m->GetItem(0)); }));
  EXPECT_TRUE(notSupported([&] { m->Remove(m->GetItem(0)); }));
  EXPECT_TRUE(notSupported([&] { m->Sort(); }));
  EXPECT_TRUE(notSupported([&] { m->Union(m); }));
  EXPECT_TRUE(notSupported([&] { m->Includes(m->GetItem(0)); }));
  // CountOf does not raise like the calls above but returns an empty result.
  EXPECT_FALSE(m->CountOf(m->GetItem(0)));
  // Iterating walks the observations in segment order.
  Ref<ZudazTypes::IOCLIterator> it = m->CreateIterator(nullptr);
  // Next returns true once the elements are used up, so the loop below runs while it is false.
  Ref<ZudazTypes::IOCLAny> element;
  std::vector<std::string> codes;
  while (!it->Next(element)) codes.push_back(Code(As<IOCLObservation>(element)));
  EXPECT_EQ(codes, (std::vector<std::string>{"A", "B"}));
  // An index past the end yields the shared undefined value instead of raising.
  EXPECT_EQ(m->GetItem(5), Zudaz::GetZudazGlobals()->GetUndefined());
  // Clear is not among the refused calls: it empties the collection.
  m->Clear();
  EXPECT_EQ(m->Count(), 0);
}

TEST_F(ComboToCollection, PathsFromPeersAreBounded) {
  // The path ends up 401 levels deep. The far one, 1.99999999, would need 99,999,998 structural
  // nodes as padding before it, so without limits a short line could exhaust memory.
  std::string deep = "1";
  for (int i = 0; i < 400; ++i) deep += ".1";
  Ref<TOCLComboToCollection> m =
      Load({kMSH, kOBR, "OBX|1|ST|ARCHETYPE^Archetype^L|1|an.id", "OBX|2|NM|S^Systolic^L|" + deep + "|1",
            "OBX|3|NM|F^Far^L|1.99999999|2", "OBX|4|NM|N^Near^L|1.1.1|3"});
  Ref<IOCLObservation> a = m->GetArchetypes()->GetObservation(0);
  // The deep and the far detail are left out; the near one is placed.
  ASSERT_EQ(a->GetComponents()->Count(), 1);
  // The single component is the structural node at position 1, and N sits below it. Leaving out
  // the two oversized paths neither fails the load nor disturbs later details.
  EXPECT_EQ(Code(a->FindObservation(ZudazDatatypes::TOCLString::CreateWithText("1.1.1"))), "N");
}

}  // namespace
