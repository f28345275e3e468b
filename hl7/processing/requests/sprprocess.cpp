#include "hl7/processing/requests/sprprocess.h"

#include "framework/core/exceptions.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/processing/segmentwriting.h"
#include "platform/sysutils.h"

namespace {

constexpr int32_t kSPRSegment = 1;

}  // namespace

void THL7SPRProcess::Clear() {
  resultCount_ = 0;
  firstRDTIndex_ = -1;
  THL7Combo::Clear();
}

void CheckStoredProcedureReply(THL7MsgTranslator& translator, const TObject* sender, int32_t& first,
                               int32_t& count) {
  first = -1;
  count = 0;
  translator.SetIndividualMessages(true);
  if (translator.GetMessageCount() != 1)
    E_Factory()->RaiseError<EHL7ValidationError>(sender, "Can only handle 1 RPC response at a time");
  translator.SetCurrentMessage(0);
  const int32_t segments = translator.GetSegmentCount();
  // The first two segments, MSH and MSA, are not examined.
  for (int32_t i = 2; i < segments; ++i) {
    const std::string id = UpperCase(translator.GetSegmentName(i));
    if (id == "QAK") {
      // Read raw: a segment id in another case may have no typed class.
      const std::string status = ReadHL7Value(translator.GetMessageIntf().get(), translator.MessageIndex(i), 2, 0, 0);
      if (status != "OK") E_Factory()->RaiseError<EHL7FailedMethod>(sender, "The server has rejected your call");
    } else if (id == "ERR") {
      Ref<IHL7ErrorCodes> err = Supports<IHL7ErrorCodes>(translator.GetSegment(i));
      E_Factory()->RaiseResponseError(sender, err.get());
    } else if (id == "RDT") {
      if (first == -1) first = i;
      ++count;
    }
  }
}

void THL7SPRProcess::CheckResponse() { CheckStoredProcedureReply(*GetHL7Decoder(), this, firstRDTIndex_, resultCount_); }

Ref<ISPR> THL7SPRProcess::StartCall(const std::string& event, const std::string& queryTag,
                                    const std::string& procedure) {
  Clear();
  GetHL7Decoder()->SetIndividualMessages(false);
  AddMSH();
  IHL7Message* message = GetHL7Message()->Message().get();
  hl7write::WriteValue(message, 0, 8, 1, 1, 0, "SPQ");  // MSH-9
  hl7write::WriteValue(message, 0, 8, 1, 2, 0, event);
  hl7write::WriteValue(message, 0, 6, 1, 0, 0, NowToHL7DateTime(5, true));  // MSH-7, to the second with the zone
  Ref<ISPR> spr = Supports<ISPR>(AddSegment("SPR"));
  if (!spr) throw EIntfCastError("The SPR segment class does not answer ISPR");
  spr->SetQuery_Tag(queryTag);
  hl7write::WriteValue(message, kSPRSegment, 3, 1, 1, 0, procedure);  // SPR-3: identifier ^^ coding system
  hl7write::WriteValue(message, kSPRSegment, 3, 1, 3, 0, "L");
  return spr;
}

void THL7SPRProcess::AddParameter(const std::string& name, const std::string& value) {
  Ref<ISPR> spr = Supports<ISPR>(GetHL7Decoder()->GetSegment(kSPRSegment));
  if (!spr) throw EIntfCastError("Segment 1 is not an SPR segment: call StartCall first");
  const int32_t repetition = spr->GetInput_Parameter_Count() + 1;
  IHL7Message* message = GetHL7Message()->Message().get();
  hl7write::WriteValue(message, kSPRSegment, 4, repetition, 1, 0, name);
  hl7write::WriteValue(message, kSPRSegment, 4, repetition, 2, 1, value);
}

Ref<IRDT> THL7SPRProcess::GetResultRow(int32_t index) {
  Ref<IRDT> row = Supports<IRDT>(GetHL7Decoder()->GetSegment(firstRDTIndex_ + index));
  if (!row) throw EIntfCastError("Segment " + std::to_string(firstRDTIndex_ + index) + " is not an RDT segment");
  return row;
}
