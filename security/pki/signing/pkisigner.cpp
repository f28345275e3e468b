/*
 * Signs HL7 result and order messages by adding a header OBX and a signature OBX, and verifies
 * them by rebuilding the signed text from the received segments. Signing copies the input into the
 * shared output_ message while the text gathers in a buffer; verifying finds the signature,
 * repeats the same appends and asks the strategy for a verdict. The strategy, its separator and
 * output_ are shared state, so the signing and verifying methods run under the recursive lock_.
 * Signing and verifying must append the same segments in the same sequence, or signatures no
 * longer match.
 */
#include "security/pki/signing/pkisigner.h"

#include <vector>

#include "framework/core/framework.h"
#include "hl7/core/hl7matching.h"
#include "hl7/datetime/hl7datetime.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

namespace {

constexpr size_t kBufferStep = 4096;

// Raw values off again when the scope ends, also on failure.
class TRawOff {
 public:
  // The guard itself switches nothing on; it only ends whatever raw state arises within its scope.
  // A null message is accepted and makes it do nothing.
  explicit TRawOff(Ref<IHL7Message> message) : message_(std::move(message)) {}
  ~TRawOff() {
    if (message_) message_->SetRawValues(false);
  }
  TRawOff(const TRawOff&) = delete;
  TRawOff& operator=(const TRawOff&) = delete;

 private:
  Ref<IHL7Message> message_;
};

// Null when the segment does not offer access to its message, which TRawOff accepts.
Ref<IHL7Message> MessageOf(IInterface* segment) {
  Ref<IHL7SegmentAccess> access = Supports<IHL7SegmentAccess>(segment);
  return access ? access->GetMessage() : Ref<IHL7Message>();
}

// "observation 1 (HIV HIV antibody, CE)": how a verdict or the log names it.
std::string ObservationName(IOBX* obx) {
  Ref<IHL7CE> code = obx->GetObservation_Identifier();
  return "observation " + obx->GetSet_ID() + " (" + code->GetIdentifier() + " " + code->GetText() + ", " +
         obx->GetValue_Type() + ")";
}

// The verdict when an observation before the signature has a value no
// signature covers: whatever the signature says, the message is not signed.
std::string UncoveredVerdict(IOBX* obx, const std::string& verdict) {
  return "the value of " + ObservationName(obx) + " is covered by no signature; " + verdict;
}

// ---- The order view ------------------------------------------------------------

// One ORC group: segment indexes of the translator's current view.
struct TOrder {
  int32_t orc = -1;
  // 2 for an OBR order, 1 for an RXO order, and 0 while neither has been seen. VerifyOrders and
  // VerifyOrder raise on 0.
  int32_t type = 0;
  int32_t main = -1;  // OBR or RXO
  std::vector<int32_t> rxr, rxc, obx;
};

// One object serves all three interfaces, so the general and the pharmacy side share one selected
// order and one OBX cursor. It keeps a reference to the translator and segment indexes taken at
// construction, so the translator must outlive the view and its segments must not be rearranged
// meanwhile.
class TPKIOrderView : public Implements<TebInterfacedObject, IPKIOrderView, IMESSAGE_OBR, IMESSAGE_RXO> {
 public:
  explicit TPKIOrderView(THL7MsgTranslator& translator) : translator_(translator) {
    // For MSH, PID, ORC, OBR, OBX, OBX, ORC, RXO this yields two orders: the first with orc 2,
    // main 3, type 2 and obx 4 and 5, the second with orc 6, main 7 and type 1.
    const int32_t count = translator.GetSegmentCount();
    for (int32_t i = 0; i < count; ++i) {
      const std::string name = UpperCase(translator.GetSegmentName(i));
      if (name == "ORC") {
        orders_.emplace_back();
        orders_.back().orc = i;
        continue;
      }
      // Segments before the first ORC, such as MSH and PID, belong to no order.
      if (orders_.empty()) continue;
      TOrder& order = orders_.back();
      // The first OBR or RXO decides the order's type; a later one in the same group matches no
      // branch and is left out.
      if (name == "OBR" && order.main < 0) {
        order.main = i;
        order.type = 2;
      } else if (name == "RXO" && order.main < 0) {
        order.main = i;
        order.type = 1;
      } else if (name == "RXR") {
        order.rxr.push_back(i);
      } else if (name == "RXC") {
        order.rxc.push_back(i);
      } else if (name == "OBX") {
        order.obx.push_back(i);
      }
    }
  }

  int32_t GetOrderCount() override { return static_cast<int32_t>(orders_.size()); }
  void SelectOrder(int32_t index) override {
    if (index < 0 || index >= GetOrderCount()) throw EListError("Order index out of bounds (" + std::to_string(index) + ")");
    current_ = index;
    // The cursors go back to 0 so that a position from the previous order does not carry over into
    // this one.
    obxIndex_ = rxrIndex_ = rxcIndex_ = 0;
  }
  Ref<IORC> GetORC() override { return As<IORC>(translator_.GetSegment(Order().orc)); }
  int32_t GetOrderType() override { return Order().type; }
  // Both sides are handed out whatever the order's type is. For the wrong type GetRXO or GetOBR
  // gives null, so callers look at GetOrderType first.
  Ref<IMESSAGE_RXO> GetPharmacy() override { return Ref<IMESSAGE_RXO>(static_cast<IMESSAGE_RXO*>(this)); }
  Ref<IMESSAGE_OBR> GetGeneral() override { return Ref<IMESSAGE_OBR>(static_cast<IMESSAGE_OBR*>(this)); }

  // IMESSAGE_OBR
  Ref<IOBR> GetOBR() override { return Segment<IOBR>(Order().type == 2 ? Order().main : -1); }
  Ref<IOBX> GetOBX() override { return Item<IOBX>(Order().obx, obxIndex_); }
  int32_t GetOBXCount() override { return static_cast<int32_t>(Order().obx.size()); }
  int32_t GetOBXIndex() override { return obxIndex_; }
  void SetOBXIndex(int32_t index) override { obxIndex_ = index; }

  // IMESSAGE_RXO
  Ref<IRXO> GetRXO() override { return Segment<IRXO>(Order().type == 1 ? Order().main : -1); }
  Ref<IRXR> GetRXR() override { return Item<IRXR>(Order().rxr, rxrIndex_); }
  int32_t GetRXRCount() override { return static_cast<int32_t>(Order().rxr.size()); }
  int32_t GetRXRIndex() override { return rxrIndex_; }
  void SetRXRIndex(int32_t index) override { rxrIndex_ = index; }
  Ref<IRXC> GetRXC() override { return Item<IRXC>(Order().rxc, rxcIndex_); }
  int32_t GetRXCCount() override { return static_cast<int32_t>(Order().rxc.size()); }
  int32_t GetRXCIndex() override { return rxcIndex_; }
  void SetRXCIndex(int32_t index) override { rxcIndex_ = index; }
  // The pharmacy names for OBX use the same list and cursor as the general ones, so moving one
  // moves the other.
  Ref<IOBX> GetRXO_OBX() override { return GetOBX(); }
  int32_t GetRXO_OBXCount() override { return GetOBXCount(); }
  int32_t GetRXO_OBXIndex() override { return obxIndex_; }
  Ref<IORC> GetRXO_ORC() override { return GetORC(); }
  void SetRXO_OBXIndex(int32_t index) override { obxIndex_ = index; }

 private:
  const TOrder& Order() {
    // No order is selected after construction, so SelectOrder has to come before any request for a
    // segment or a count of segments.
    if (current_ < 0 || current_ >= GetOrderCount()) throw EListError("No order selected");
    return orders_[current_];
  }
  template <class I>
  Ref<I> Segment(int32_t index) {
    return index < 0 ? Ref<I>() : Supports<I>(translator_.GetSegment(index));
  }
  template <class I>
  Ref<I> Item(const std::vector<int32_t>& list, int32_t index) {
    // An index outside the list gives null instead of raising, which is why the index setters can
    // store a value unchecked.
    return index < 0 || index >= static_cast<int32_t>(list.size()) ? Ref<I>() : Segment<I>(list[index]);
  }

  THL7MsgTranslator& translator_;
  std::vector<TOrder> orders_;
  int32_t current_ = -1;
  int32_t obxIndex_ = 0, rxrIndex_ = 0, rxcIndex_ = 0;
};

// ---- The process-wide signer ------------------------------------------------------

std::mutex gSignerLock;
// Read and replaced only under gSignerLock. Callers receive a counted reference, so a signer in
// use survives its replacement.
Ref<IPKISigner> gSigner;

}  // namespace

Ref<IPKIOrderView> NewPKIOrderView(THL7MsgTranslator& translator) {
  return Ref<IPKIOrderView>(new TPKIOrderView(translator));
}

void SetPKISigner(Ref<IPKISigner> signer) {
  Ref<IPKISigner> old;
  {
    std::lock_guard<std::mutex> guard(gSignerLock);
    old = std::move(gSigner);  // released after the lock: its end may ask for the signer
    gSigner = signer;
  }
  // The signer also serves as the message verifier if it offers that interface. A null signer
  // clears both roles.
  SetMessageVerifier(signer ? Supports<IMessageVerifier>(signer) : Ref<IMessageVerifier>());
}

Ref<IPKISigner> GetPKISigner() {
  std::lock_guard<std::mutex> guard(gSignerLock);
  // Callers get a usable reference or an exception, so they need no null test.
  if (!gSigner) throw Exception("PKI signer is nil");
  return gSigner;
}

void GetPKISigner(Ref<IPKISigner>& signer) { signer = GetPKISigner(); }

// ---- TPKISigner ----------------------------------------------------------------------

TPKISigner::TPKISigner() : output_(nullptr), strategy_(MakeSignatureStrategy(0)) {}
TPKISigner::~TPKISigner() = default;

bool TPKISigner::IsPKIAvailable() { return ::IsPKIAvailable(); }

void TPKISigner::SelectStrategy(uint8_t kind) {
  // Keeping the object for an unchanged kind also keeps its state, such as a signature already
  // read or a verdict not yet written.
  if (kind == kind_) return;
  // The new strategy is built before any member changes, so if its creation raises, the kind,
  // strategy and separator still belong together.
  std::unique_ptr<TSignatureStrategy> next = MakeSignatureStrategy(kind);
  kind_ = kind;
  strategy_ = std::move(next);
  // The separator is passed to the writers of the signed text, so changing it for a kind would
  // stop existing signatures of that kind from verifying.
  separator_ = kind == 1 ? '\0' : kind == 5 ? '&' : '.';
}

std::string TPKISigner::GetPatientLine(IPID* pid) {
  std::string family, given;
  // Only the first name repetition is used. Without one the line still reads "Patient: , " before
  // the birth date. It is stored in the header OBX, and verification reads it from there instead
  // of building it again.
  if (pid->GetPatient_Name_Count() > 0) {
    Ref<IHL7XPN> name = pid->GetPatient_Name(0);
    family = name->GetFamilyName();
    given = name->GetGivenName();
  }
  return "Patient: " + family + ", " + given + " DOB:" + FormatHL7DateLocal(pid->GetDate_Of_Birth(), "dd.mm.yyyy");
}

std::string TPKISigner::GetReportLine(IOBR* obr) {
  return "Report: " + obr->GetUniversal_Service_ID()->GetText() + " Dated: " +
         FormatHL7DateTime(obr->GetObservation_Date(), "d.m.yyyy hh:nn");
}

// The append methods serve signing and verifying alike, passing on the current strategy's kind and
// the separator. SelectStrategy must therefore have chosen the signature's kind before the first
// append.
void TPKISigner::AppendOBXSigningData(IOBX* obx, TStringBuffer& buffer) {
  writers_.AppendOBX(obx, buffer, strategy_->Kind, separator_);
}
// The qualifier reaches the free writer function, which the member of the same name hides.
void TPKISigner::AppendOBRSigningData(IOBR* obr, TStringBuffer& buffer) {
  ::AppendOBRSigningData(obr, buffer, strategy_->Kind, separator_);
}
void TPKISigner::AppendORCSigningData(IORC* orc, TStringBuffer& buffer) {
  ::AppendORCSigningData(orc, buffer, strategy_->Kind, separator_);
}
void TPKISigner::AppendRXOSigningData(IRXO* rxo, TStringBuffer& buffer) {
  ::AppendRXOSigningData(rxo, buffer, strategy_->Kind, separator_);
}
void TPKISigner::AppendRXRSigningData(IRXR* rxr, TStringBuffer& buffer) {
  ::AppendRXRSigningData(rxr, buffer, strategy_->Kind, separator_);
}
void TPKISigner::AppendRXCSigningData(IRXC* rxc, TStringBuffer& buffer) {
  ::AppendRXCSigningData(rxc, buffer, strategy_->Kind, separator_);
}

// ---- Signing --------------------------------------------------------------------------

template <class SignOne>
void TPKISigner::SignBatch(THL7ComboBase& message, SignOne signOne, std::string& text) {
  THL7MsgTranslator& input = *message.GetHL7Decoder();
  THL7MsgTranslator& out = *output_.GetHL7Decoder();
  // Headers and trailers lie outside the single messages, so they are located in the view of the
  // whole file.
  input.SetIndividualMessages(false);
  // The file and batch headers stand before the first message, the trailers after the last.
  const int32_t count = input.GetSegmentCount();
  std::vector<int32_t> headers, trailers;
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = UpperCase(input.GetSegmentName(i));
    if (name != "FHS" && name != "BHS") break;
    headers.push_back(i);
  }
  // Scanning backwards and stopping at headers.size() keeps a segment from being counted at both
  // ends. For FHS, BHS, MSH, PID, OBR, OBX, BTS, FTS the headers are 0 and 1, and inserting 7 and
  // then 6 at the front gives the trailers as 6, 7.
  for (int32_t i = count - 1; i >= static_cast<int32_t>(headers.size()); --i) {
    const std::string name = UpperCase(input.GetSegmentName(i));
    if (name != "FTS" && name != "BTS") break;
    trailers.insert(trailers.begin(), i);
  }
  for (int32_t i : headers) out.AddSegmentFrom(input.GetSegmentName(i), input.GetSegment(i).get());
  // From here segment indexes count within the current message, so signOne sees one message at a
  // time and its signature covers no neighbouring one.
  input.SetIndividualMessages(true);
  const int32_t messages = input.GetMessageCount();
  for (int32_t m = 0; m < messages; ++m) {
    input.SetCurrentMessage(m);
    signOne(input);
  }
  // The trailer indexes were taken in the whole-file view, which must be restored before they are
  // used. Adding them last keeps the new signature segments inside their messages.
  input.SetIndividualMessages(false);
  for (int32_t i : trailers) out.AddSegmentFrom(input.GetSegmentName(i), input.GetSegment(i).get());
  text = output_.GetMessageText();
}

// The outputs tell three outcomes apart: isSigned true with the signed text, false with the
// original text when the strategy declines to prepare, and false with empty text when signing
// failed, which is also logged and shown in a message box.
void TPKISigner::SignORUMessage(THL7ComboBase& message, bool& isSigned, uint8_t kind,
                                const Ref<IPKICertificate>& key, std::string& text) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  isSigned = false;
  text.clear();
  // The output message is a member reused between calls; without clearing it, the previous
  // message's segments would precede the new ones.
  output_.Clear();
  SelectStrategy(kind);
  if (!strategy_->PrepareSigning(key)) {
    text = message.GetMessageText();
    return;
  }
  try {
    SignBatch(message, [this](THL7MsgTranslator& input) { SignOneORU(input); }, text);
    isSigned = true;
  } catch (const std::exception& e) {
    LogExceptionToFramework(e, "TPKISigner.SignORUMessage");
    MessageBox("PKI Signing Failed\r\n" + ExceptionMessage(e), "PKI", MB_OK | MB_ICONERROR);
    text.clear();
    isSigned = false;
  }
}

// Adds the header OBX to the output and appends it to the buffer, so that the patient and report
// lines and the signing time are covered by the signature that follows.
void TPKISigner::AddHeader(TStringBuffer& buffer, int32_t setID, const std::string& lines, bool readRaw) {
  THL7MsgTranslator& out = *output_.GetHL7Decoder();
  Ref<IOBX> header = As<IOBX>(out.GetSegment(out.AddSegment("OBX")));
  header->SetSet_ID(std::to_string(setID));
  header->SetValue_Type("FT");
  Ref<IHL7CE> code = header->GetObservation_Identifier();
  code->SetIdentifier("SIGNATURE_HEADER");
  code->SetNameOfCodingSystem("L");
  header->SetObserv_Results_Status("F");
  As<IHL7SimpleTypes>(header->GetObservationValue(0))
      ->SetSimpleTypeValue(strategy_->GetHeaderText() + lines + "Signed: " + DateTimeToStr(Now()));
  if (!readRaw) {
    // The strategy decides how the header is read, as it does for the results. Any raw state this
    // leaves on the output message is ended by SignOneORU in its last step.
    strategy_->PrepareSegment(header.get());
    AppendOBXSigningData(header.get(), buffer);
    return;
  }
  // Raw values hold no line break: switched on only for the read.
  output_.GetHL7Message()->SetRawValues(true);
  AppendOBXSigningData(header.get(), buffer);
  output_.GetHL7Message()->SetRawValues(false);
}

// Copies the segments in order while gathering the text of the OBX segments, then adds the header,
// the signature and a postponed report, if there is one. The buffer must be complete, header
// included, before Sign is called.
void TPKISigner::SignOneORU(THL7MsgTranslator& input) {
  THL7MsgTranslator& out = *output_.GetHL7Decoder();
  TStringBuffer buffer(kBufferStep, kBufferStep);
  int32_t obxCount = 0;
  std::string lastSetID, patientLine, reportLine;
  int32_t postponed = -1;
  bool seenOBX = false;
  const int32_t count = input.GetSegmentCount();
  Ref<IHL7Message> inputMessage = input.GetMessageIntf();
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = input.GetSegmentName(i);
    Ref<IInterface> segment = input.GetSegment(i);
    if (SameText(name, "PID")) {
      if (Ref<IPID> pid = Supports<IPID>(segment)) patientLine = GetPatientLine(pid.get());
    } else if (SameText(name, "OBR")) {
      if (Ref<IOBR> obr = Supports<IOBR>(segment)) reportLine = GetReportLine(obr.get());
    } else if (SameText(name, "OBX")) {
      Ref<IOBX> obx = As<IOBX>(segment);
      // An OBX that is both the first one and the last segment stays in place even with a report
      // code, since postponing it would leave no result to sign.
      const bool onlyAndLast = !seenOBX && i == count - 1;
      seenOBX = true;
      if (postponed < 0 && !onlyAndLast && IsReportCode(obx->GetObservation_Identifier().get())) {
        // Only the first report OBX is postponed. It goes after the signature and stays out of the
        // signed text, which fits VerifyMessage, where reading ends at the signature.
        postponed = i;
        continue;
      }
      lastSetID = obx->GetSet_ID();
      ++obxCount;
      // Signing continues after this log entry, but verification applies the same test and refuses
      // the message through Verdict.
      if (!writers_.CoversValues(obx.get()))
        LogToFramework(2, "TPKISigner.SignORUMessage",
                       "The value of " + ObservationName(obx.get()) +
                           " is in no signature's text: a receiver will not take the result as signed");
      {
        // The guard comes before PrepareMessage so that raw values go off even if an append
        // raises. Its scope ends before the segment is copied to the output.
        TRawOff rawOff(inputMessage);
        strategy_->PrepareMessage(inputMessage.get());
        AppendOBXSigningData(obx.get(), buffer);
      }
    }
    out.AddSegmentFrom(name, segment.get());
  }
  int32_t setID = 0;
  // The new segments continue the message's numbering. With a last set ID of 3 the header gets 4,
  // the signature 5 and the postponed report 6; if that ID is not a number, the count of copied
  // OBX segments takes its place.
  if (!TryStrToInt(lastSetID, setID)) setID = obxCount;
  ++setID;
  AddHeader(buffer, setID, patientLine + "\r\n" + reportLine + "\r\n", false);
  Ref<IOBX> signature = As<IOBX>(out.GetSegment(out.AddSegment("OBX")));
  signature->SetSet_ID(std::to_string(setID + 1));
  strategy_->Sign(signature.get(), buffer.GetText());
  if (postponed >= 0) {
    Ref<IOBX> moved = As<IOBX>(out.AddSegmentFrom("OBX", input.GetSegment(postponed).get()));
    moved->SetSet_ID(std::to_string(setID + 2));
  }
  output_.GetHL7Message()->SetRawValues(false);
}

// Unlike SignORUMessage this one catches nothing: a failure reaches the caller with isSigned false
// and text empty, because SignBatch assigns the text as its last step.
void TPKISigner::SignORMMessage(THL7ComboBase& message, bool& isSigned, uint8_t kind,
                                const Ref<IPKICertificate>& key, std::string& text) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  isSigned = false;
  text.clear();
  output_.Clear();
  SelectStrategy(kind);
  if (!strategy_->PrepareSigning(key)) {
    text = message.GetMessageText();
    return;
  }
  SignBatch(message, [this](THL7MsgTranslator& input) { SignOneORM(input); }, text);
  isSigned = true;
}

void TPKISigner::FlushOrderSignature(TStringBuffer& buffer, const std::string& patientLine, int32_t& setID) {
  // An empty buffer means that no order is waiting, so the method can be called at every ORC and
  // OBX and once at the end, and each order still gets just one header and signature.
  if (buffer.Length() == 0) return;
  // The receiver reads the header after the order writers switched its
  // message to raw values, whatever the kind: it is read raw here too.
  setID = 1;
  AddHeader(buffer, setID, patientLine + "\r\n", true);
  THL7MsgTranslator& out = *output_.GetHL7Decoder();
  Ref<IOBX> signature = As<IOBX>(out.GetSegment(out.AddSegment("OBX")));
  signature->SetSet_ID("2");
  strategy_->Sign(signature.get(), buffer.GetText());
  // The header took 1 and the signature 2, so the order's own OBX segments are numbered from 3.
  setID = 3;
  // Emptying the buffer gives the next order a signature over its own text only.
  buffer.Reset(kBufferStep, kBufferStep);
}

void TPKISigner::SignOneORM(THL7MsgTranslator& input) {
  THL7MsgTranslator& out = *output_.GetHL7Decoder();
  TStringBuffer buffer(kBufferStep, kBufferStep);
  std::string patientLine;
  int32_t setID = 0;
  Ref<IHL7Message> inputMessage = input.GetMessageIntf();
  // The order writers switch the input message to raw values, so a single guard covers the whole
  // walk and ends that state also on failure.
  TRawOff rawOff(inputMessage);
  const int32_t count = input.GetSegmentCount();
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = UpperCase(input.GetSegmentName(i));
    Ref<IInterface> segment = input.GetSegment(i);
    if (name == "PID") {
      if (Ref<IPID> pid = Supports<IPID>(segment)) patientLine = GetPatientLine(pid.get());
    } else if (name == "ORC") {
      // The previous order is closed before the new ORC is appended or copied. Reversing these two
      // calls would mix two orders in one signature.
      FlushOrderSignature(buffer, patientLine, setID);
      AppendORCSigningData(As<IORC>(segment).get(), buffer);
    } else if (name == "OBR") {
      AppendOBRSigningData(As<IOBR>(segment).get(), buffer);
    } else if (name == "RXO") {
      AppendRXOSigningData(As<IRXO>(segment).get(), buffer);
    } else if (name == "RXR") {
      AppendRXRSigningData(As<IRXR>(segment).get(), buffer);
    } else if (name == "RXC") {
      AppendRXCSigningData(As<IRXC>(segment).get(), buffer);
    } else if (name == "OBX") {
      // Zero means that no signature has been written yet. An OBX with no order waiting is then
      // numbered from 1; otherwise the flush sets the number to 3.
      if (setID == 0) setID = 1;
      // Flushing before the copy puts the header and signature ahead of the order's own OBX
      // segments, at the first two OBX positions, where VerifyOrders looks for them.
      FlushOrderSignature(buffer, patientLine, setID);
    }
    Ref<IInterface> copy = out.AddSegmentFrom(input.GetSegmentName(i), segment.get());
    // The new set ID is written to the copy in the output, so the input segment keeps its own.
    if (name == "OBX")
      if (Ref<IOBX> obx = Supports<IOBX>(copy)) obx->SetSet_ID(std::to_string(setID++));
  }
  // An order with no OBX or ORC after it is still waiting here and gets its signature at the end
  // of the message.
  FlushOrderSignature(buffer, patientLine, setID);
  output_.GetHL7Message()->SetRawValues(false);
}

// ---- Verifying --------------------------------------------------------------------------

bool TPKISigner::VerifyComboMessage(THL7ComboBase& message, std::string& signer) {
  return VerifyMessage(*message.GetHL7Decoder(), signer);
}

bool TPKISigner::VerifyMessage(THL7MsgTranslator& translator, std::string& signer) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  signer = "Unknown signer";
  TStringBuffer buffer(kBufferStep, kBufferStep);
  const int32_t count = translator.GetSegmentCount();
  int32_t firstOBX = -1, signatureIndex = -1;
  // The first pass only looks for the signature. Its kind decides how the earlier OBX segments are
  // prepared and separated, so their text can be built only once it is known.
  for (int32_t i = 0; i < count && signatureIndex < 0; ++i) {
    if (!SameText(translator.GetSegmentName(i), "OBX")) continue;
    Ref<IOBX> obx = Supports<IOBX>(translator.GetSegment(i));
    if (!obx) continue;
    if (firstOBX < 0) firstOBX = i;
    const uint8_t kind = GetSignatureKind(obx.get());
    SelectStrategy(kind);
    if (kind != 0) {
      // The signature is read into the strategy just selected. The loop then ends, so no later
      // SelectStrategy replaces that object before Verify uses it.
      strategy_->ReadSignature(obx.get());
      signatureIndex = i;
    }
  }
  Ref<IOBX> uncovered;
  if (signatureIndex >= 0) {
    Ref<IHL7Message> message = translator.GetMessageIntf();
    // Covers the results and the header OBX, stopping before the signature. Anything behind the
    // signature, such as a postponed report, does not enter the text.
    for (int32_t i = firstOBX; i < signatureIndex; ++i) {
      if (!SameText(translator.GetSegmentName(i), "OBX")) continue;
      Ref<IOBX> obx = Supports<IOBX>(translator.GetSegment(i));
      if (!obx) continue;
      if (!uncovered && !writers_.CoversValues(obx.get())) uncovered = obx;
      TRawOff rawOff(message);
      strategy_->PrepareMessage(message.get());
      AppendOBXSigningData(obx.get(), buffer);
    }
  }
  return Verdict(buffer.GetText(), uncovered.get(), signer);
}

bool TPKISigner::Verdict(const std::string& data, IOBX* uncovered, std::string& signer) {
  // Verify runs even when a value is uncovered, because the refusal text quotes its outcome. The
  // refusal then overrides a good result.
  bool result = strategy_->Verify(data);
  if (uncovered) {
    strategy_->Refuse(UncoveredVerdict(uncovered, strategy_->ResultText));
    result = false;
  }
  // The caller receives the strategy's whole result text here, which can be a refusal, not just a
  // name.
  signer = strategy_->ResultText;
  return result;
}

// Works like VerifyMessage but reaches the segments through the report's OBX cursor, which it
// moves and does not restore.
bool TPKISigner::VerifyReport(IMESSAGE_RESULT* report, std::string& signer) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  signer = "Unknown signer";
  TStringBuffer buffer(kBufferStep, kBufferStep);
  const int32_t count = report->GetOBXCount();
  int32_t signatureIndex = -1;
  for (int32_t i = 0; i < count && signatureIndex < 0; ++i) {
    report->SetOBXIndex(i);
    Ref<IOBX> obx = report->GetOBX();
    if (!obx) continue;
    const uint8_t kind = GetSignatureKind(obx.get());
    SelectStrategy(kind);
    if (kind != 0) {
      strategy_->ReadSignature(obx.get());
      signatureIndex = i;
    }
  }
  Ref<IOBX> uncovered;
  // Without a signature the index is -1, so nothing is appended and the current strategy judges an
  // empty text.
  for (int32_t i = 0; i < signatureIndex; ++i) {
    report->SetOBXIndex(i);
    Ref<IOBX> obx = report->GetOBX();
    if (!obx) continue;
    if (!uncovered && !writers_.CoversValues(obx.get())) uncovered = obx;
    // There is no translator here to supply the message, so it is obtained from each segment.
    TRawOff rawOff(MessageOf(obx.get()));
    strategy_->PrepareSegment(obx.get());
    AppendOBXSigningData(obx.get(), buffer);
  }
  return Verdict(buffer.GetText(), uncovered.get(), signer);
}

void TPKISigner::CheckReportSignature(IMESSAGE_RESULT* report) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Ref<IOBR> obr = report->GetOBR();
  // The flag on the OBR lets a report be checked once; later calls return here.
  if (!obr || obr->GetPKIProcessed()) return;
  const int32_t count = report->GetOBXCount();
  int32_t signatureIndex = -1;
  for (int32_t i = 0; i < count && signatureIndex < 0; ++i) {
    report->SetOBXIndex(i);
    Ref<IOBX> obx = report->GetOBX();
    if (!obx) continue;
    const uint8_t kind = GetSignatureKind(obx.get());
    SelectStrategy(kind);
    if (kind != 0) signatureIndex = i;
  }
  // Set before the verification and also for reports without a signature, so neither a failure nor
  // a missing signature leads to another attempt.
  obr->SetPKIProcessed(true);
  if (signatureIndex < 0 || !strategy_->IsAvailable()) return;
  std::string signer;
  VerifyReport(report, signer);
  // VerifyReport moved the cursor, so it is set to the signature again. The strategy still holds
  // the verdict from that call, so WriteVerdict must come before any other selection.
  report->SetOBXIndex(signatureIndex);
  strategy_->WriteVerdict(report->GetOBX().get());
}

void TPKISigner::VerifyOrders(IPKIOrderView* view) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  const int32_t orders = view->GetOrderCount();
  for (int32_t index = 0; index < orders; ++index) {
    view->SelectOrder(index);
    Ref<IORC> orc = view->GetORC();
    if (orc->GetPKIProcessed()) continue;
    Ref<IOBX> signature;
    auto test = [&](Ref<IOBX> obx) {
      if (!obx) return;
      const uint8_t kind = GetSignatureKind(obx.get());
      SelectStrategy(kind);
      // Only an OBX of a known signature kind whose strategy is available counts. Otherwise
      // signature stays null and the order gets no status.
      if (kind != 0 && strategy_->IsAvailable()) signature = obx;
    };
    const int32_t type = view->GetOrderType();
    if (type == 2) {
      Ref<IMESSAGE_OBR> general = view->GetGeneral();
      Ref<IOBR> obr = general->GetOBR();
      // FlushOrderSignature writes the header as the first OBX and the signature as the second, so
      // at least two are needed and index 1 is the one tested.
      if (general->GetOBXCount() >= 2 && obr && !obr->GetPKIProcessed()) {
        general->SetOBXIndex(1);
        test(general->GetOBX());
      }
    } else if (type == 1) {
      Ref<IMESSAGE_RXO> pharmacy = view->GetPharmacy();
      if (pharmacy->GetRXO_OBXCount() >= 2) {
        pharmacy->SetRXO_OBXIndex(1);
        test(pharmacy->GetRXO_OBX());
      }
    } else {
      // An ORC group with neither OBR nor RXO has type 0 and ends the whole run here, before its
      // ORC is marked as processed.
      throw Exception("New ORM type - unhandled");
    }
    orc->SetPKIProcessed(true);
    if (!signature) continue;
    std::string signer;
    const bool verified = VerifyOrder(view, index, signer);
    orc->SetDigitalSignatureStatus(verified ? "OK" : "BAD");
    // The reference taken earlier is used because VerifyOrder has moved the view's cursor. The
    // strategy it left selected holds the verdict to be written.
    strategy_->WriteVerdict(signature.get());
  }
}

bool TPKISigner::VerifyOrder(IPKIOrderView* view, int32_t index, std::string& signer) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  signer = "Unknown signer";
  view->SelectOrder(index);
  const int32_t type = view->GetOrderType();
  if (type != 1 && type != 2) throw Exception("Unhandled ORM Type");
  Ref<IMESSAGE_OBR> general = view->GetGeneral();
  Ref<IMESSAGE_RXO> pharmacy = view->GetPharmacy();
  const int32_t count = type == 2 ? general->GetOBXCount() : pharmacy->GetRXO_OBXCount();
  uint8_t kind = 0;
  // Takes the first signature at any OBX position of the order, selects its strategy and reads it,
  // all before any text is appended.
  for (int32_t i = 0; i < count && kind == 0; ++i) {
    Ref<IOBX> obx;
    if (type == 2) {
      general->SetOBXIndex(i);
      obx = general->GetOBX();
    } else {
      pharmacy->SetRXO_OBXIndex(i);
      obx = pharmacy->GetRXO_OBX();
    }
    if (!obx) continue;
    kind = GetSignatureKind(obx.get());
    SelectStrategy(kind);
    if (kind != 0) strategy_->ReadSignature(obx.get());
  }
  // An order without a signature gives false, and signer keeps "Unknown signer".
  if (kind == 0) return false;
  TStringBuffer buffer(kBufferStep, kBufferStep);
  Ref<IORC> orc = view->GetORC();
  TRawOff rawOff(MessageOf(orc.get()));
  // The text is rebuilt as ORC, then OBR or RXO with its RXR and RXC segments, then the header,
  // which is how SignOneORM gathers them from a message laid out that way. A change to one
  // sequence needs the same change in the other.
  AppendORCSigningData(orc.get(), buffer);
  Ref<IOBX> header;
  if (type == 2) {
    if (Ref<IOBR> obr = general->GetOBR()) AppendOBRSigningData(obr.get(), buffer);
    // The header is the order's first OBX. The order's other OBX segments are left out, as they
    // are when signing.
    general->SetOBXIndex(0);
    header = general->GetOBX();
  } else {
    if (Ref<IRXO> rxo = pharmacy->GetRXO()) AppendRXOSigningData(rxo.get(), buffer);
    for (int32_t i = 0; i < pharmacy->GetRXRCount(); ++i) {
      pharmacy->SetRXRIndex(i);
      AppendRXRSigningData(pharmacy->GetRXR().get(), buffer);
    }
    for (int32_t i = 0; i < pharmacy->GetRXCCount(); ++i) {
      pharmacy->SetRXCIndex(i);
      AppendRXCSigningData(pharmacy->GetRXC().get(), buffer);
    }
    pharmacy->SetRXO_OBXIndex(0);
    header = pharmacy->GetRXO_OBX();
  }
  if (header) AppendOBXSigningData(header.get(), buffer);
  const bool result = strategy_->Verify(buffer.GetText());
  signer = strategy_->ResultText;
  return result;
}
