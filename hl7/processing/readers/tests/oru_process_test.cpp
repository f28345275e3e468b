// The ORU reader: counts and segments through the cursor's paths for small
// messages, the batch operations (control id, file header), the errors, and
// the reader's lifetime.
#include <gtest/gtest.h>

#include <map>

#include "hl7/processing/readers/oruprocess.h"
#include "hl7/processing/readers/tests/messages.h"

using namespace reader_tests;

namespace {

// Pins the ORU reader by loading small messages, moving the cursor and comparing the segments and
// counts it answers. Most checks are rows of kCases: a row names a message, three cursor indexes
// and an operation, and Ask turns that operation into a getter call and its answer into text. The
// order matters: LoadFromText parses, GetORU selects and validates one message, and the cursor
// reads that selection. The later tests cover what a table row cannot show, such as batches,
// control ids, errors and reference counts.
const char* kMSH = "MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1";

// One getter or counter of the cursor, its answer as text: a count in
// decimal, a segment as its HL7 line ("" for none).
std::string Ask(IMESSAGE_ORU* oru, const std::string& op) {
  // The result face is another interface of the same object, so the cursor indexes set through oru
  // apply to it as well.
  Ref<IMESSAGE_RESULT> result = Supports<IMESSAGE_RESULT>(oru);
  // The lambdas capture by reference, which works because the chosen one runs before this function
  // returns.
  const std::map<std::string, std::function<std::string()>> ops = {
      {"PIDCount", [&] { return std::to_string(oru->GetPIDCount()); }},
      {"PID", [&] { return Line(oru->GetPID(), "PID"); }},
      {"PD1Count", [&] { return std::to_string(oru->GetPD1Count()); }},
      {"PD1", [&] { return Line(oru->GetPD1(), "PD1"); }},
      {"PID_NTECount", [&] { return std::to_string(oru->GetPID_NTECount()); }},
      {"PID_NTE0", [&] { return Line(oru->GetPID_NTE(0), "NTE"); }},
      {"PV1Count", [&] { return std::to_string(oru->GetPV1Count()); }},
      {"PV1", [&] { return Line(oru->GetPV1(), "PV1"); }},
      {"PV2Count", [&] { return std::to_string(oru->GetPV2Count()); }},
      {"PV2", [&] { return Line(oru->GetPV2(), "PV2"); }},
      {"OBRCount", [&] { return std::to_string(oru->GetOBRCount()); }},
      {"OBR", [&] { return Line(oru->GetOBR(), "OBR"); }},
      {"ORCCount", [&] { return std::to_string(oru->GetORCCount()); }},
      {"ORC", [&] { return Line(oru->GetORC(), "ORC"); }},
      {"OBR_NTECount", [&] { return std::to_string(oru->GetOBR_NTECount()); }},
      {"OBR_NTE0", [&] { return Line(oru->GetOBR_NTE(0), "NTE"); }},
      {"OBXCount", [&] { return std::to_string(oru->GetOBXCount()); }},
      {"OBX", [&] { return Line(oru->GetOBX(), "OBX"); }},
      {"OBX_NTECount", [&] { return std::to_string(oru->GetOBX_NTECount()); }},
      {"OBX_NTE1", [&] { return Line(oru->GetOBX_NTE(1), "NTE"); }},
      {"CTICount", [&] { return std::to_string(oru->GetCTICount()); }},
      {"CTI0", [&] { return Line(oru->GetCTI(0), "CTI"); }},
      {"DSCCount", [&] { return std::to_string(oru->GetDSCCount()); }},
      {"DSC", [&] { return Line(oru->GetDSC(), "DSC"); }},
      {"MSH", [&] { return Line(oru->GetMSH(), "MSH"); }},
      // The result face reads the same paths.
      {"Result.OBX", [&] { return Line(result->GetOBX(), "OBX"); }},
      {"Result.ORCCount", [&] { return std::to_string(result->GetORCCount()); }},
      {"Result.MessageType", [&] { return result->GetMessageType(); }},
  };
  // at throws for an unknown name, so a misspelt operation in a row fails instead of passing
  // unnoticed.
  return ops.at(op)();
}

// The three numbers are zero-based cursor positions: the patient, the order within that patient,
// and the observation within that order.
struct TCase {
  const char* name;
  std::string text;
  int32_t pid, obr, obx;
  const char* op;
  std::string expected;
};

// The NTE follows the first OBX and therefore belongs to that observation, not to an order.
const std::string kTwoOrders = Msg({kMSH, "PID|1||P1", "PV1|1|O", "OBR|1||F1|FBC", "OBX|1|NM|HB||140",
                                    "NTE|1||first note", "OBR|2||F2|UEC", "OBX|1|NM|NA||139"});
const std::string kTwoObservations =
    Msg({kMSH, "PID|1||P1", "OBR|1||F1|FBC", "OBX|1|NM|HB||140", "OBX|2|NM|WCC||7"});
// An NTE belongs to what it follows: the first to the order, the next two to the observation.
const std::string kNotes = Msg({kMSH, "PID|1||P1", "OBR|1||F1|FBC", "NTE|1||order note", "OBX|1|NM|HB||140",
                                "NTE|1||obs note 1", "NTE|2||obs note 2", "CTI|STUDY1"});
// The first patient's order has no OBX, so a count that ignored the patient index would show up as
// 1 instead of 0.
const std::string kTwoPatients =
    Msg({kMSH, "PID|1||P1", "OBR|1||F1|FBC", "PID|2||P2", "OBR|1||F2|UEC", "OBX|1|NM|NA||139"});
const std::string kEverything =
    Msg({kMSH, "PID|1||P1", "PD1|||CLINIC", "NTE|1||patient note", "PV1|1|I", "PV2|||FLU", "ORC|RE|O1",
         "OBR|1|O1|F1|FBC", "OBX|1|NM|HB||140", "DSC|MORE"});

// Copies the message strings above while the program starts, so it must stay below them: within
// one file such objects are built in the order they are defined. As an example of a row, order 1
// and observation 0 of kTwoOrders lead to the second OBR and its first OBX, the NA result.
const TCase kCases[] = {
    {"issue: one visit", kTwoOrders, 0, 0, 0, "PV1Count", "1"},
    {"issue: two orders", kTwoOrders, 0, 0, 0, "OBRCount", "2"},
    {"issue: second order's observations", kTwoOrders, 0, 1, 0, "OBXCount", "1"},
    {"issue: second order's observation", kTwoOrders, 0, 1, 0, "OBX", "OBX|1|NM|NA||139"},
    {"issue: observation note", kTwoOrders, 0, 0, 0, "OBX_NTECount", "1"},
    {"issue: second order", kTwoOrders, 0, 1, 0, "OBR", "OBR|2||F2|UEC"},
    {"one patient", kTwoObservations, 0, 0, 0, "PIDCount", "1"},
    {"one order", kTwoObservations, 0, 0, 0, "OBRCount", "1"},
    {"two observations", kTwoObservations, 0, 0, 0, "OBXCount", "2"},
    {"second observation", kTwoObservations, 0, 0, 1, "OBX", "OBX|2|NM|WCC||7"},
    {"same through the result face", kTwoObservations, 0, 0, 1, "Result.OBX", "OBX|2|NM|WCC||7"},
    {"observation past the last", kTwoObservations, 0, 0, 2, "OBX", ""},
    {"no PD1", kTwoObservations, 0, 0, 0, "PD1Count", "0"},
    {"absent PD1 is empty", kTwoObservations, 0, 0, 0, "PD1", ""},
    {"absent visit", kTwoObservations, 0, 0, 0, "PV1", ""},
    {"absent ORC", kTwoObservations, 0, 0, 0, "Result.ORCCount", "0"},
    {"order note", kNotes, 0, 0, 0, "OBR_NTECount", "1"},
    {"order note text", kNotes, 0, 0, 0, "OBR_NTE0", "NTE|1||order note"},
    {"observation notes", kNotes, 0, 0, 0, "OBX_NTECount", "2"},
    {"second observation note", kNotes, 0, 0, 0, "OBX_NTE1", "NTE|2||obs note 2"},
    {"clinical trial", kNotes, 0, 0, 0, "CTICount", "1"},
    {"clinical trial segment", kNotes, 0, 0, 0, "CTI0", "CTI|STUDY1"},
    {"second patient's observations", kTwoPatients, 1, 0, 0, "OBXCount", "1"},
    {"first patient's observations", kTwoPatients, 0, 0, 0, "OBXCount", "0"},
    {"second patient", kTwoPatients, 1, 0, 0, "PID", "PID|2||P2"},
    {"patients", kTwoPatients, 0, 0, 0, "PIDCount", "2"},
    {"patient beyond the last", kTwoPatients, 2, 0, 0, "PID", ""},
    {"PD1", kEverything, 0, 0, 0, "PD1", "PD1|||CLINIC"},
    {"patient note", kEverything, 0, 0, 0, "PID_NTE0", "NTE|1||patient note"},
    {"patient notes", kEverything, 0, 0, 0, "PID_NTECount", "1"},
    {"visit", kEverything, 0, 0, 0, "PV1", "PV1|1|I"},
    {"visit detail", kEverything, 0, 0, 0, "PV2", "PV2|||FLU"},
    {"visit details", kEverything, 0, 0, 0, "PV2Count", "1"},
    {"order control", kEverything, 0, 0, 0, "ORC", "ORC|RE|O1"},
    {"order controls", kEverything, 0, 0, 0, "ORCCount", "1"},
    {"continuation", kEverything, 0, 0, 0, "DSC", "DSC|MORE"},
    {"continuations", kEverything, 0, 0, 0, "DSCCount", "1"},
    {"header", kEverything, 0, 0, 0, "MSH", kMSH},
    {"message type", kEverything, 0, 0, 0, "Result.MessageType", "ORU"},
};

// The cast picks one of the object's faces, and the Ref then keeps the reader alive; no one
// deletes it by hand.
Ref<IProcessORU> NewORU() { return Ref<IProcessORU>(static_cast<IProcessORU*>(new TdmORUProcess)); }

}  // namespace

TEST(ORUProcessTest, CursorPathsAnswerTheSegmentsOfTheSelectedMessage) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // A new reader per row keeps cursor positions from carrying over into the next one.
    Ref<IProcessORU> reader = NewORU();
    reader->LoadFromText(c.text);
    // Has to come before the questions, since the cursor's map is validated against the message
    // selected here.
    Ref<IMESSAGE_ORU> oru = reader->GetORU(0);
    oru->SetPIDIndex(c.pid);
    oru->SetOBRIndex(c.obr);
    oru->SetOBXIndex(c.obx);
    // An index past the end is no error here: observation 2 of two gives an empty Ref, which Line
    // turns into "".
    EXPECT_EQ(Ask(oru.get(), c.op), c.expected);
  }
}

TEST(ORUProcessTest, TheMapTextIsTheReadersOwn) {
  const TStringList& lines = ORUMapLines();
  // Indexes 0 to 34; the lines below spot-check the ends and the place where the structure gives
  // way to its comment text.
  ASSERT_EQ(lines.Count(), 35);
  EXPECT_EQ(lines[0], "$$$ORU_R01");
  EXPECT_EQ(lines[13], "                {[NTE]}");
  EXPECT_EQ(lines[17], "[DSC]");
  EXPECT_EQ(lines[18], "// The resultant string list is a subset of this");
  EXPECT_EQ(lines[34], ";");
  // Lives on the stack, so no Ref may be taken to it: releasing the last one would destroy an
  // object that was not allocated with new.
  TdmORUProcess reader;
  EXPECT_EQ(reader.Map().AllTemplates().Text(), lines.Text());
  EXPECT_EQ(reader.Map().TemplateMaps().Count(), 0);
  // These settings belong to a reader that has loaded nothing yet.
  EXPECT_FALSE(reader.Combo().GetHL7Message()->GetReadDelimitors());
  EXPECT_FALSE(reader.Combo().GetHL7Decoder()->GetIndividualMessages());
  EXPECT_EQ(reader.Combo().Name(), "HL7Combo");
  EXPECT_EQ(reader.Map().Name(), "HL7Map");
}

TEST(ORUProcessTest, BatchesSelectAndValidateOneMessageAtATime) {
  const std::string batch =
      Msg({"FHS|^~\\&|LAB||||20240102||FILE7||FC1", "BHS|^~\\&|LAB", kMSH, "PID|1||P1", "OBR|1||F1|FBC",
           "OBX|1|NM|HB||140", "MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C2|P|2.3.1", "PID|1||P2", "OBR|1||F2|UEC",
           "OBX|1|NM|NA||139", "OBX|2|NM|K||4", "BTS|2", "FTS|1"});
  Ref<IProcessORU> reader = NewORU();
  reader->LoadFromText(batch);
  // Counts the MSH messages; the file and batch envelope segments around them add nothing.
  EXPECT_EQ(reader->GetMessageCount(), 2);
  Ref<IMESSAGE_ORU> second = reader->GetORU(1);
  EXPECT_EQ(second->GetOBXCount(), 2);
  EXPECT_EQ(Line(second->GetPID(), "PID"), "PID|1||P2");
  // With two messages, 2 is the first index past the end.
  EXPECT_EQ(Raised([&] { reader->GetORU(2); }), "Exception: Invalid Message Index");
  EXPECT_EQ(Raised([&] { reader->GetORU(-1); }), "Exception: Invalid Message Index");

  // The file header: a copy that does not write back into the batch.
  Ref<IFHS> fhs = reader->GetFHS();
  EXPECT_EQ(fhs->GetName_ID(), "FILE7");
  // Changes the copy alone; asking the reader again below must still give the old name.
  fhs->SetName_ID("CHANGED");
  EXPECT_EQ(reader->GetFHS()->GetName_ID(), "FILE7");

  // The control id goes into FHS-11; the text holds every segment.
  const std::string stamped = reader->GetTextWithControlID("X9");
  // FHS-1 is the bar itself and FHS-2 the encoding characters, which makes FILE7 field 9 and FC1
  // field 11. FC1 is what X9 replaces.
  EXPECT_EQ(stamped.rfind("FHS|^~\\&|LAB||||20240102||FILE7||X9\r", 0), 0u) << stamped;
  EXPECT_NE(stamped.find("FTS|1\r"), std::string::npos);
  // C1 is the control id of the first message. It survives because the file header took the new
  // id, and it shows that the text is the whole batch although the second message is selected.
  EXPECT_NE(stamped.find("|C1|"), std::string::npos);
  // Individual messages are back on: the second message is still the view.
  EXPECT_EQ(reader->GetORU(1)->GetOBXCount(), 2);
}

TEST(ORUProcessTest, ASingleMessageHasNoFileHeader) {
  Ref<IProcessORU> reader = NewORU();
  reader->LoadFromText(kTwoObservations);
  EXPECT_EQ(reader->GetMessageCount(), 1);
  Ref<IFHS> fhs = reader->GetFHS();
  // Without a file header the reader still hands out an FHS segment, just one with empty fields,
  // so callers get no empty Ref here.
  ASSERT_TRUE(fhs);
  EXPECT_EQ(fhs->GetName_ID(), "");
  const std::string stamped = reader->GetTextWithControlID("X1");
  // With no FHS to stamp, the id goes into MSH-10, where C1 becomes X1.
  EXPECT_EQ(stamped.substr(0, stamped.find('\r')), "MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|X1|P|2.3.1");
  EXPECT_EQ(reader->GetORU(0)->GetOBXCount(), 2);
}

TEST(ORUProcessTest, FaultsRaiseTheirErrors) {
  Ref<IProcessORU> reader = NewORU();
  // The load accepts this text although the PID is missing; the structure is checked when GetORU
  // selects the message. The index in the error counts from zero, with MSH at 0 and the unexpected
  // OBR at 1.
  reader->LoadFromText(Msg({kMSH, "OBR|1||F1|FBC", "OBX|1|NM|HB||140"}));
  EXPECT_EQ(Raised([&] { reader->GetORU(0); }), "Exception: Invalid Segment: OBR at index 1");
  reader->LoadFromText(Msg({kMSH, "PID|1||P1", "OBR|1||F1", "ZZZ|1"}));
  // Looks for the segment name alone and leaves the rest of the message open.
  EXPECT_NE(Raised([&] { reader->GetORU(0); }).find("Invalid Segment: ZZZ"), std::string::npos);

  // Parser errors come from the load; the reader still reads afterwards.
  EXPECT_EQ(Raised([&] { reader->LoadFromText(Msg({"PID|1||P1"})); }),
            "EHL7ParserNoMSHFHSException: No MSH/FHS at start of message");
  // A failed load leaves the reader usable: the next good text replaces whatever was there.
  reader->LoadFromText(kTwoObservations);
  EXPECT_EQ(reader->GetORU(0)->GetOBXCount(), 2);
}

TEST(ORUProcessTest, TheReaderGoesWithItsLastReference) {
  using TCountedORU = TCounted<TdmORUProcess>;
  {
    Ref<IProcessORU> reader(new TCountedORU);
    reader->LoadFromText(kTwoObservations);
    // The view is a second reference to the reader itself, not a separate object, so dropping
    // reader below must leave the count at 1.
    Ref<IMESSAGE_ORU> view = reader->GetORU(0);
    reader = nullptr;
    EXPECT_EQ(TCountedORU::Alive, 1);
    Ref<IOBX> obx = view->GetOBX();
    // Releases the last reference while obx is still held, which shows that a segment does not
    // keep the reader alive.
    view = nullptr;
    EXPECT_EQ(TCountedORU::Alive, 0);
    // A segment handed out keeps its message.
    EXPECT_EQ(Line(obx, "OBX"), "OBX|1|NM|HB||140");
  }
  // IInterface answers the result face.
  Ref<IMESSAGE_ORU> oru(new TdmORUProcess);
  void* unknown = nullptr;
  ASSERT_EQ(oru->QueryInterface(IInterface::IID, &unknown), S_OK);
  // QueryInterface has already counted the reference it returned; adopt takes it over without
  // adding another, so the reader is released once and does not leak.
  Ref<IInterface> held = Ref<IInterface>::adopt(static_cast<IInterface*>(unknown));
  // The address is compared because the object has several interface faces, and this tells which
  // of them answered.
  EXPECT_EQ(unknown, static_cast<IInterface*>(Supports<IMESSAGE_RESULT>(oru).get()));
}
