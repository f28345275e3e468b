/*
 * Drives a parsed text through one run: Run opens the optional batch headers, takes the messages
 * in turn and appends the answers to the output translator. For each message it reads MSH-9,
 * validates, looks up a processor and lets ProcessCurrent build the reply header and MSA and do
 * the work; an exception there becomes an error answer and the run goes on. The reply references
 * tell the error path which segments already exist for the current message. Saving, acknowledging
 * and archiving the received file stand apart from Run and share savedFileName_.
 */
#include "hl7/processing/hl7doit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "config/frameworkconfig.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/app/services.h"
#include "framework/core/strutils.h"
#include "hl7/core/hl7reg.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/processing/hl7module.h"
#include "hl7/typed/hl7types.h"
#include "platform/sysutils.h"

namespace {

// EFrameworkShutdown is dropped here, so that logging during a shutdown does not make a message
// fail on its way. Other exceptions pass through.
void LogLine(int32_t level, const std::string& caption, const std::string& text) {
  try {
    GetFramework()->GetLog()->Log(level, caption, text);
  } catch (const EFrameworkShutdown&) {
  }
}

// The file batch's credit text before the elapsed time.
constexpr const char* kCredit = "Processed by ZUDAZ (https://zudaz.org) in ";

// Serves FHS and BHS alike, as both interfaces name these setters the same. Only the namespace id
// of each HD is taken, so a sender given as LAB^1.2.3^ISO arrives as LAB.
template <class I>
void CopyMSHToBatchHeader(IMSH* msh, I* header) {
  header->SetField_Separator(msh->GetField_Separator());
  header->SetEncoding_Char(msh->GetEncoding_Characters());
  header->SetSending_App(msh->GetSending_Application()->GetNameSpaceID());
  header->SetSending_Facility(msh->GetSending_Facility()->GetNameSpaceID());
  header->SetReceiving_App(msh->GetReceiving_Application()->GetNameSpaceID());
  header->SetReceiving_Facility(msh->GetReceiving_Facility()->GetNameSpaceID());
  header->SetSecurity(msh->GetSecurity());
}

// The parts of an HD that its field holds at all: those past the last
// component (or subcomponent, for an HD inside a component) are neither a
// value nor the null. Most senders name themselves without the universal
// id, and reading each absent part twice (decoded, then raw for the null)
// cost more than the rest of the copy.
int32_t StoredHDParts(IHL7HD* hd) {
  THL7MessageBase* typed = HL7TypedObject(hd);
  if (!typed || !typed->GetMessage()) return 3;  // the getters say what is wrong
  const int32_t outer = typed->OuterComponent();
  // An HD that is itself a component has its parts as subcomponents, hence the two counts. At
  // least 1 is returned, so the namespace id is tried even when the count is 0.
  return std::max(outer != 0 ? typed->GetSubComponentCount(outer) : typed->GetComponentCount(), 1);
}

// AssignHD onto a part of a header just added: an empty part would write
// nothing to its text, so only the parts with a value (or the explicit
// null) are written, each reply header sparing the empty ones.
void CopyToNewHD(IHL7HD* from, IHL7HD* to) {
  if (!from || !to) return;
  const int32_t stored = StoredHDParts(from);
  int32_t part = 0;
  for (const auto& accessors : {std::pair{&IHL7HD::GetNameSpaceID, &IHL7HD::SetNameSpaceID},
                                 std::pair{&IHL7HD::GetUniversalID, &IHL7HD::SetUniversalID},
                                 std::pair{&IHL7HD::GetUniversalIDType, &IHL7HD::SetUniversalIDType}}) {
    if (++part > stored) break;
    // Named, not bound: clang 14 (the fuzz build's) cannot capture a
    // structured binding in a lambda.
    const auto get = accessors.first;
    const auto set = accessors.second;
    // A part that does not decode is left out: the header may be that of
    // a message failing for it.
    const std::optional<std::string> value = ReadReceivedField([&] { return HL7CopiedText(from, get); });
    if (value && !value->empty()) (to->*set)(*value);
  }
}

// MSH-10 of a received message; empty without a header or when it does
// not decode (the answer to it leaves MSA-2 empty then).
std::string ControlID(IMSH* msh) {
  return msh ? ReadReceivedField([&] { return msh->GetMessage_Control_ID(); }).value_or("") : std::string();
}

}  // namespace

// ---- THL7ProcessorBase ---------------------------------------------------

void THL7ProcessorBase::Create(THL7DoIt* driver) {
  map_ = driver->HL7Map();
  in_ = driver->InTranslator();
  out_ = driver->OutTranslator();
  params_ = driver->ParameterObject();
  driver_ = driver;
  keyType_ = -1;
}

// Compares without regard to case. GetTriggerEvent is empty unless overridden, and such a
// processor matches only a message without an event; for others FindProcessorForType drops it from
// the cache and makes it anew.
bool THL7ProcessorBase::Handles(const std::string& messageType, const std::string& triggerEvent) {
  return SameText(messageType, GetMessageType()) && SameText(GetTriggerEvent(), triggerEvent);
}

void THL7ProcessorBase::Attach(THL7DoIt* driver) {
  driver_ = driver;
  in_ = driver->InTranslator();
  out_ = driver->OutTranslator();
}

void THL7ProcessorBase::GetReplyTriggerEventOverride(std::string& text, bool& handled) {
  text.clear();
  handled = false;
}

std::string THL7ProcessorBase::GetReplyTriggerEvent() {
  std::string text;
  bool handled = false;
  GetReplyTriggerEventOverride(text, handled);
  return handled ? text : GetTriggerEvent();
}

void THL7ProcessorBase::ProcessBlobMessage() {
  E_Factory()->RaiseError<EHL7FailedMethod>(this, "ProcessBlobMessage should be overriden");
}

// keyType_ is stored only after a lookup has succeeded. If the etNone lookup raises as well, the
// exception leaves this method, keyType_ stays -1 and the next call asks again.
int32_t THL7ProcessorBase::GetPGPKey() {
  if (keyType_ != -1) return keyType_;
  THL7Security* security = params_ ? params_->Security : nullptr;
  const std::string user = security ? security->GetName() : std::string();
  Ref<IHL7KeyTypes> keys = Supports<IHL7KeyTypes>(params_->GetDataManager("HL7UTIL"));
  if (!keys) throw EDatamanagerNotFound("No Datamanager for table HL7UTIL");
  try {
    keyType_ = keys->GetKeyType(user, security ? security->GetEncryptionType() : etNone);
  } catch (const std::exception& e) {
    keyType_ = keys->GetKeyType(user, etNone);
    LogLine(2, "Error saving this Keyname, saved as etNone", user);
    try {
      GetFramework()->GetLog()->LogException(&e, "THL7ProcessorBase.GetPGPKey: Integer");
    } catch (const EFrameworkShutdown&) {
    }
  }
  return keyType_;
}

// ---- THL7DoIt ------------------------------------------------------------

THL7DoIt::THL7DoIt(TComponent* owner, THL7MsgTranslator* in, THL7MsgTranslator* out, THL7Message* outMessage,
                   THL7ParamObj* params, THL7Map* maps)
    : TInterfacedComponent(owner), in_(in), out_(out), outMessage_(outMessage), params_(params), maps_(maps) {
  Ref<IServerParameters> server = GetFrameworkConfig()->GetServerParameters();
  if (!server->IsMessageDirSet()) {
    // An empty value reads as itself, not as the default: drop it first,
    // then write the default back.
    GetFramework()->GetGlobalStorage()->DeleteKey("SERVER", "MESSAGEDIR");
    server->SetMessageDir(server->GetMessageDir());
  }
  const std::string dir = server->GetMessageDir();
  if (dir.empty()) throw EHL7ConfigError("No folder for received messages (SERVER/MESSAGEDIR)");
  folder_ = std::make_unique<TMessageFolder>(dir);
  startTime_ = Now();
}

THL7DoIt::~THL7DoIt() = default;

// Run calls this at its start and on both ways out, so the driver keeps no reply segment or
// processor from one run to the next. The kept error segments, refused_ and savedFileName_ are
// left alone.
void THL7DoIt::Reset() {
  replyMSH_ = replyMSA_ = replyFHS_ = replyBHS_ = replyBTS_ = replyFTS_ = Ref<IInterface>();
  ackedControlID_.clear();
  ReleaseProcessors();
}

void THL7DoIt::ReleaseProcessors() {
  processor_ = Ref<IProcessHL7>();
  currentProcessor_ = Ref<IProcessHL7>();
  missingKey_.clear();
}

// TDateTime counts days, so the difference is multiplied by the 86400000 milliseconds of a day:
// 0.00001 day gives 864.
std::string THL7DoIt::ElapsedMilliseconds() {
  return std::to_string(static_cast<int64_t>(std::llround((Now() - startTime_) * 86400000.0)));
}

// The four steps below only log and trigger a named signal; the work itself is up to whoever
// subscribes to it. Without a signal server nothing but the log line happens.
void THL7DoIt::Transaction(const char* text, const char* key) {
  LogLine(4, "HL7Message", text);
  if (Ref<ISignalServer> signals = params_->GetSignalServer()) signals->TriggerEvent(key, Ref<ISubScribe>());
}

void THL7DoIt::BeginTransaction() { Transaction("Beginning cds Transaction", "BEGINTRANSACTION"); }
void THL7DoIt::CommitTransaction() { Transaction("Committing cds Transaction", "COMMIT"); }
void THL7DoIt::RollbackTransaction() { Transaction("Rolling back cds Transaction", "ROLLBACK"); }
void THL7DoIt::PostData() { Transaction("Posting any unposted data", "POST"); }

void THL7DoIt::ValidateMessage() {
  Ref<IMSH> msh = Supports<IMSH>(in_->GetSegment(0));
  const std::string name =
      msh ? msh->GetMessage_Type()->GetMessageType() + "_" + msh->GetMessage_Type()->GetTriggerEvent() : "_";
  maps_->Validate(name, *in_);
}

Ref<IProcessHL7> THL7DoIt::GetProcessor() {
  if (Ref<IProcessHL7> found = FindProcessor()) return found;
  E_Factory()->RaiseError<EHL7UnknownMessage>(this, UnknownMessageText());
}

std::string THL7DoIt::UnknownMessageText() const {
  return "No processing defined for \"" + messageType_ + "_" + triggerEvent_ + "\"";
}

// Both are cleared first, so a field that fails to decode cannot leave the previous message's type
// and event behind.
void THL7DoIt::ReadMessageType() {
  messageType_.clear();
  triggerEvent_.clear();
  Ref<IMSH> msh = Supports<IMSH>(in_->GetSegment(0));
  Ref<IHL7CM_MSH9> type = msh ? msh->GetMessage_Type() : Ref<IHL7CM_MSH9>();
  messageType_ = type ? type->GetMessageType() : std::string();
  triggerEvent_ = type ? type->GetTriggerEvent() : std::string();
}

Ref<IProcessHL7> THL7DoIt::FindProcessor() {
  ReadMessageType();
  return FindProcessorForType();
}

// The cached processor is used again as long as it handles the type and event; otherwise the class
// names are tried in order. ADT with A01 tries THL7ADT_A01, then THL7ADT, then THL7 plus the alias
// the maps give for ADT_A01, if there is one.
Ref<IProcessHL7> THL7DoIt::FindProcessorForType() {
  ackedControlID_.clear();
  if (messageType_ == "ACK" && in_->GetSegmentCount() > 1 && in_->GetSegmentName(1) == "MSA")
    if (Ref<IMSA> msa = Supports<IMSA>(in_->GetSegment(1))) ackedControlID_ = msa->GetMessage_Control_ID();
  if (processor_ && !processor_->Handles(messageType_, triggerEvent_)) processor_ = Ref<IProcessHL7>();
  if (processor_) return processor_;
  const std::string key = messageType_ + "_" + triggerEvent_;
  // key holds at least "_", so the empty missingKey_ of a fresh run never matches.
  if (key == missingKey_) return {};
  std::vector<std::string> candidates = {"THL7" + key, "THL7" + messageType_};
  const std::string alias = std::as_const(*maps_).TemplateMaps().Values(key);
  if (!alias.empty()) candidates.push_back("THL7" + alias);
  for (const std::string& name : candidates) {
    const std::optional<TClassInfo> info = GetClass(name);
    if (!info || !info->NewObject) continue;
    std::unique_ptr<TObject> made(info->NewObject());
    // A class of that name that is no processor (a segment class) is passed over.
    auto* processor = dynamic_cast<THL7ProcessorBase*>(made.get());
    if (!processor) continue;
    // From here the reference count owns the object, so held lets go of it if Create raises.
    // processor_ is set only after Create has succeeded, and a half-made processor never gets into
    // the cache.
    made.release();
    Ref<IProcessHL7> held(processor);
    processor->Create(this);
    processor_ = held;
    missingKey_.clear();
    return processor_;
  }
  missingKey_ = key;
  return {};
}

// The sender of the incoming message becomes the receiver of the reply; the reply's own sender is
// not set here. Messages that fail are answered through this method too, which is why CopyToNewHD
// skips a part it cannot decode instead of raising. Setting replyMSH_ tells Run's error path that
// a header exists.
void THL7DoIt::BuildReplyHeader(const std::string& type, const std::string& event) {
  Ref<IMSH> in = Supports<IMSH>(in_->GetSegment(0));
  Ref<IMSH> msh = Supports<IMSH>(out_->GetSegment(out_->AddSegment("MSH")));
  if (!msh) throw EIntfCastError("The MSH segment class does not answer IMSH");
  msh->GetMessage_Type()->SetMessageType(type);
  msh->GetMessage_Type()->SetTriggerEvent(event);
  if (in) {
    CopyToNewHD(in->GetSending_Application().get(), msh->GetReceiving_Application().get());
    CopyToNewHD(in->GetSending_Facility().get(), msh->GetReceiving_Facility().get());
  }
  msh->GetProcessing_ID()->SetProcessingID("P");
  replyMSH_ = Ref<IInterface>(msh.get());
}

// AA is entered before the work is done; WriteErrorAck changes it to AE in this same segment if a
// later step raises.
void THL7DoIt::BuildMSA() {
  Ref<IMSH> in = Supports<IMSH>(in_->GetSegment(0));
  Ref<IMSA> msa = Supports<IMSA>(out_->GetSegment(out_->AddSegment("MSA")));
  if (!msa) throw EIntfCastError("The MSA segment class does not answer IMSA");
  msa->SetMessage_Control_ID(ControlID(in.get()));
  msa->SetAcknowledgement_Code("AA");
  replyMSA_ = Ref<IInterface>(msa.get());
}

void THL7DoIt::AddErrorMSA(const std::string& className, const std::string& text) {
  Ref<IMSH> in = Supports<IMSH>(in_->GetSegment(0));
  const int32_t at = out_->AddSegment("MSA");
  Ref<IMSA> msa = Supports<IMSA>(out_->GetSegment(at));
  if (!msa) throw EIntfCastError("The MSA segment class does not answer IMSA");
  IHL7Message& reply = *out_->GetMessageIntf();
  const int32_t index = out_->MessageIndex(at);
  const std::array<std::string, 2> key{className, text};
  // Kept without MSA-2, the one field that differs from message to message.
  if (!errorMSA_.CopyTo(reply, index, key)) {
    msa->SetAcknowledgement_Code("AE");
    Ref<IHL7CE> condition = msa->GetError_Condition();
    condition->SetIdentifier(className);
    condition->SetText(text);
    condition->SetNameOfCodingSystem("L");
    errorMSA_.Keep(reply, index, key);
  }
  msa->SetMessage_Control_ID(ControlID(in.get()));
  replyMSA_ = Ref<IInterface>(msa.get());
}

void THL7DoIt::WriteErrorAck(const std::exception& e) {
  // A batch failing message after message fails the same way: the last
  // message's lines are kept.
  std::string message = ExceptionMessage(e);
  if (message != errorMessage_) {
    TStringList lines;
    lines.SetText(message);
    // The lines of the message are joined into one field value, so the lines A and B become A,B.
    errorCommaText_ = lines.CommaText();
    errorMessage_ = std::move(message);
  }
  const std::string& text = errorCommaText_;
  const std::string className = ExceptionClassName(e);
  // An MSA exists when the failure came after BuildMSA; its AA is then overwritten, so the message
  // is not answered by two MSAs. Otherwise one is added now, which keeps the MSA ahead of the ERR.
  if (!replyMSA_) {
    AddErrorMSA(className, text);
  } else if (Ref<IMSA> msa = Supports<IMSA>(replyMSA_)) {
    msa->SetAcknowledgement_Code("AE");
    Ref<IHL7CE> condition = msa->GetError_Condition();
    condition->SetIdentifier(className);
    condition->SetText(text);
    condition->SetNameOfCodingSystem("L");
  }
  const int32_t at = out_->AddSegment("ERR");
  IHL7Message& reply = *out_->GetMessageIntf();
  const int32_t index = out_->MessageIndex(at);
  // A validation error lists its lines in further repetitions: never kept.
  const bool validation = dynamic_cast<const EHL7ValidationError*>(&e) != nullptr;
  const std::array<std::string, 2> key{className, text};
  if (!validation && errorERR_.CopyTo(reply, index, key)) return;
  Ref<IERR> err = Supports<IERR>(out_->GetSegment(at));
  if (!err) throw EIntfCastError("The ERR segment class does not answer IERR");
  // Repetition 0 holds the exception itself. With two validation lines, repetitions 1 and 2 take
  // entries 0 and 1.
  Ref<IHL7CE> code = err->GetError_Code_And_Location(0)->GetCodeIdentifyingError();
  code->SetIdentifier(className);
  code->SetText(text);
  if (validation) {
    for (int32_t k = 1; k <= validationErrors_.Count(); ++k)
      err->GetError_Code_And_Location(k)->GetCodeIdentifyingError()->SetText(validationErrors_[k - 1]);
  } else {
    errorERR_.Keep(reply, index, key);
  }
}

// The time is read once, so both headers bear the same one. They are added before the first reply
// because segments are appended in order; their other fields follow in CopyHeaderToBatch, when the
// first reply header is known.
void THL7DoIt::OpenBatchHeaders() {
  const std::string now = DateTimeToHL7DateTime(5, true, Now());
  Ref<IFHS> fhs = Supports<IFHS>(out_->GetSegment(out_->AddSegment("FHS")));
  Ref<IBHS> bhs = Supports<IBHS>(out_->GetSegment(out_->AddSegment("BHS")));
  if (!fhs || !bhs) throw EIntfCastError("The batch header classes do not answer IFHS and IBHS");
  fhs->SetCreation_Date(now);
  bhs->SetCreation_Date(now);
  replyFHS_ = Ref<IInterface>(fhs.get());
  replyBHS_ = Ref<IInterface>(bhs.get());
}

void THL7DoIt::CopyHeaderToBatch() {
  Ref<IMSH> msh = Supports<IMSH>(replyMSH_);
  Ref<IFHS> fhs = Supports<IFHS>(replyFHS_);
  Ref<IBHS> bhs = Supports<IBHS>(replyBHS_);
  if (!msh || !fhs || !bhs) return;
  CopyMSHToBatchHeader(msh.get(), fhs.get());
  CopyMSHToBatchHeader(msh.get(), bhs.get());
  const std::string replyType = currentProcessor_ ? currentProcessor_->GetReplyMessageType() : "ACK";
  // A file named orders.hl7 is answered under the name orders.ACK when the reply type is ACK.
  if (Ref<IFHS> in = Supports<IFHS>(in_->GetFHS())) fhs->SetName_ID(ChangeFileExt(in->GetName_ID(), "." + replyType));
}

void THL7DoIt::CloseBatchTrailers() {
  const int32_t bts = out_->AddSegment("BTS");
  replyBTS_ = out_->GetSegment(bts);
  Ref<IFTS> fts = Supports<IFTS>(out_->GetSegment(out_->AddSegment("FTS")));
  if (!fts) throw EIntfCastError("The FTS segment class does not answer IFTS");
  fts->SetFile_Batch_Count("1");
  fts->SetFile_Trailer_Comment(kCredit + ElapsedMilliseconds() + " msecs");
  replyFTS_ = Ref<IInterface>(fts.get());
}

// The order matters: reply header and MSA are built before the error check and Process, so a
// failure there finds them and is answered in them. Whatever raises before the commit reaches
// Run's handler, which rolls back.
void THL7DoIt::ProcessCurrent(TMode mode, bool firstOfBatch, int32_t& processed) {
  // Counted before the work, so a message that fails further down still counts as processed.
  if (currentProcessor_->ProducesReply()) ++processed;
  currentProcessor_->SetHL7Map(maps_);
  if (currentProcessor_->WantsReplyHeader())
    BuildReplyHeader(currentProcessor_->GetReplyMessageType(), currentProcessor_->GetReplyTriggerEvent());
  if (currentProcessor_->WantsAckSegment()) BuildMSA();
  currentProcessor_->Attach(this);
  if (mode == TMode::Each)
    if (Ref<IMSH> reply = Supports<IMSH>(replyMSH_)) {
      reply->GetMessage_Type()->SetMessageType(currentProcessor_->GetReplyMessageType());
      reply->GetMessage_Type()->SetTriggerEvent(currentProcessor_->GetTriggerEvent());
    }
  // Only the first message fills the batch headers, once its reply header exists. If it fails
  // before this point, they keep just their creation dates.
  if (firstOfBatch && replyMSH_) CopyHeaderToBatch();
  TServerError* errors = params_->GetHL7ErrorHandler();
  if (errors && errors->GetErrorState() != 1) {
    // The handler's list is copied into validationErrors_, from which WriteErrorAck fills the ERR
    // repetitions. Run empties the handler's own list before the next message.
    validationErrors_.Assign(errors->GetErrors());
    E_Factory()->RaiseError<EHL7ValidationError>(this, "Validation Error by HL7 Processor");
  }
  PostData();
  // An asynchronous run answers AA after the look-up and the checks above, without calling
  // Process.
  if (mode != TMode::Asynchronous) currentProcessor_->Process();
  CommitTransaction();
  if (Ref<IMSA> msa = Supports<IMSA>(replyMSA_)) msa->SetAcknowledgement_Code("AA");
  if (mode == TMode::Each) result_ = currentProcessor_->ProducesReply();
}

void THL7DoIt::Run(TMode mode, bool batchHeaders) {
  out_->Clear();
  // Input is read one message at a time, so GetSegment(0) is the MSH of the current message, while
  // the replies are appended to one growing output.
  in_->SetIndividualMessages(true);
  out_->SetIndividualMessages(false);
  result_ = true;
  int32_t processed = 0;
  bool failed = false;
  Reset();
  try {
    if (batchHeaders) OpenBatchHeaders();
    std::string firstType, firstEvent;
    // The error of the last unknown kind of message, kept for the next
    // messages of that kind.
    std::unique_ptr<EHL7Exception> unknown;
    std::string unknownType, unknownEvent;
    const int32_t count = in_->GetMessageCount();
    for (int32_t i = 0; i < count; ++i) {
      // Emptied for each message; otherwise WriteErrorAck would write this message's error into
      // the MSA of the previous answer.
      replyMSH_ = replyMSA_ = Ref<IInterface>();
      if (Ref<ISignalServer> signals = params_->GetSignalServer()) signals->Clear();
      if (TServerError* errors = params_->GetHL7ErrorHandler()) errors->GetErrors()->Clear();
      in_->SetCurrentMessage(i);
      BeginTransaction();
      bool foundProcessor = false;
      // Answers the message that failed with e.
      const auto fail = [&](const std::exception& e) {
        if (dynamic_cast<const EHL7NetworkError*>(&e)) params_->MarkConnectionDown();
        RollbackTransaction();
        if (mode == TMode::Asynchronous && !foundProcessor) replyMSH_ = replyMSA_ = Ref<IInterface>();
        // A failure after the reply header was built keeps that header; an earlier one gets an ACK
        // header without a trigger event.
        if (!replyMSH_) BuildReplyHeader("ACK", "");
        WriteErrorAck(e);
        failed = true;
      };
      bool isUnknown = false;
      try {
        // The parser's exception is raised inside the try, so a refused message takes the same
        // path as a processing error: rollback, then MSA and ERR. Its MSH-9 is not read, and a
        // refused message 0 therefore leaves the status line without a type.
        if (const auto refused = refused_.find(i); refused != refused_.end())
          std::rethrow_exception(refused->second);
        // MSH-9 read once: validation, the processor look-up and its error
        // text share it. The first message's is needed for the status line.
        ReadMessageType();
        if (i == 0) {
          firstType = messageType_;
          firstEvent = triggerEvent_;
        }
        maps_->Validate(messageType_ + "_" + triggerEvent_, *in_);  // ValidateMessage
        currentProcessor_ = FindProcessorForType();
        if (currentProcessor_) {
          foundProcessor = true;
          ProcessCurrent(mode, batchHeaders && i == 0, processed);
        } else {
          // Every message of this system ends here: the error is answered
          // without being thrown, which costs more than the rest of the
          // message's processing.
          if (!unknown || unknownType != messageType_ || unknownEvent != triggerEvent_) {
            unknown = E_Factory()->CreateException(this, ClassOf<EHL7UnknownMessage>(), UnknownMessageText());
            unknownType = messageType_;
            unknownEvent = triggerEvent_;
          }
          isUnknown = true;
        }
      } catch (const std::exception& e) {
        fail(e);
      }
      // Called outside the try on purpose of control flow: if writing the answer raised inside it,
      // the handler above would answer the same message a second time.
      if (isUnknown) fail(*unknown);
    }
    if (batchHeaders) CloseBatchTrailers();
    if (mode == TMode::Synchronous) {
      try {
        GetFramework()->GetStatusManager()->SetText(firstType + "-" + firstEvent + "  : " + ElapsedMilliseconds() +
                                                    " msec : " + ProcessingTypeToStr(params_->ProcessingType));
      } catch (const EFrameworkShutdown&) {
      }
      LogLine(4, "HL7Message", "DB-Server Release Pooled connection");
    }
  } catch (const std::exception& e) {
    // Only errors outside the per-message handling get here, such as a batch header or an error
    // answer that could not be written. They end the run.
    Reset();
    E_Factory()->ReRaise(this, e);
  }
  Reset();
  // Three unknown messages give processed 0 and failed true, so the result is true; a text without
  // messages gives false. ProcessEach keeps the value set by the last message that ProcessCurrent
  // finished.
  if (mode != TMode::Each) result_ = processed > 0 || failed;
}

void THL7DoIt::ProcessSynchronous(bool batchHeaders) { Run(TMode::Synchronous, batchHeaders); }
void THL7DoIt::ProcessAsynchronous(bool batchHeaders) { Run(TMode::Asynchronous, batchHeaders); }
void THL7DoIt::ProcessEach(bool batchHeaders) { Run(TMode::Each, batchHeaders); }

// ---- Received-message files ----------------------------------------------

void THL7DoIt::SaveMessage(const std::string& text, THL7Security& security) {
  // The registrar's numbers start again each run: the folder passes over
  // the numbers taken before.
  savedFileName_ = folder_->CreateNext(GetHL7Registrar()->NextSequenceNo());
  LogLine(4, "HL7Message being Saved", ExtractFileName(savedFileName_));
  SaveStringToFile(savedFileName_, text);
  std::string user;
  security.AsText(user);
  folder_->WriteSideFile(savedFileName_, ".Username", user);
}

// Does nothing before SaveMessage or after ArchiveMessage, so the acknowledgement has to be
// written before archiving.
void THL7DoIt::WriteAckFile(const std::string& text) {
  if (savedFileName_.empty()) return;
  folder_->WriteSideFile(savedFileName_, ".ack", text);
}

void THL7DoIt::ArchiveMessage() {
  if (savedFileName_.empty()) return;
  folder_->Archive(savedFileName_);
  // Cleared only after the move, so an Archive that raises leaves the name in place for another
  // call.
  savedFileName_.clear();
}
