/*
 * Answers a batch of incoming messages with a batch of acknowledgements: FHS and BHS, an MSH and
 * MSA for each message, then BTS and FTS. The text is parsed in in_ and the answer built in out_;
 * both are members cleared at the start of each call, so one object can serve only one call at a
 * time. Each message is acknowledged with "AA" once its MSH is found; its other segments are not
 * looked at.
 */
#include "hl7/processing/conversions/orupusher.h"

#include "framework/core/exceptions.h"
#include "hl7/core/hl7reg.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/message/hl7hd.h"
#include "hl7/processing/segmentwriting.h"
#include "hl7/typed/hl7types.h"

namespace {

void SetHD(IHL7HD* hd, const char* name, const char* universal, const char* type) {
  hd->SetNameSpaceID(name);
  hd->SetUniversalID(universal);
  hd->SetUniversalIDType(type);
}

}  // namespace

TdmORUPusher::TdmORUPusher(TComponent* owner)
    : TComponent(owner),
      in_(std::make_unique<THL7Combo>(nullptr)),
      out_(std::make_unique<THL7Combo>(nullptr)),
      sendingApplication_(new TDefaultHD("", "", "")) {}

TdmORUPusher::~TdmORUPusher() = default;

void TdmORUPusher::SetSendingApplication(int32_t mode) {
  switch (mode) {
    case 0:
      SetHD(sendingApplication_.get(), "EMAIL Auto Ack", "EMAIL", "L");
      break;
    case 1:
      SetHD(sendingApplication_.get(), "Route to File", "FILEBASED", "L");
      break;
    // Any mode but 0 and 1, negative ones included, uses the application's registered identity.
    default:
      AssignHD(GetHL7Registrar()->GetApplicationHD().get(), sendingApplication_.get());
      break;
  }
}

void TdmORUPusher::BuildAcknowledgement(const std::string& text, const std::string& dateTime, int32_t mode,
                                        std::string& ack) {
  in_->Clear();
  out_->Clear();
  // Cleared before the checks, so ack is empty whenever the call raises or finds no messages.
  ack.clear();
  THL7MsgTranslator& incoming = *in_->GetHL7Decoder();
  THL7MsgTranslator& outgoing = *out_->GetHL7Decoder();
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    E_Factory()->RaiseError<EHL7Exception>(this, "Empty ORU Message");
  // Off while the text is loaded, so that the segment count below covers the whole text; it is
  // turned on later to step through the messages.
  incoming.SetIndividualMessages(false);
  in_->SetMessageText(text);
  if (incoming.GetSegmentCount() == 0) E_Factory()->RaiseError<EHL7Exception>(this, "Empty ORU Message");

  const std::string now = NowToHL7DateTime(5, true);
  hl7write::Append<IFHS>(outgoing, "FHS")->SetCreation_Date(now);
  hl7write::Append<IBHS>(outgoing, "BHS")->SetCreation_Date(now);

  incoming.SetIndividualMessages(true);
  const int32_t count = incoming.GetMessageCount();
  // FHS and BHS are already in out_ here, but ack stays empty and the next call clears them.
  if (count == 0) return;
  Ref<IHL7Registrar> registrar = GetHL7Registrar();
  for (int32_t i = 0; i < count; ++i) {
    incoming.SetCurrentMessage(i);
    Ref<IMSH> in = Supports<IMSH>(incoming.GetSegment(0));
    // One message without an MSH ends the whole call: acknowledgements already built for earlier
    // messages do not reach ack. The number in the text counts from 1.
    if (!in) E_Factory()->RaiseError<EHL7Exception>(this, "Message " + std::to_string(i + 1) + " has no MSH");
    SetSendingApplication(mode);
    Ref<IMSH> msh = hl7write::Append<IMSH>(outgoing, "MSH");
    msh->SetSending_Application(sendingApplication_.get());
    msh->SetSending_Facility(registrar->GetSiteHD().get());
    // Sender and receiver change places: the incoming sending application and facility become the
    // receiving ones.
    msh->SetReceiving_Application(in->GetSending_Application().get());
    msh->SetReceiving_Facility(in->GetSending_Facility().get());
    // The caller's time, whereas the file and batch headers carry the time of the call.
    msh->SetDate_Of_Message(dateTime);
    const bool order = in->GetMessage_Type()->GetMessageType() == "ORM";
    // An order message gets ORR^O02; every other type, not just ORU, gets ACK^R01.
    msh->GetMessage_Type()->SetMessageType(order ? "ORR" : "ACK");
    msh->GetMessage_Type()->SetTriggerEvent(order ? "O02" : "R01");
    // The acknowledgement's own new ID. The incoming ID goes into the MSA below, where the sender
    // matches it to its message.
    msh->SetMessage_Control_ID(registrar->NewMessageID());
    msh->GetProcessing_ID()->SetProcessingID("P");
    msh->GetVersionID()->SetVersionID("2.3.1");
    msh->SetSequence_Number(in->GetSequence_Number());
    msh->SetCountry_Code("AUS");
    Ref<IMSA> msa = hl7write::Append<IMSA>(outgoing, "MSA");
    msa->SetAcknowledgement_Code("AA");
    msa->SetMessage_Control_ID(in->GetMessage_Control_ID());
  }
  outgoing.AddSegment("BTS");
  Ref<IFTS> fts = hl7write::Append<IFTS>(outgoing, "FTS");
  // Counts batches, not messages: there is one BHS and BTS pair however many messages were
  // acknowledged.
  fts->SetFile_Batch_Count("1");
  fts->SetFile_Trailer_Comment("Auto Generated ACK");
  ack = out_->GetMessageText();
}
