// The referral handler: paths over the REF^I12 structure, the referral seen
// as a result, medication and care-plan groups, validation and every
// "Invalid ..." text, batches, and the lifetime of the handler and its
// care-plan readers.
#include <gtest/gtest.h>

#include <map>

#include "hl7/processing/readers/refhandler.h"
#include "hl7/processing/readers/tests/messages.h"

using namespace reader_tests;

namespace {

const char* kMSH = "MSH|^~\\&|GP|CLINIC|||20240102||REF^I12|R1|P|2.3.1";

// Loading checks the reply, checks the structure and leaves the first referral selected, so a
// batch from here can be read at once; a refused text raises here and not at the first path.
Ref<IMESSAGE_REF_BATCH> Load(const std::string& text) {
  Ref<IMESSAGE_REF_BATCH> batch;
  NewREFHandler(text, batch);
  return batch;
}

const std::string kHistory = Msg({kMSH, "RF1|A|R", "PRD|RP|Smith", "PRD|CP|Jones", "PID|1||P1", "OBR|1||F1|ECG",
                                  "OBX|1|ST|A||first", "OBX|2|ST|B||second", "PV1|1|O"});
const std::string kAllergies = Msg({kMSH, "RF1|A|R", "PRD|RP|Smith", "PID|1||P1", "AL1|1|DA|PEN", "AL1|2|DA|SULFA",
                                    "OBR|1||F1", "OBX|1|ST|A||one"});
// ORC D1 orders AMOX with nothing more; ORC D2 orders PARA with two routes and one component. An
// ORC followed by an RXO makes a drug group, which is why HistoryCount is 0 for this text in spite
// of its two ORCs.
const std::string kDrugs =
    Msg({kMSH, "RF1|A|R", "PRD|RP", "PID|1", "PV2|||FLU", "ORC|NW|D1", "RXO|AMOX", "ORC|NW|D2", "RXO|PARA",
         "RXR|PO", "RXR|IV", "RXC|B|SALINE"});
// A VAR goes with the segment it follows: V1 is the first problem's own, V2 belongs to the role
// R1. P2 and P3 carry nothing below them, so reading their parts shows whether those of P1 leak
// into them.
const std::string kCarePlans =
    Msg({kMSH, "RF1|A|R", "PRD|RP", "PID|1", "PRB|AD|20240101|P1", "VAR|V1", "ROL|R1|AD", "VAR|V2", "OBX|1|ST|X||x",
         "PRB|AD|20240101|P2", "PRB|AD|20240101|P3", "GOL|AD|20240101|G1", "PTH|AD|PW1", "PTH|AD|PW2"});

// One operation on the referral, its answer as text (counts in decimal,
// segments as their line, "" for none, raised errors as "Class: message").
std::string Ask(IMESSAGE_REF_BATCH* batch, const std::string& op) {
  Ref<IMESSAGE_REF> ref = batch->GetREF();
  Ref<IMESSAGE_RESULT> result = Supports<IMESSAGE_RESULT>(ref);
  Ref<IMESSAGE_RXO> rxo = Supports<IMESSAGE_RXO>(ref);
  // The lambdas capture by reference and are only stored here; at() runs the one asked for, so
  // operations that would raise for this text do not disturb it.
  const std::map<std::string, std::function<std::string()>> ops = {
      {"PRDCount", [&] { return std::to_string(ref->GetPRDCount()); }},
      {"PRD1", [&] { return Line(ref->GetPRD(1), "PRD"); }},
      {"PRD2", [&] { return Line(ref->GetPRD(2), "PRD"); }},
      {"HistoryCount", [&] { return std::to_string(ref->GetHistoryCount()); }},
      {"OBXCount", [&] { return std::to_string(ref->GetOBXCount()); }},
      {"OBX", [&] { return Line(ref->GetOBX(), "OBX"); }},
      {"OBR", [&] { return Line(ref->GetOBR(), "OBR"); }},
      {"ORCCount", [&] { return std::to_string(ref->GetORCCount()); }},
      {"ORC", [&] { return Line(ref->GetORC(), "ORC"); }},
      {"PV1Count", [&] { return std::to_string(ref->GetPV1Count()); }},
      {"PV1", [&] { return Line(ref->GetPV1(), "PV1"); }},
      {"PV2Count", [&] { return std::to_string(ref->GetPV2Count()); }},
      {"PV2", [&] { return Line(ref->GetPV2(), "PV2"); }},
      {"PID", [&] { return Line(ref->GetPID(), "PID"); }},
      {"RF1", [&] { return Line(ref->GetRF1(), "RF1"); }},
      {"MSH", [&] { return Line(ref->GetMSH(), "MSH"); }},
      {"AL1Count", [&] { return std::to_string(ref->GetAL1Count()); }},
      {"AL1(1)", [&] { return Line(ref->GetAL1(1), "AL1"); }},
      {"AL1(2)", [&] { return Line(ref->GetAL1(2), "AL1"); }},
      {"DrugCount", [&] { return std::to_string(ref->GetDrugCount()); }},
      {"RXO", [&] { return Line(ref->GetRXO(), "RXO"); }},
      {"RXO_ORC", [&] { return Line(ref->GetRXO_ORC(), "ORC"); }},
      {"RXRCount", [&] { return std::to_string(ref->GetRXRCount()); }},
      {"RXR", [&] { return Line(ref->GetRXR(), "RXR"); }},
      {"RXCCount", [&] { return std::to_string(ref->GetRXCCount()); }},
      {"RXC", [&] { return Line(ref->GetRXC(), "RXC"); }},
      {"Rxo.RXRCount", [&] { return std::to_string(rxo->GetRXRCount()); }},
      {"Rxo.OBXCount", [&] { return std::to_string(rxo->GetRXO_OBXCount()); }},
      {"Rxo.OBXIndex", [&] { return std::to_string(rxo->GetRXO_OBXIndex()); }},
      {"Rxo.OBX", [&] { return Line(rxo->GetRXO_OBX(), "OBX"); }},
      {"Result.OBRCount", [&] { return std::to_string(result->GetOBRCount()); }},
      {"Result.PIDCount", [&] { return std::to_string(result->GetPIDCount()); }},
      {"Result.MessageType", [&] { return result->GetMessageType(); }},
      {"Result.OBX", [&] { return Line(result->GetOBX(), "OBX"); }},
      {"Result.OBR", [&] { return Line(result->GetOBR(), "OBR"); }},
      {"Problems", [&] { return std::to_string(ref->GetProblems()->GetGroupCount()); }},
      {"Goals", [&] { return std::to_string(ref->GetGoals()->GetGroupCount()); }},
      {"Pathways", [&] { return std::to_string(ref->GetPathways()->GetGroupCount()); }},
  };
  std::string answer;
  const std::string raised = Raised([&] { answer = ops.at(op)(); });
  // An empty answer means that the segment is absent and the path did not raise. The table relies
  // on that difference: for kHistory PV2 gives "" where ORC gives an error text.
  return raised.empty() ? answer : raised;
}

// text refers to one of the four fixtures above. An index left out of cursor keeps the value it
// has after loading, so OBR with {} reads the first history group.
struct TCase {
  const char* name;
  const std::string& text;
  std::map<std::string, int32_t> cursor;  // History, Drug, OBX, RXR, RXC
  const char* op;
  std::string expected;
};

void SetCursor(IMESSAGE_REF* ref, const std::map<std::string, int32_t>& cursor) {
  // std::map hands out its keys sorted, Drug, History, OBX, RXC, RXR, whatever order a case lists
  // them in. An outer index is therefore set before the inner ones, Drug before RXR and History
  // before OBX. A name outside these five sets nothing and gives no error, so a misspelt key
  // leaves the index as it was.
  for (const auto& [name, value] : cursor) {
    if (name == "History") ref->SetHistoryIndex(value);
    if (name == "Drug") ref->SetDrugIndex(value);
    if (name == "OBX") ref->SetOBXIndex(value);
    if (name == "RXR") ref->SetRXRIndex(value);
    if (name == "RXC") ref->SetRXCIndex(value);
  }
}

// Indexes count from 0: kHistory has two PRDs, so PRD1 is Jones and PRD2 is past the end. What an
// absent part gives depends on the path: PV2 and the OBX of the RXO face give an empty segment,
// while PRD, ORC, OBR, RXO, RXR, RXC and AL1 raise. A history group past the last is reported as
// an invalid OBR index. The RXC index counts within the drug, not within a route, so SALINE is at
// 0 even with RXR at 1.
const TCase kCases[] = {
    {"two providers", kHistory, {}, "PRDCount", "2"},
    {"the second provider", kHistory, {}, "PRD1", "PRD|CP|Jones"},
    {"a provider past the last", kHistory, {}, "PRD2", "EHL7ParameterError: Invalid Index for PRD"},
    {"one history group", kHistory, {}, "HistoryCount", "1"},
    {"its observations", kHistory, {{"History", 0}}, "OBXCount", "2"},
    {"the second observation", kHistory, {{"OBX", 1}}, "OBX", "OBX|2|ST|B||second"},
    {"an observation past the last", kHistory, {{"OBX", 2}}, "OBX", "EHL7ParameterError: Invalid OBX Index"},
    {"the order", kHistory, {}, "OBR", "OBR|1||F1|ECG"},
    {"a history group past the last", kHistory, {{"History", 1}}, "OBR", "EHL7ParameterError: Invalid OBR Index"},
    {"one visit", kHistory, {}, "PV1Count", "1"},
    {"the visit", kHistory, {}, "PV1", "PV1|1|O"},
    {"no ORC", kHistory, {}, "ORCCount", "0"},
    {"absent ORC raises", kHistory, {}, "ORC", "EHL7ParameterError: Invalid ORC Index"},
    {"no PV2", kHistory, {}, "PV2", ""},
    {"the patient", kHistory, {}, "PID", "PID|1||P1"},
    {"the referral", kHistory, {}, "RF1", "RF1|A|R"},
    {"the header", kHistory, {}, "MSH", kMSH},
    {"one order group as a result", kHistory, {}, "Result.OBRCount", "1"},
    {"one patient as a result", kHistory, {}, "Result.PIDCount", "1"},
    {"message type", kHistory, {}, "Result.MessageType", "REF"},
    {"the result's observation", kHistory, {{"OBX", 1}}, "Result.OBX", "OBX|2|ST|B||second"},
    {"the result's order", kHistory, {}, "Result.OBR", "OBR|1||F1|ECG"},
    {"no drug groups", kHistory, {}, "DrugCount", "0"},
    {"no RXO raises", kHistory, {}, "RXO", "EHL7ParameterError: Invalid RXO index"},
    {"no medication ORC raises", kHistory, {}, "RXO_ORC", "EHL7ParameterError: Invalid ORC Index"},
    {"no RXR raises", kHistory, {}, "RXR", "EHL7ParameterError: Invalid RXR Index"},
    {"no RXC raises", kHistory, {}, "RXC", "EHL7ParameterError: Invalid RXC Index"},
    {"no care plans", kHistory, {}, "Problems", "0"},
    {"issue: allergies", kAllergies, {}, "AL1Count", "2"},
    {"issue: the second allergy", kAllergies, {}, "AL1(1)", "AL1|2|DA|SULFA"},
    {"issue: an allergy past the last", kAllergies, {}, "AL1(2)", "EHL7ParameterError: Invalid AL1 Index"},
    {"issue: history", kAllergies, {}, "HistoryCount", "1"},
    {"issue: observations", kAllergies, {}, "OBXCount", "1"},
    {"a PV2", kDrugs, {}, "PV2", "PV2|||FLU"},
    {"its count", kDrugs, {}, "PV2Count", "1"},
    {"two drug groups", kDrugs, {}, "DrugCount", "2"},
    {"first drug", kDrugs, {{"Drug", 0}}, "RXO", "RXO|AMOX"},
    {"first drug's order", kDrugs, {{"Drug", 0}}, "RXO_ORC", "ORC|NW|D1"},
    {"first drug has no routes", kDrugs, {{"Drug", 0}}, "RXRCount", "0"},
    {"second drug's routes", kDrugs, {{"Drug", 1}}, "RXRCount", "2"},
    {"the same through the RXO face", kDrugs, {{"Drug", 1}}, "Rxo.RXRCount", "2"},
    {"second drug's second route", kDrugs, {{"Drug", 1}, {"RXR", 1}}, "RXR", "RXR|IV"},
    {"second drug's components", kDrugs, {{"Drug", 1}}, "RXCCount", "1"},
    {"the component whatever the route", kDrugs, {{"Drug", 1}, {"RXR", 1}, {"RXC", 0}}, "RXC", "RXC|B|SALINE"},
    {"no OBX under an RXO", kDrugs, {{"Drug", 1}}, "Rxo.OBXCount", "0"},
    {"nor its index", kDrugs, {{"Drug", 1}}, "Rxo.OBXIndex", "-1"},
    {"nor the OBX", kDrugs, {{"Drug", 1}}, "Rxo.OBX", ""},
    {"no history groups", kDrugs, {}, "HistoryCount", "0"},
    {"three problems", kCarePlans, {}, "Problems", "3"},
    {"one goal", kCarePlans, {}, "Goals", "1"},
    {"two pathways", kCarePlans, {}, "Pathways", "2"},
};

}  // namespace

TEST(REFHandlerTest, PathsAnswerTheReferralsParts) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Every case loads its text anew, so an index set by one case does not reach the next.
    Ref<IMESSAGE_REF_BATCH> batch = Load(c.text);
    SetCursor(batch->GetREF().get(), c.cursor);
    EXPECT_EQ(Ask(batch.get(), c.op), c.expected);
  }
}

TEST(REFHandlerTest, CarePlanReadersWalkTheirGroups) {
  // The batch reference is a temporary that ends with this statement, so from here ref has to keep
  // the handler alive by itself.
  Ref<IMESSAGE_REF> ref = Load(kCarePlans)->GetREF();
  Ref<IMESSAGE_PROBLEM> problems = ref->GetProblems();
  EXPECT_EQ(Line(problems->GetMain(), "PRB"), "PRB|AD|20240101|P1");
  EXPECT_EQ(Line(problems->GetMainVAR(), "VAR"), "VAR|V1");
  EXPECT_EQ(problems->GetROLCount(), 1);
  EXPECT_EQ(Line(problems->GetROL(), "ROL"), "ROL|R1|AD");
  EXPECT_EQ(Line(problems->GetROLVAR(), "VAR"), "VAR|V2");
  EXPECT_EQ(problems->GetOBXCount(), 1);
  EXPECT_EQ(Line(problems->GetOBX(0), "OBX"), "OBX|1|ST|X||x");
  EXPECT_EQ(Line(problems->GetOBX(1), "OBX"), "");
  // The first problem has one role, so 1 is past the end; the setter stores it and the error comes
  // only when GetROL reads. GetROLVAR gives an empty segment at the same index, so an empty answer
  // there does not tell a role without a VAR from a missing role.
  problems->SetROLIndex(1);
  EXPECT_EQ(problems->GetROLIndex(), 1);
  EXPECT_EQ(Raised([&] { problems->GetROL(); }), "EHL7ParameterError: Invalid ROL Index");
  EXPECT_EQ(Line(problems->GetROLVAR(), "VAR"), "");
  problems->SetGroupIndex(2);
  EXPECT_EQ(problems->GetGroupIndex(), 2);
  EXPECT_EQ(Line(problems->GetMain(), "PRB"), "PRB|AD|20240101|P3");
  EXPECT_EQ(Line(problems->GetMainVAR(), "VAR"), "");
  EXPECT_EQ(problems->GetOBXCount(), 0);
  problems->SetGroupIndex(3);
  EXPECT_EQ(Raised([&] { problems->GetMain(); }), "EHL7ParameterError: Invalid PRB Index");

  // The readers do not share a group index: problems stands at 3 by now, yet goals still starts at
  // its first group.
  Ref<IMESSAGE_GOAL> goals = ref->GetGoals();
  EXPECT_EQ(Line(goals->GetMain(), "GOL"), "GOL|AD|20240101|G1");
  goals->SetGroupIndex(1);
  EXPECT_EQ(Raised([&] { goals->GetMain(); }), "EHL7ParameterError: Invalid GOL Index");
  Ref<IMESSAGE_PATHWAY> pathways = ref->GetPathways();
  pathways->SetGroupIndex(1);
  EXPECT_EQ(Line(pathways->GetMain(), "PTH"), "PTH|AD|PW2");
  pathways->SetGroupIndex(2);
  EXPECT_EQ(Raised([&] { pathways->GetMain(); }), "EHL7ParameterError: Invalid PTH Index");
}

// When the structure fails, the error lists the segments placed so far, with the position from 0
// after the @: RF1=0@1 is the second segment of the text. ZZZ at position 4 therefore ends the
// list after PID=0@3.
TEST(REFHandlerTest, LoadingChecksTheReplyAndTheStructure) {
  EXPECT_EQ(Raised([&] { Load(Msg({"FHS|^~\\&|GP", "FTS|0"})); }), "EHL7ResponseException: No results");
  EXPECT_EQ(Raised([&] { Load(Msg({kMSH, "MSA|AE|1", "ERR|^^^7&Referral refused"})); }),
            "EHL7ResponseException: Referral refused");
  // This text also lacks the RF1, PRD and PID of a referral, but the ERR is what gets raised: the
  // reply is checked before the structure.
  EXPECT_EQ(Raised([&] { Load(Msg({kMSH, "ERR"})); }), "EHL7ResponseException: Unspecified Server Error");
  // A segment the structure does not take: the entries parsed before it.
  EXPECT_EQ(Raised([&] { Load(Msg({kMSH, "RF1|A", "PRD|RP", "PID|1", "ZZZ|1"})); }),
            "EHL7RoutingBadHL7Exception: REF Message structure invalid:\r\nMSH=0@0\r\nRF1=0@1\r\nPRD=0@2\r\nPID=0@3");
  // Nothing taken when a required segment is missing.
  EXPECT_EQ(Raised([&] { Load(Msg({kMSH, "PID|1"})); }),
            "EHL7RoutingBadHL7Exception: REF Message structure invalid:");
}

TEST(REFHandlerTest, BatchesSelectOneReferralAtATime) {
  const std::string two = kHistory + Msg({"MSH|^~\\&|GP|CLINIC|||20240102||REF^I12|R2|P|2.3.1", "RF1|B|R",
                                          "PRD|RP|Brown", "PID|1||P2", "OBR|1||F9|XRAY", "OBX|1|ST|C||only"});
  Ref<IMESSAGE_REF_BATCH> batch = Load(two);
  EXPECT_EQ(batch->GetMessageCount(), 2);
  EXPECT_EQ(batch->GetCurrentMessage(), 0);
  // ref is taken before the selection below and stays usable after it. It reads whichever message
  // the batch has selected, so code that holds it sees its answers change with SelectMessage.
  Ref<IMESSAGE_REF> ref = batch->GetREF();
  ref->SetOBXIndex(0);
  batch->SelectMessage(1);
  EXPECT_EQ(batch->GetCurrentMessage(), 1);
  EXPECT_EQ(ref->GetPRDCount(), 1);
  EXPECT_EQ(Line(ref->GetPID(), "PID"), "PID|1||P2");
  EXPECT_EQ(Line(ref->GetOBX(), "OBX"), "OBX|1|ST|C||only");
  EXPECT_EQ(ref->GetPV1Count(), 0);
  // The translator counts the segments of the selected message, 6, and not the 9 + 6 = 15 of the
  // whole text.
  EXPECT_EQ(batch->GetTranslator()->GetSegmentCount(), 6);
  EXPECT_EQ(Raised([&] { batch->SelectMessage(2); }), "Exception: Invalid Message Index");
  // The indexes survive a selection.
  ref->SetHistoryIndex(0);
  // Neither referral has a drug group, so 3 is past the end; the setter takes it all the same, and
  // selecting a message neither resets nor limits it. Code that moves to another referral has to
  // set the indexes it needs before reading.
  ref->SetDrugIndex(3);
  batch->SelectMessage(0);
  EXPECT_EQ(ref->GetDrugIndex(), 3);
  EXPECT_EQ(ref->GetPRDCount(), 2);
}

TEST(REFHandlerTest, HandlerFacesAndLifetime) {
  using TCountedREF = TCounted<TdmREFHandler>;
  Ref<IMESSAGE_REF_BATCH> batch(new TCountedREF);
  batch->LoadFromText(kCarePlans);
  Ref<IMESSAGE_HANDLER> handler = Supports<IMESSAGE_HANDLER>(batch);
  EXPECT_EQ(handler->GetHandlerKind(), 4);
  EXPECT_TRUE(handler->GetFlagA());
  EXPECT_FALSE(handler->GetFlagB());
  EXPECT_EQ(Line(handler->GetPID(), "PID"), "PID|1");
  EXPECT_TRUE(Supports<IMESSAGE_RESULT>(handler->GetHandlerInterface()));
  void* unknown = nullptr;
  // Asking for IInterface through the batch face must give the handler's one identity pointer,
  // which here is the one reached through IMESSAGE_RESULT. adopt takes over the reference that
  // QueryInterface added.
  ASSERT_EQ(batch->QueryInterface(IInterface::IID, &unknown), S_OK);
  Ref<IInterface> held = Ref<IInterface>::adopt(static_cast<IInterface*>(unknown));
  EXPECT_EQ(unknown, static_cast<IInterface*>(Supports<IMESSAGE_RESULT>(batch).get()));

  // A care-plan reader held alone keeps the handler.
  Ref<IMESSAGE_PROBLEM> problems = batch->GetREF()->GetProblems();
  batch = nullptr;
  handler = nullptr;
  held = nullptr;
  // The batch, handler and held references are gone, and the reader's own hold on the handler is
  // what keeps the segments readable: GetGroupCount still answers 3.
  EXPECT_EQ(TCountedREF::Alive, 1);
  EXPECT_EQ(problems->GetGroupCount(), 3);
  problems = nullptr;
  // Zero here also rules out a cycle: if the handler held a counted reference to its reader as
  // well, the two would keep each other alive.
  EXPECT_EQ(TCountedREF::Alive, 0);
}
