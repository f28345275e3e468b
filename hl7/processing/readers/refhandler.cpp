/*
 * Reads a batch of referral messages and checks each one it selects against a structure tree.
 * Loading or selecting makes a message current and parses its segment names into structure_; the
 * getters then turn a path into a segment index through that tree and fetch the segment from the
 * translator. The problem, goal and pathway readers work on the same tree and translator, so they
 * follow the selected message too.
 */
#include "hl7/processing/readers/refhandler.h"

#include <vector>

#include "hl7/processing/readers/readerpaths.h"

TdmREFHandler::TdmREFHandler() : combo_(std::make_unique<THL7Combo>(nullptr)), structure_(CreateREFStructure()) {
  combo_->SetName("HL7Combo");
  combo_->SetException_on_Error(true);
  readers::SetReaderDelimiters(*combo_->GetHL7Message());
  Translator().SetIndividualMessages(false);
  IInterface* controller = static_cast<IMESSAGE_RESULT*>(this);
  // The three group readers are aggregated: they get this handler as controller and plain pointers
  // to its tree and translator.
  problems_ = CreateAggregated<TProblemIntf>(controller, structure_.get(), &Translator(), "PROBLEMS", "PRB");
  goals_ = CreateAggregated<TGoalIntf>(controller, structure_.get(), &Translator(), "GOALS", "GOL");
  pathways_ = CreateAggregated<TPathwayIntf>(controller, structure_.get(), &Translator(), "PATHWAYS", "PTH");
}

TdmREFHandler::~TdmREFHandler() {
  // Deleted by hand in the body, while structure_ and combo_, which they point into, still exist.
  delete problems_;
  delete goals_;
  delete pathways_;
}

void NewREFHandler(const std::string& text, Ref<IMESSAGE_REF_BATCH>& batch) {
  batch = Ref<IMESSAGE_REF_BATCH>(static_cast<IMESSAGE_REF_BATCH*>(new TdmREFHandler));
  batch->LoadFromText(text);
}

template <class I>
Ref<I> TdmREFHandler::Raising(const std::string& path, const std::string& message) {
  const int32_t index = structure_->SegmentIndex(path);
  if (index < 0) E_Factory()->RaiseError<EHL7ParameterError>(this, message);
  return Supports<I>(Translator().GetSegment(index));
}

// ---- IMESSAGE_REF_BATCH ------------------------------------------------

void TdmREFHandler::LoadFromText(const std::string& text) {
  combo_->SetMessageText(text);
  Translator().SetIndividualMessages(true);
  if (Translator().GetMessageCount() > 0) Translator().SetCurrentMessage(0);
  // Runs before Validate so that an error reply raises the server's own text, not a complaint
  // about its structure.
  readers::CheckReplyMessage(Translator(), this, messageType_);
  Validate();
}

void TdmREFHandler::SelectMessage(int32_t index) {
  if (index < 0) throw Exception("Invalid Message Index");
  Translator().SetCurrentMessage(index);
  // Nothing is remembered between calls: selecting the same index again parses the message again.
  Validate();
}

void TdmREFHandler::Validate() {
  THL7MsgTranslator& translator = Translator();
  const int32_t count = translator.GetSegmentCount();
  std::vector<std::string> ids;
  ids.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) ids.push_back(translator.GetSegmentName(i));
  int32_t position = 0;
  TStringList parsed;
  structure_->Parse(ids, position, "", 0, &parsed);
  // Parse moves position past the segments it could place. The message is valid only if none is
  // left over: with 12 segments and position 9, the error below is raised with the lines collected
  // in parsed.
  if (position == count) return;
  std::string message = "REF Message structure invalid:";
  for (int32_t i = 0; i < parsed.Count(); ++i) message += "\r\n" + parsed[i];
  E_Factory()->RaiseError<EHL7RoutingBadHL7Exception>(this, message);
}

// ---- IMESSAGE_REF ------------------------------------------------------

Ref<IMSH> TdmREFHandler::GetMSH() { return readers::SegmentAt<IMSH>(Translator(), 0); }
Ref<IAL1> TdmREFHandler::GetAL1(int32_t index) {
  return Raising<IAL1>("AL1=" + std::to_string(index), "Invalid AL1 Index");
}
Ref<IOBR> TdmREFHandler::GetOBR() { return Raising<IOBR>(History() + ",OBR", "Invalid OBR Index"); }
Ref<IOBX> TdmREFHandler::GetOBX() {
  // The observation is looked up under the first OBR of the current history entry; with obxIndex_
  // 2 the path ends in ",OBR=0,OBX=2".
  return Raising<IOBX>(History() + ",OBR=0,OBX=" + std::to_string(obxIndex_), "Invalid OBX Index");
}
Ref<IORC> TdmREFHandler::GetORC() { return Raising<IORC>(History() + ",ORC", "Invalid ORC Index"); }
Ref<IPRD> TdmREFHandler::GetPRD(int32_t index) {
  return Raising<IPRD>("PRD=" + std::to_string(index), "Invalid Index for PRD");
}
Ref<IRXC> TdmREFHandler::GetRXC() {
  return Raising<IRXC>(Drug() + ",RXC=" + std::to_string(rxcIndex_), "Invalid RXC Index");
}
Ref<IRXO> TdmREFHandler::GetRXO() { return Raising<IRXO>(Drug() + ",RXO", "Invalid RXO index"); }
Ref<IORC> TdmREFHandler::GetRXO_ORC() { return Raising<IORC>(Drug() + ",ORC", "Invalid ORC Index"); }
Ref<IRXR> TdmREFHandler::GetRXR() {
  return Raising<IRXR>(Drug() + ",RXR=" + std::to_string(rxrIndex_), "Invalid RXR Index");
}

Ref<IInterface> TdmREFHandler::GetHandlerInterface() {
  // The same face that the group readers received as their controller.
  return Ref<IInterface>(static_cast<IMESSAGE_RESULT*>(this));
}
