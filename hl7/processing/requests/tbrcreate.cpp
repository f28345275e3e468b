/*
 * Builds an HL7 tabular response as one batch in a combo message and offers it to the framework
 * through small adapters. Reset opens the batch, BeginResponse adds the message head, AddRDT adds
 * rows and CloseBatch ends it; taking the text closes the batch too, so rows must come first.
 * Segments are remembered as indexes counted from the response's MSH and looked up again at each
 * access. The translator's individual-message mode is shared state: Append and SegmentAt turn it
 * off for one call and then put it back.
 */
#include "hl7/processing/requests/tbrcreate.h"

#include <memory>

#include "framework/app/tabularresponse.h"
#include "framework/core/ebobject.h"
#include "framework/core/exceptions.h"
#include "framework/core/restoreonexit.h"
#include "platform/sysutils.h"

// Reset runs last, so a new object already holds FHS and BHS and BeginResponse can follow
// directly.
TdmTBR::TdmTBR(TComponent* owner) : TComponent(owner), combo_(nullptr) {
  THL7Message& message = *combo_.GetHL7Message();
  message.SetName("HL7Message");
  combo_.GetHL7Decoder()->SetName("HL7Translator");
  message.SetField_Sep("|");
  message.SetComponent_Sep("^");
  message.SetRepetition_Sep("~");
  message.SetEscape_Char("\\");
  message.SetSubComponent_Sep("&");
  message.SetReadDelimitors(false);
  message.SetHL7Field(0);
  message.SetHL7RepeatNo(0);
  message.SetHL7Component(0);
  message.SetHL7SubComponent(0);
  combo_.GetHL7Decoder()->SetIndividualMessages(false);
  Reset();
}

void TdmTBR::Reset() {
  combo_.Clear();
  // With -1 in messageStart_, SegmentAt answers null, so the getters give nothing until
  // BeginResponse has run.
  messageStart_ = lastRDTIndex_ = rdfIndex_ = msaIndex_ = qakIndex_ = errIndex_ = -1;
  resultCount_ = 0;
  batchClosed_ = false;
  combo_.GetHL7Decoder()->SetIndividualMessages(false);
  combo_.AddSegment("FHS");
  combo_.AddSegment("BHS");
  combo_.GetHL7Decoder()->SetIndividualMessages(true);
}

// Appends and look-ups go through the translator over the whole batch: in
// individual-message mode each added segment makes it rebuild its message
// map over every segment, which made a response quadratic in its rows. The
// response's indexes count from its MSH (messageStart_).
int32_t TdmTBR::Append(const std::string& id) {
  THL7MsgTranslator& translator = *combo_.GetHL7Decoder();
  const TRestoreOnExit whole([&translator](bool v) { translator.SetIndividualMessages(v); },
                             translator.GetIndividualMessages(), false);
  const int32_t index = translator.AddSegment(id);
  // An index before the MSH or a segment of another name means the append did not land where
  // expected. Throwing here keeps a wrong index from being stored and later read as another
  // segment.
  if (index < messageStart_ || !SameText(translator.GetSegmentName(index), id))
    throw EIntfCastError("The tabular response could not add its " + id + " segment");
  return index - messageStart_;
}

template <class I>
Ref<I> TdmTBR::SegmentAt(int32_t index, const char* id) {
  // An index of -1 stands for a segment that was not added; it gives null, while a segment of the
  // wrong class throws below.
  if (index < 0 || messageStart_ < 0) return Ref<I>();
  THL7MsgTranslator& translator = *combo_.GetHL7Decoder();
  Ref<IInterface> found;
  {
    const TRestoreOnExit whole([&translator](bool v) { translator.SetIndividualMessages(v); },
                               translator.GetIndividualMessages(), false);
    found = translator.GetSegment(messageStart_ + index);
  }
  Ref<I> segment = Supports<I>(found);
  if (!segment) throw EIntfCastError(std::string("The ") + id + " segment class does not answer its interface");
  return segment;
}

Ref<IRDF> TdmTBR::BeginResponse(const std::string& acknowledgementCode, IInterface* query, bool withError) {
  THL7MsgTranslator& translator = *combo_.GetHL7Decoder();
  {
    const TRestoreOnExit whole([&translator](bool v) { translator.SetIndividualMessages(v); },
                               translator.GetIndividualMessages(), false);
    // The count before the MSH is added is the index the MSH will get. After Reset the batch holds
    // FHS and BHS, so this is 2, and the MSA at whole index 3 is kept as 1.
    messageStart_ = translator.GetSegmentCount();
  }
  Ref<IMSH> msh = combo_.AddMSH();
  msaIndex_ = Append("MSA");
  qakIndex_ = Append("QAK");
  // Without an ERR, errIndex_ stays -1 and the RDF has index 3; with one, the ERR takes 3 and the
  // RDF 4.
  if (withError) errIndex_ = Append("ERR");
  rdfIndex_ = Append("RDF");
  Ref<IHL7CM_MSH9> type = msh->GetMessage_Type();
  type->SetMessageType("TBR");
  type->SetTriggerEvent("");
  GetMSA()->SetAcknowledgement_Code(acknowledgementCode);
  // A query that does not answer IHL7SegmentAccess leaves QAK-1 for the caller to fill.
  if (Ref<IHL7SegmentAccess> access = Supports<IHL7SegmentAccess>(query))
    GetQAK()->SetQuery_Tag(access->GetFieldValue(1, 0, 0, 0));
  return GetRDF();
}

Ref<IRDT> TdmTBR::AddRDT() {
  lastRDTIndex_ = Append("RDT");
  // Counted after Append, which throws on failure, so a row that was not added is not counted.
  ++resultCount_;
  return SegmentAt<IRDT>(lastRDTIndex_, "RDT");
}

void TdmTBR::CloseBatch() {
  if (batchClosed_) return;
  // The trailers belong to the batch and not to the response, so the mode is off here as it is for
  // FHS and BHS in Reset. It stays off until the next Reset.
  combo_.GetHL7Decoder()->SetIndividualMessages(false);
  combo_.AddSegment("BTS");
  combo_.AddSegment("FTS");
  batchClosed_ = true;
}

std::string TdmTBR::GetHL7MessageText() {
  CloseBatch();
  return combo_.GetMessageText();
}

Ref<IMSH> TdmTBR::GetMSH() { return SegmentAt<IMSH>(0, "MSH"); }
Ref<IMSA> TdmTBR::GetMSA() { return SegmentAt<IMSA>(msaIndex_, "MSA"); }
Ref<IRDF> TdmTBR::GetRDF() { return SegmentAt<IRDF>(rdfIndex_, "RDF"); }
Ref<IQAK> TdmTBR::GetQAK() { return SegmentAt<IQAK>(qakIndex_, "QAK"); }

namespace {

class TColumns : public Implements<TebInterfacedObject, ITabularColumns> {
 public:
  explicit TColumns(Ref<IRDF> rdf) : rdf_(std::move(rdf)) {}
  void SetColumnCount(const std::string& count) override { rdf_->SetNumber_Of_Columns_Per_Row(count); }
  void SetColumn(size_t repetition, const std::string& name, const std::string& type,
                 const std::string& width) override {
    // The repetition equal to the count is a new one.
    Ref<IHL7RCD> column = rdf_->GetColumn_Description(static_cast<int32_t>(repetition));
    column->SetHL7ItemNumber(name);
    column->SetHL7DataType(type);
    column->SetMaximumColumnWidth(width);
  }

 private:
  Ref<IRDF> rdf_;
};

class TRow : public Implements<TebInterfacedObject, ITabularRow> {
 public:
  explicit TRow(Ref<IRDT> rdt) : rdt_(std::move(rdt)) {}
  void SetField(size_t index, const std::string& text) override { rdt_->SetColumn(static_cast<int32_t>(index), text); }

 private:
  Ref<IRDT> rdt_;
};

class TResponse : public Implements<TebInterfacedObject, ITabularResponse> {
 public:
  TResponse() : tbr_(nullptr) {}
  Ref<ITabularColumns> BeginResponse(const std::string& code) override {
    // No query is passed, so QAK-1 stays unset until SetQueryAcknowledgement.
    return Ref<ITabularColumns>(new TColumns(tbr_.BeginResponse(code, nullptr, false)));
  }
  void SetQueryAcknowledgement(const std::string& tag, const std::string& status) override {
    Ref<IQAK> qak = tbr_.GetQAK();
    if (!qak) throw EHL7Exception("The tabular response has no QAK segment: begin it first");
    qak->SetQuery_Tag(tag);
    qak->SetQuery_Response_Status(status);
  }
  Ref<ITabularRow> AddRDT() override { return Ref<ITabularRow>(new TRow(tbr_.AddRDT())); }
  std::string GetHL7MessageText() override { return tbr_.GetHL7MessageText(); }

 private:
  TdmTBR tbr_;
};

// RDF and RDT appended to a response being built, through its translator.
class TSegments : public Implements<TebInterfacedObject, ITabularSegments> {
 public:
  // Holds a reference without owning it: the TdmTBR must outlive this object.
  explicit TSegments(TdmTBR& tbr) : tbr_(tbr) {}
  Ref<ITabularColumns> AddRDF() override {
    // This RDF goes through the combo and leaves rdfIndex_ alone, so GetRDF still answers the one
    // from BeginResponse. Rows added below do update the TdmTBR's count and last index.
    Ref<IRDF> rdf = Supports<IRDF>(tbr_.Combo().AddSegment("RDF"));
    if (!rdf) throw EIntfCastError("The RDF segment class does not answer IRDF");
    return Ref<ITabularColumns>(new TColumns(rdf));
  }
  Ref<ITabularRow> AddRDT() override { return Ref<ITabularRow>(new TRow(tbr_.AddRDT())); }

 private:
  TdmTBR& tbr_;
};

}  // namespace

void InstallTabularResponses() {
  SetTabularResponseFactory([] { return Ref<ITabularResponse>(new TResponse); });
  SetTabularSegmentsFactory([](TdmTBR& message) { return Ref<ITabularSegments>(new TSegments(message)); });
}
