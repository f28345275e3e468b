/*
 * Reads a batch of HL7 result replies: message_ holds the text, translator_ divides it into
 * messages and segments, and map_ checks a message against the template for its type and trigger
 * event. LoadFromText comes first; it drops the old selection and runs the reply check on message
 * 0. SelectMessage or GetResult then picks a message, and the inherited cursor reads it through
 * the indexes in paths_. The translator's individual-messages mode is shared state: loading and
 * selecting turn it on, while the file header and control id are read with it off, over the whole
 * batch.
 */
#include "hl7/processing/readers/orxhandler.h"

#include <initializer_list>

#include "framework/core/restoreonexit.h"
#include "hl7/processing/requests/hl7combo.h"

namespace {

void AddAll(TStringList& lines, std::initializer_list<const char*> items) {
  for (const char* item : items) lines.Add(item);
}

// The ORU map's lines with the patient segment optional.
void AddResultMap(TStringList& lines) {
  // Square brackets mark optional parts and braces repeating ones. The outer brace is the patient
  // group (REPEAT1) and the inner one the order group (REPEAT2), so changing the nesting here
  // breaks the cursor's paths.
  AddAll(lines, {"MSH", "{", "    [PID]", "        [PD1]", "        {[NTE]}", "    [PV1]", "        [PV2]", "    {",
                 "        [ORC]", "        OBR", "            {[NTE]}", "            {[OBX]}", "                {[NTE]}",
                 "        {[CTI]}", "    }", "}", "[DSC]"});
}

TStringList MakeORXMaps() {
  TStringList lines;
  // A template's name is message type and trigger event run together, the key SelectMessage
  // builds: ORU^R01 looks up ORUR01.
  lines.Add("$$$ORUR01");
  AddResultMap(lines);
  AddAll(lines, {"// The resultant string list is a subset of this", ";MSH", ";REPEAT1", ";  PID", ";    PD1", ";    NTE",
                 ";  PV1", ";    PV2", ";  REPEAT2", ";    ORC", ";    OBR", ";      NTE", ";      OBX", ";        NTE",
                 ";    CTI", ";DSC", ";"});
  AddAll(lines, {"$$$ACK", "MSH", "MSA", "[ERR]"});
  // The patient group here has no PV1, unlike the one in AddResultMap.
  AddAll(lines, {"$$$ORFR02", "MSH", "MSA", "QRD", "[QRF]", "{", "    [PID]", "        {[NTE]}", "    {", "        [ORC]",
                 "        OBR", "            {[NTE]}", "            {[OBX]}", "                {[NTE]}", "        {[CTI]}",
                 "    }", "}", "[DSC]", ";Now for a user defined one"});
  AddAll(lines, {"$$$ZPU", "MSH", "{", "    PID", "}", ";This is for patient updates",
                 ";This is the corresponding HL7 ADT Message"});
  AddAll(lines, {"$$$ADTA28", "MSH", "EVN", "PID", "    [PD1]", "    {[NK1]}", "    PV1", "    [PV2]", "    {[DB1]}",
                 "    {[OBX]}", "    {[AL1]}", "    {[DG1]}", "    {[DRG]}", "        {", "            {[PR1]}",
                 "                {[ROL]}", "        }", "    {[GT1]}", "    [ACC]", "    [UB1]", "    [UB2]",
                 ";we have left out insurance for now", ";", ";", ";this is for the A19 patient query"});
  AddAll(lines, {"$$$QRYA19", "MSH", "QRD", "[QRF]", ";", ";", ";this is for the response to the above",
                 ";simplifed ++ for now"});
  AddAll(lines, {"$$$ADRA19", "MSH", "MSA", "[ERR]", "QRD", "    [QRF]", "{", "    [EVN]", "    PID", "}", "[DSC]",
                 ";;end ADRA19", ";", ";this is for the Z01 Admin async processed file import"});
  AddAll(lines, {"$$$QRYZ01", "MSH", "QRD", "[QRF]", ";", ";This is basically an admin message"});
  AddAll(lines, {"$$$QRYR02", "MSH", "QRD", "[QRF]", ";"});
  lines.Add("$$$ORUO01");
  AddResultMap(lines);
  return lines;
}

TStringList MakeORXAliases() {
  TStringList lines;
  // An MSH-9 of plain ORU, without a trigger event, gives the key ORU and so reaches the ORUR01
  // template by alias.
  AddAll(lines, {"//The left side is the bad name, the right side is the good one", "ORURO1=ORUR01", "ORU=ORUR01",
                 "ORUO01=ORUR01", "//This saves entering it again", "ORUZ03=ORUR01"});
  return lines;
}

}  // namespace

const TStringList& ORXMapLines() {
  // Built on the first call and then shared by every handler for the life of the program.
  static const TStringList lines = MakeORXMaps();
  return lines;
}

const TStringList& ORXMapAliases() {
  static const TStringList lines = MakeORXAliases();
  return lines;
}

TdmORXHandler::TdmORXHandler()
    : map_(std::make_unique<THL7Map>(nullptr)),
      message_(std::make_unique<THL7Message>(nullptr)),
      translator_(std::make_unique<THL7MsgTranslator>(nullptr)) {
  map_->SetName("HL7Map");
  map_->AllTemplates().Assign(&ORXMapLines());
  map_->TemplateMaps().Assign(&ORXMapAliases());
  message_->SetName("HL7Message");
  readers::SetReaderDelimiters(*message_);
  translator_->SetName("HL7MsgTranslator");
  translator_->SetIndividualMessages(false);
  // The translator gets a plain pointer. message_ is declared before translator_, so it is
  // destroyed after it; keep that order in the class.
  translator_->SetMessageComponent(message_.get());
}

TdmORXHandler::~TdmORXHandler() = default;

void NewORXHandler(const std::string& text, Ref<IMESSAGE_ORX>& handler) {
  // The caller's Ref is set before loading, so it already holds the handler if LoadFromText
  // throws, for example with "No results".
  handler = Ref<IMESSAGE_ORX>(static_cast<IMESSAGE_ORX*>(new TdmORXHandler));
  handler->LoadFromText(text);
}

// ---- IMESSAGE_ORX ------------------------------------------------------

Ref<IMESSAGE_RESULT> TdmORXHandler::GetResult(int32_t messageIndex, int32_t pidIndex, int32_t obrIndex) {
  // Selecting comes first, so a message that fails validation leaves the patient and order indexes
  // as they were.
  SelectMessage(messageIndex);
  paths_.OBRIndex = obrIndex;
  paths_.PIDIndex = pidIndex;
  // The result is this handler itself, not a snapshot: a later GetResult or index change also
  // moves every view handed out before. GetResult(0, 0, 1) makes the order path
  // "REPEAT1=0,REPEAT2=1".
  return Ref<IMESSAGE_RESULT>(static_cast<IMESSAGE_RESULT*>(this));
}

void TdmORXHandler::CheckResponse() { readers::CheckReplyMessage(*translator_, this, messageType_); }

void TdmORXHandler::LoadFromText(const std::string& text) {
  message_->SetHL7MessageString(text);
  // The selection belongs to the text read before: the next SelectMessage
  // validates the new one.
  selectedMessage_ = -1;
  translator_->Refresh();
  translator_->SetIndividualMessages(true);
  // An empty batch has no message 0 to make current; CheckResponse then raises "No results".
  // Message 0 becomes current here without being validated against the map.
  if (translator_->GetMessageCount() > 0) translator_->SetCurrentMessage(0);
  CheckResponse();
}

int32_t TdmORXHandler::GetMessageCount() { return translator_->GetMessageCount(); }

void TdmORXHandler::SelectMessage(int32_t index) {
  // Asking again for the selected message costs nothing and does not validate it a second time.
  if (index == selectedMessage_) return;
  if (index < 0) throw Exception("Invalid Message Index");
  translator_->SetIndividualMessages(true);
  translator_->SetCurrentMessage(index);
  selectedMessage_ = index;
  try {
    Ref<IMSH> msh = As<IMSH>(translator_->GetSegment(0));
    Ref<IHL7CM_MSH9> type = msh->GetMessage_Type();
    // Counted before the check, so a failed validation counts too, and so does each retry.
    ++validations_;
    map_->Validate(type->GetMessageType() + type->GetTriggerEvent(), *translator_);
  } catch (...) {
    // A message that failed stays unselected, so asking for it again checks it again.
    selectedMessage_ = -1;
    throw;
  }
}

Ref<IFHS> TdmORXHandler::GetFHS() {
  const TRestoreOnExit whole([this](bool v) { translator_->SetIndividualMessages(v); }, true, false);
  // The header is built in a scratch message, so the loaded batch is not changed.
  THL7Combo scratch(nullptr);
  THL7MsgTranslator& copy = *scratch.GetHL7Decoder();
  if (translator_->GetSegmentCount() > 0 && translator_->GetSegmentName(0) == "FHS")
    return As<IFHS>(copy.AddSegmentFrom("FHS", translator_->GetSegment(0).get()));
  // The batch does not start with a file header, so the caller gets an empty FHS instead of an
  // empty Ref.
  scratch.GetHL7Message()->AddSegment("FHS");
  copy.Refresh();
  return As<IFHS>(copy.GetSegment(0));
}

std::string TdmORXHandler::GetControlID() {
  // Puts back the mode found on entry, whichever return is taken.
  const TRestoreOnExit whole([this](bool v) { translator_->SetIndividualMessages(v); },
                             translator_->GetIndividualMessages(), false);
  if (translator_->GetSegmentCount() == 0) return "";
  const std::string first = translator_->GetSegmentName(0);
  if (first == "MSH") return As<IMSH>(translator_->GetSegment(0))->GetMessage_Control_ID();
  if (first == "FHS") return As<IFHS>(translator_->GetSegment(0))->GetName_ID();
  return "";
}

// ---- IMESSAGE_RESULT ---------------------------------------------------

// A query response's order and visit segments are not read.
int32_t TdmORXHandler::GetORCCount() { return messageType_ == "ORF" ? 0 : TResultCursor::GetORCCount(); }
// For ORF the count is 0 without asking the cursor. messageType_ is what the last CheckResponse
// stored.
int32_t TdmORXHandler::GetPV1Count() { return messageType_ == "ORF" ? 0 : TResultCursor::GetPV1Count(); }

Ref<IInterface> TdmORXHandler::GetHandlerInterface() {
  return Ref<IInterface>(static_cast<IMESSAGE_ORX*>(this));
}
