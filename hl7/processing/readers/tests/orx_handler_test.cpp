// The ORX handler: the reply check at load, the map chosen by message type
// and trigger event (aliases included), the cursor, ORF's counts, the
// control id and file header, and the handler's lifetime.
#include <gtest/gtest.h>

#include "hl7/processing/readers/orxhandler.h"
#include "hl7/processing/readers/tests/messages.h"

using namespace reader_tests;

namespace {

// The type lands in field 9 of the MSH, because the separator itself counts as field 1, and C1
// lands in field 10 as the control id. The cursor test compares this line whole, so a change here
// also changes what that test expects.
std::string Header(const char* type) {
  return std::string("MSH|^~\\&|LAB|HOSP|||20240102||") + type + "|C1|P|2.3.1";
}

Ref<IMESSAGE_ORX> Load(const std::string& text) {
  Ref<IMESSAGE_ORX> orx;
  NewORXHandler(text, orx);
  return orx;
}

}  // namespace

TEST(ORXHandlerTest, RepliesSelectTheMapOfTheirTypeAndEvent) {
  struct TCase {
    const char* name;
    std::string text;
    std::string raised;  // of GetResult(0, 0, 0)
    int32_t obx, orc, pv1;
    std::string type;
  } cases[] = {
      {"ORU R01", Msg({Header("ORU^R01").c_str(), "PID|1||P1", "OBR|1||F1", "OBX|1|NM|HB||140"}), "", 1, 0, 0, "ORU"},
      {"the letter O through the alias", Msg({Header("ORU^RO1").c_str(), "PID|1", "OBR|1", "OBX|1", "OBX|2"}), "",
       2, 0, 0, "ORU"},
      {"no trigger event", Msg({Header("ORU").c_str(), "PID|1", "OBR|1", "OBX|1"}), "", 1, 0, 0, "ORU"},
      {"ORU O01 map", Msg({Header("ORU^O01").c_str(), "PV1|1|I", "ORC|RE", "OBR|1", "OBX|1"}), "", 1, 1, 1, "ORU"},
      {"Z03 through the alias", Msg({Header("ORU^Z03").c_str(), "PID|1", "OBR|1"}), "", 0, 0, 0, "ORU"},
      {"query response reads no ORC nor PV1",
       Msg({Header("ORF^R02").c_str(), "MSA|AA|C0", "QRD|20240102|R|I|Q1", "PID|1", "ORC|RE", "OBR|1", "OBX|1"}), "",
       1, 0, 0, "ORF"},
      {"an acknowledgement", Msg({Header("ACK").c_str(), "MSA|AA|C0"}), "", 0, 0, 0, "ACK"},
      {"unknown message", Msg({Header("ZZZ^Z99").c_str(), "PID|1"}),
       "Exception: No Message map defined for \"ZZZZ99\"", 0, 0, 0, "ZZZ"},
      {"a segment the map refuses", Msg({Header("ORU^R01").c_str(), "PID|1", "OBR|1", "ZZZ|1"}),
       "Exception: Invalid Segment: ZZZ at index 3", 0, 0, 0, "ORU"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Loading sits outside Raised because even the unknown message and the refused segment load
    // without an error; theirs comes only when GetResult selects the message and checks it against
    // a map.
    Ref<IMESSAGE_ORX> orx = Load(c.text);
    Ref<IMESSAGE_RESULT> result;
    EXPECT_EQ(Raised([&] { result = orx->GetResult(0, 0, 0); }), c.raised);
    EXPECT_EQ(orx->GetMessageCount(), 1);
    if (!c.raised.empty()) {
      // A message that fails its map does not become the selected one, so the index stays at -1,
      // the value for no selection. The loop must go on here: result was never assigned, and the
      // calls below would go through an empty reference.
      EXPECT_EQ(orx->GetSelectedMessage(), -1);
      continue;
    }
    EXPECT_EQ(orx->GetSelectedMessage(), 0);
    EXPECT_EQ(result->GetOBXCount(), c.obx);
    EXPECT_EQ(result->GetORCCount(), c.orc);
    EXPECT_EQ(result->GetPV1Count(), c.pv1);
    EXPECT_EQ(result->GetMessageType(), c.type);
  }
}

TEST(ORXHandlerTest, TheCursorWalksPatientsOrdersAndObservations) {
  Ref<IMESSAGE_ORX> orx =
      Load(Msg({Header("ORU^R01").c_str(), "PID|1||P1", "PV1|1|I", "ORC|RE|O1", "OBR|1||F1", "OBX|1|NM|HB||140",
                "OBX|2|NM|WCC||7", "PID|2||P2", "OBR|1||F2", "OBX|1|NM|NA||139"}));
  // The arguments are message, patient and order group, all counted from 0, so this reads the
  // second PID and its first order. The observation index is not among them; it still has its
  // starting value and gives the first OBX, NA.
  Ref<IMESSAGE_RESULT> result = orx->GetResult(0, 1, 0);
  EXPECT_EQ(result->GetPIDCount(), 2);
  EXPECT_EQ(Line(result->GetPID(), "PID"), "PID|2||P2");
  EXPECT_EQ(Line(result->GetOBX(), "OBX"), "OBX|1|NM|NA||139");
  EXPECT_EQ(result->GetPV1Count(), 0);
  EXPECT_EQ(Line(result->GetPV1(), "PV1"), "");
  // result and orx are two faces of one handler with one cursor: an index set through result
  // changes what orx counts. The second patient has one OBX and the first has two, so the 2 below
  // shows that the move took effect.
  result->SetPIDIndex(0);
  result->SetOBXIndex(1);
  EXPECT_EQ(orx->GetOBXCount(), 2);
  EXPECT_EQ(Line(result->GetOBX(), "OBX"), "OBX|2|NM|WCC||7");
  EXPECT_EQ(Line(result->GetORC(), "ORC"), "ORC|RE|O1");
  EXPECT_EQ(Line(result->GetOBR(), "OBR"), "OBR|1||F1");
  EXPECT_EQ(Line(result->GetMSH(), "MSH"), Header("ORU^R01"));
  // GetResult keeps the observation index and sets the other two.
  result = orx->GetResult(0, 1, 0);
  EXPECT_EQ(orx->GetOBXIndex(), 1);
  // Index 1 was set for the first patient, whose second OBX is WCC. The second patient has just
  // one OBX, at index 0, so the kept index points past the end and the answer is empty, with no
  // error. Code that moves to another patient has to set the observation index itself.
  EXPECT_EQ(Line(result->GetOBX(), "OBX"), "");
  EXPECT_EQ(orx->GetPIDIndex(), 1);
}

TEST(ORXHandlerTest, AnOrderGroupWithoutItsOBRGivesNone) {
  // Found by the fuzz harness: the map lets a message end on an ORC that
  // opens an order group; that group counts, and its OBR is empty.
  Ref<IMESSAGE_ORX> orx =
      Load(Msg({Header("ORU^R01").c_str(), "PID|1||P1", "ORC|RE|O1", "OBR|1||F1", "OBX|1|NM|HB||1", "ORC|RE|O2"}));
  Ref<IMESSAGE_RESULT> result = orx->GetResult(0, 0, 1);
  // The count is of order groups, not of OBR segments: the message holds one OBR and two ORCs, and
  // the answer is 2.
  EXPECT_EQ(result->GetOBRCount(), 2);
  EXPECT_EQ(Line(result->GetOBR(), "OBR"), "");
  EXPECT_EQ(Line(result->GetORC(), "ORC"), "ORC|RE|O2");
  EXPECT_EQ(result->GetOBXCount(), 0);
  EXPECT_EQ(Line(result->GetOBX(), "OBX"), "");
}

TEST(ORXHandlerTest, AQueryResponseStillHandsOutItsORC) {
  Ref<IMESSAGE_ORX> orx = Load(
      Msg({Header("ORF^R02").c_str(), "MSA|AA|C0", "QRD|20240102|R|I|Q1", "PID|1", "ORC|RE|O7", "OBR|1", "OBX|1"}));
  Ref<IMESSAGE_RESULT> result = orx->GetResult(0, 0, 0);
  // For ORF the count is 0 although the segment is there and can be read, so a zero from
  // GetORCCount does not mean that GetORC gives an empty segment.
  EXPECT_EQ(result->GetORCCount(), 0);
  EXPECT_EQ(Line(result->GetORC(), "ORC"), "ORC|RE|O7");
}

TEST(ORXHandlerTest, LoadingChecksTheReply) {
  // The error text is the second subcomponent of the fourth component in the ERR's first field: in
  // PID^1^3^101&Patient unknown&HL70357 that is "Patient unknown". With several repetitions or
  // several ERR segments the first one is raised, and an ERR without content falls back to
  // "Unspecified Server Error".
  const struct {
    const char* name;
    std::string text;
    std::string raised;
  } cases[] = {
      {"a file without messages", Msg({"FHS|^~\\&|LAB", "FTS|0"}), "EHL7ResponseException: No results"},
      {"empty text", "", "EHL7ParserTooFewSegmentsException: Invalid Message, too few segments"},
      {"ERR without error", Msg({Header("ACK").c_str(), "MSA|AE|C0", "ERR"}),
       "EHL7ResponseException: Unspecified Server Error"},
      {"ERR with its code's text", Msg({Header("ACK").c_str(), "MSA|AE|C0", "ERR|PID^1^3^101&Patient unknown&HL70357"}),
       "EHL7ResponseException: Patient unknown"},
      {"the first error wins", Msg({Header("ACK").c_str(), "ERR|^^^1&First~^^^2&Second", "ERR|^^^3&Third"}),
       "EHL7ResponseException: First"},
      // Only the first message is checked at load.
      {"an error in the second message", Msg({Header("ORU^R01").c_str(), "PID|1", Header("ACK").c_str(), "ERR"}), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Raised([&] { Load(c.text); }), c.raised);
  }
  // The last MSH before an error gives the type.
  Ref<IMESSAGE_ORX> orx = Load(Msg({Header("ORU^R01").c_str(), "PID|1", Header("ACK").c_str(), "MSA|AE|C0", "ERR"}));
  Ref<IMESSAGE_RESULT> result = Supports<IMESSAGE_RESULT>(orx);
  EXPECT_EQ(result->GetMessageType(), "ORU");
  EXPECT_EQ(orx->GetSelectedMessage(), -1);
  // Selecting a message checks it against its map but does not raise its ERR, so the error in
  // message 1 appears only when CheckResponse is called after the selection.
  orx->SelectMessage(1);
  EXPECT_EQ(Raised([&] { orx->CheckResponse(); }), "EHL7ResponseException: Unspecified Server Error");
  EXPECT_EQ(result->GetMessageType(), "ACK");
}

TEST(ORXHandlerTest, SelectingTheSameMessageValidatesOnce) {
  const std::string two = Msg({Header("ORU^R01").c_str(), "PID|1", "OBR|1", "OBX|1", Header("ORU^R01").c_str(),
                               "PID|2", "OBR|1", "OBX|1", "OBX|2"});
  Ref<IMESSAGE_ORX> orx = Load(two);
  TdmORXHandler* handler = orx->GetHandlerObject();
  orx->SelectMessage(0);
  orx->SelectMessage(0);
  EXPECT_EQ(handler->ValidationCount(), 1);
  orx->SelectMessage(1);
  EXPECT_EQ(handler->ValidationCount(), 2);
  EXPECT_EQ(orx->GetOBXCount(), 2);
  EXPECT_EQ(orx->GetTranslator()->GetCurrentMessage(), 1);
  // Valid indexes here are 0 and 1, so 2 is the first past the end. The negative case is -2; -1 is
  // also what GetSelectedMessage gives when nothing is selected.
  EXPECT_EQ(Raised([&] { orx->SelectMessage(2); }), "Exception: Invalid Message Index");
  EXPECT_EQ(Raised([&] { orx->SelectMessage(-2); }), "Exception: Invalid Message Index");
  // A message that failed its map is checked again when asked for again.
  Ref<IMESSAGE_ORX> bad = Load(Msg({Header("ORU^R01").c_str(), "ZZZ|1"}));
  EXPECT_NE(Raised([&] { bad->SelectMessage(0); }), "");
  EXPECT_NE(Raised([&] { bad->SelectMessage(0); }), "");
}

// LoadFromText is on the interface: after a second reply the cursor reads
// that reply, not the first one's structure over the second one's segments
// (the note shifts every position after the PID).
TEST(ORXHandlerTest, AReloadedHandlerReadsTheNewReply) {
  Ref<IMESSAGE_ORX> orx = Load(Msg({Header("ORU^R01").c_str(), "PID|1||P1", "OBR|1||F1",
                                    "OBX|1|NM|HB^Haemoglobin^LN||140", "OBX|2|NM|WCC^White cells^LN||7"}));
  ASSERT_EQ(orx->GetResult(0, 0, 0)->GetOBXCount(), 2);
  TdmORXHandler* handler = orx->GetHandlerObject();
  // The reload is followed by a request for the same message index, 0, so remembering the index
  // alone would skip the check. One more validation than before shows that loading drops the
  // earlier selection.
  const int32_t validations = handler->ValidationCount();

  // In the first reply the OBR is at position 2 and the first OBX at 3; here NTE takes 2, OBR 3
  // and OBX 4. Reading an OBX at the old position 3 would return the order.
  orx->LoadFromText(Msg({Header("ORU^R01").c_str(), "PID|1||P2", "NTE|1||note", "OBR|1||F2",
                         "OBX|1|NM|PLT^Platelets^LN||250"}));
  Ref<IMESSAGE_RESULT> result;
  ASSERT_EQ(Raised([&] { result = orx->GetResult(0, 0, 0); }), "");
  EXPECT_EQ(handler->ValidationCount(), validations + 1);
  EXPECT_EQ(Raised([&] {
              EXPECT_EQ(result->GetOBXCount(), 1);
              result->SetOBXIndex(0);
              EXPECT_EQ(Line(result->GetOBX(), "OBX"), "OBX|1|NM|PLT^Platelets^LN||250");
              EXPECT_EQ(Line(result->GetOBR(), "OBR"), "OBR|1||F2");
              EXPECT_EQ(Line(result->GetPID(), "PID"), "PID|1||P2");
            }),
            "");
}

TEST(ORXHandlerTest, ControlIdAndFileHeaderComeFromTheWholeBatch) {
  const std::string batch = Msg({"FHS|^~\\&|LAB||||20240102||FILE7||FC1", "BHS|^~\\&|LAB", Header("ORU^R01").c_str(),
                                 "PID|1", "OBR|1", "OBX|1", "BTS|1", "FTS|1"});
  Ref<IMESSAGE_ORX> orx = Load(batch);
  // With a file header present the control id is the FHS name field, FILE7, not the FHS control id
  // FC1 and not C1 from the MSH. Without a file header, as in single below, it is the MSH's C1.
  EXPECT_EQ(orx->GetControlID(), "FILE7");
  EXPECT_TRUE(orx->GetTranslator()->GetIndividualMessages());
  Ref<IFHS> fhs = orx->GetFHS();
  EXPECT_EQ(fhs->GetControl_ID(), "FC1");
  fhs->SetName_ID("OTHER");
  // Writing to the FHS that was handed out leaves the control id unchanged, so that object does
  // not edit the loaded text.
  EXPECT_EQ(orx->GetControlID(), "FILE7");
  EXPECT_EQ(orx->GetResult(0, 0, 0)->GetOBXCount(), 1);

  Ref<IMESSAGE_ORX> single = Load(Msg({Header("ORU^R01").c_str(), "PID|1"}));
  EXPECT_EQ(single->GetControlID(), "C1");
  EXPECT_EQ(single->GetFHS()->GetName_ID(), "");
  // The previous IndividualMessages comes back after the control id.
  single->GetTranslator()->SetIndividualMessages(false);
  single->GetControlID();
  EXPECT_FALSE(single->GetTranslator()->GetIndividualMessages());
}

TEST(ORXHandlerTest, MapsAndAliasesAreTheHandlersOwn) {
  const TStringList& maps = ORXMapLines();
  std::vector<std::string> names;
  for (int32_t i = 0; i < maps.Count(); ++i)
    if (maps[i].rfind("$$$", 0) == 0) names.push_back(maps[i]);
  EXPECT_EQ(names, (std::vector<std::string>{"$$$ORUR01", "$$$ACK", "$$$ORFR02", "$$$ZPU", "$$$ADTA28", "$$$QRYA19",
                                             "$$$ADRA19", "$$$QRYZ01", "$$$QRYR02", "$$$ORUO01"}));
  EXPECT_EQ(ORXMapAliases().CommaText(),
            "\"//The left side is the bad name, the right side is the good one\",ORURO1=ORUR01,ORU=ORUR01,"
            "ORUO01=ORUR01,\"//This saves entering it again\",ORUZ03=ORUR01");
  // Every map loads; the ADT map nests the procedure group under DRG.
  TdmORXHandler handler;
  // The $$$ only marks a name line in the list; SetTemplateName takes the name without it, so
  // $$$ACK is asked for as ACK.
  for (const std::string& name : names) EXPECT_EQ(Raised([&] { handler.Map().SetTemplateName(name.substr(3)); }), "");
  handler.Map().ValidateIds("ADTA28", {"MSH", "EVN", "PID", "PV1", "DRG", "PR1", "ROL", "PR1"});
  // A path names the nested groups, =1 picks the second repetition, and the answer is the position
  // in the id list, from 0. The second PR1 is at 7; without a number the path follows the first
  // PR1, whose ROL is at 6.
  EXPECT_EQ(handler.Map().SegmentIndex("PID,DRG,REPEAT1,PR1=1"), 7);
  EXPECT_EQ(handler.Map().SegmentIndex("PID,DRG,REPEAT1,PR1,ROL"), 6);
  handler.Map().ValidateIds("ADRA19", {"MSH", "MSA", "QRD", "QRF", "EVN", "PID", "PID", "DSC"});
  EXPECT_EQ(handler.Map().SegmentIndex("QRD,QRF"), 3);
  EXPECT_EQ(handler.Map().SegmentCount("REPEAT1"), 2);
}

TEST(ORXHandlerTest, TheHandlerGoesWithItsLastReference) {
  using TCountedORX = TCounted<TdmORXHandler>;
  Ref<IMESSAGE_HANDLER> face(new TCountedORX);
  EXPECT_EQ(face->GetHandlerKind(), 0);
  EXPECT_TRUE(face->GetFlagA());
  EXPECT_TRUE(face->GetFlagB());
  Ref<IMESSAGE_ORX> orx = Supports<IMESSAGE_ORX>(face->GetHandlerInterface());
  ASSERT_TRUE(orx);
  void* unknown = nullptr;
  // QueryInterface adds a reference for its caller, so adopt takes that one over without adding
  // another. By the COM identity rule the IInterface pointer must be the same whichever face is
  // asked: orx is asked here and face is compared.
  ASSERT_EQ(orx->QueryInterface(IInterface::IID, &unknown), S_OK);
  Ref<IInterface> held = Ref<IInterface>::adopt(static_cast<IInterface*>(unknown));
  EXPECT_EQ(unknown, static_cast<IInterface*>(face.get()));
  orx->LoadFromText(Msg({Header("ORU^R01").c_str(), "PID|1||P9"}));
  Ref<IMESSAGE_RESULT> result = orx->GetResult(0, 0, 0);
  EXPECT_EQ(Line(face->GetPID(), "PID"), "PID|1||P9");
  face = nullptr;
  orx = nullptr;
  held = nullptr;
  // result alone now keeps the handler alive. A reference counted twice anywhere above would leave
  // Alive at 1 after the last release too.
  EXPECT_EQ(TCountedORX::Alive, 1);
  result = nullptr;
  EXPECT_EQ(TCountedORX::Alive, 0);
}
