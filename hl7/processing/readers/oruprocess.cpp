/*
 * Presents one message of a loaded ORU batch through typed segment getters. LoadFromText fills the
 * combo, GetORU selects a message and validates it against the template held here, and the getters
 * then resolve comma-separated paths into that validated structure. The patient, order and
 * observation parts of a path come from the shared paths_ state, so a getter's answer depends on
 * the current position. The control ID and FHS methods work on the whole batch instead and switch
 * the translator for the length of their scope.
 */
#include "hl7/processing/readers/oruprocess.h"

#include "framework/core/restoreonexit.h"

namespace {

// The indentation carries the nesting, and the getter paths below must follow it: the NTE indented
// under OBR is reached as ",OBR=0,NTE=i", while CTI, level with OBR, sits directly under the
// order.
TStringList MakeORUMap() {
  TStringList lines;
  for (const char* line :
       {"$$$ORU_R01", "MSH", "{", "    PID", "        [PD1]", "        {[NTE]}", "    [PV1]", "        [PV2]", "    {",
        "        [ORC]", "        OBR", "            {[NTE]}", "            {[OBX]}", "                {[NTE]}",
        "        {[CTI]}", "    }", "}", "[DSC]", "// The resultant string list is a subset of this", ";MSH",
        ";REPEAT1", ";  PID", ";    PD1", ";    NTE", ";  PV1", ";    PV2", ";  REPEAT2", ";    ORC", ";    OBR",
        ";      NTE", ";      OBX", ";        NTE", ";    CTI", ";DSC", ";"})
    lines.Add(line);
  return lines;
}

// IndividualMessages on when the scope ends, whatever happened inside it.
auto WholeBatch(THL7MsgTranslator& translator) {
  return TRestoreOnExit([&translator](bool v) { translator.SetIndividualMessages(v); }, true, false);
}

}  // namespace

const TStringList& ORUMapLines() {
  // Built on the first call and shared afterwards; the constructor copies the lines into its own
  // map.
  static const TStringList lines = MakeORUMap();
  return lines;
}

TdmORUProcess::TdmORUProcess()
    : combo_(std::make_unique<THL7ComboBase>(nullptr)), map_(std::make_unique<THL7Map>(nullptr)) {
  combo_->SetName("HL7Combo");
  combo_->SetException_on_Error(true);
  readers::SetReaderDelimiters(*combo_->GetHL7Message());
  // The translator starts in whole-batch mode; LoadFromText switches to individual messages, which
  // GetORU's index relies on.
  Translator().SetIndividualMessages(false);
  map_->SetName("HL7Map");
  map_->AllTemplates().Assign(&ORUMapLines());
  map_->TemplateMaps().Clear();
}

TdmORUProcess::~TdmORUProcess() = default;

// ---- IProcessORU -------------------------------------------------------

Ref<IMESSAGE_ORU> TdmORUProcess::GetORU(int32_t index) {
  if (index < 0) throw Exception("Invalid Message Index");
  // The message must be selected before Validate, which maps whatever message is current.
  Translator().SetCurrentMessage(index);
  map_->Validate("ORU_R01", Translator());
  // Every call answers this same object, so a reference from an earlier GetORU also reads the
  // newly selected message. Finish with one message before asking for the next.
  return Ref<IMESSAGE_ORU>(static_cast<IMESSAGE_ORU*>(this));
}

void TdmORUProcess::LoadFromText(const std::string& text) {
  combo_->GetHL7Message()->Clear();
  combo_->SetMessageText(text);
  Translator().SetIndividualMessages(true);
}

int32_t TdmORUProcess::GetMessageCount() { return Translator().GetMessageCount(); }

std::string TdmORUProcess::GetTextWithControlID(const std::string& controlID) {
  // Segment 0 must be the first of the batch here, not of the selected message, or a leading FHS
  // would be missed.
  const auto whole = WholeBatch(Translator());
  if (Translator().GetSegmentCount() > 0 && Translator().GetSegmentName(0) == "FHS") {
    As<IFHS>(Translator().GetSegment(0))->SetControl_ID(controlID);
  } else {
    Ref<IMSH> msh = As<IMSH>(Translator().GetSegment(0));
    if (!msh) throw EIntfCastError("Interface not supported");
    // The ID is written into the loaded message itself, so it stays there after the text is
    // returned.
    msh->SetMessage_Control_ID(controlID);
  }
  return combo_->GetMessageText();
}

// Without a leading FHS, the caller gets a blank one made in the scratch combo, and the loaded
// batch gains no segment.
Ref<IFHS> TdmORUProcess::GetFHS() {
  const auto whole = WholeBatch(Translator());
  THL7ComboBase scratch(nullptr);
  THL7MsgTranslator& copy = *scratch.GetHL7Decoder();
  if (Translator().GetSegmentCount() > 0 && Translator().GetSegmentName(0) == "FHS") {
    return As<IFHS>(copy.AddSegmentFrom("FHS", Translator().GetSegment(0).get()));
  }
  scratch.GetHL7Message()->AddSegment("FHS");
  // The segment was added through the message, so the decoder is refreshed before it is asked for
  // segment 0.
  copy.Refresh();
  return As<IFHS>(copy.GetSegment(0));
}

// ---- IMESSAGE_RESULT ---------------------------------------------------

std::string TdmORUProcess::GetMessageType() { return readers::MessageTypeOf(Translator()); }

// ---- IMESSAGE_ORU ------------------------------------------------------

Ref<ICTI> TdmORUProcess::GetCTI(int32_t index) { return Get<ICTI>(paths_.Order() + ",CTI=" + std::to_string(index)); }
// A path that ends in a bare segment name counts the repeats; the matching getter adds "=index" to
// pick one, so ",CTI" counts and ",CTI=0" fetches the first.
int32_t TdmORUProcess::GetCTICount() { return Count(paths_.Order() + ",CTI"); }
Ref<IDSC> TdmORUProcess::GetDSC() { return Get<IDSC>("DSC"); }
int32_t TdmORUProcess::GetDSCCount() { return Count("DSC"); }
Ref<INTE> TdmORUProcess::GetOBR_NTE(int32_t index) {
  return Get<INTE>(paths_.Order() + ",OBR=0,NTE=" + std::to_string(index));
}
int32_t TdmORUProcess::GetOBR_NTECount() { return Count(paths_.Order() + ",OBR=0,NTE"); }
Ref<INTE> TdmORUProcess::GetOBX_NTE(int32_t index) {
  return Get<INTE>(paths_.Observation() + ",NTE=" + std::to_string(index));
}
int32_t TdmORUProcess::GetOBX_NTECount() { return Count(paths_.Observation() + ",NTE"); }
// PD1 hangs under PID and PV2 under PV1, as in the template, so each path passes through its
// parent at index 0.
Ref<IPD1> TdmORUProcess::GetPD1() { return Get<IPD1>(paths_.Patient() + ",PID=0,PD1=0"); }
int32_t TdmORUProcess::GetPD1Count() { return Count(paths_.Patient() + ",PID=0,PD1"); }
Ref<INTE> TdmORUProcess::GetPID_NTE(int32_t index) {
  return Get<INTE>(paths_.Patient() + ",PID=0,NTE=" + std::to_string(index));
}
int32_t TdmORUProcess::GetPID_NTECount() { return Count(paths_.Patient() + ",PID=0,NTE"); }
Ref<IPV2> TdmORUProcess::GetPV2() { return Get<IPV2>(paths_.Patient() + ",PV1=0,PV2=0"); }
int32_t TdmORUProcess::GetPV2Count() { return Count(paths_.Patient() + ",PV1=0,PV2"); }
