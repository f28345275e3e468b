/*
 * Runs one request to the default connection as three steps, BuildRequest, Send and
 * HandleResponse, either in the caller's thread or as a pool job that reports its end. The steps
 * share the request and reply texts: a producer builds its message in a combo, Send works on plain
 * text, and the stored-procedure classes load the reply into the same combo before they check it
 * and read its rows. The direct run lets exceptions through, while the threaded run turns them
 * into status and exception texts.
 */
#include "hl7/processing/requests/hl7inthread.h"

#include <chrono>

#include "framework/app/threadmanagerintf.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/threads/sharedpool.h"
#include "hl7/core/hl7reg.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/message/hl7hd.h"
#include "hl7/processing/connection.h"
#include "hl7/processing/requests/sprprocess.h"
#include "hl7/processing/segmentwriting.h"
#include "hl7/typed/gen/coded.h"
#include "hl7/typed/gen/lists.h"
#include "hl7/typed/gen/person.h"
#include "platform/sysutils.h"

namespace {

using TClock = std::chrono::steady_clock;

// The steady clock is not moved by changes of the system time. The int32 holds a little under 25
// days of milliseconds.
int32_t MillisecondsSince(TClock::time_point start) {
  return static_cast<int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - start).count());
}

// Sets IndividualMessages for a scope, putting the old mode back.
class TIndividualMode {
 public:
  TIndividualMode(THL7MsgTranslator& translator, bool on) : translator_(translator), old_(translator.GetIndividualMessages()) {
    translator_.SetIndividualMessages(on);
  }
  // Runs also when the guarded scope is left by an exception, as CheckResponse does on a refused
  // reply.
  ~TIndividualMode() { translator_.SetIndividualMessages(old_); }
  TIndividualMode(const TIndividualMode&) = delete;
  TIndividualMode& operator=(const TIndividualMode&) = delete;

 private:
  THL7MsgTranslator& translator_;
  const bool old_;
};

// StartCall begins with an empty message and adds the MSH first, at 0, so the SPR that follows is
// at 1.
constexpr int32_t kSPRSegment = 1;

}  // namespace

// ---- THL7Executer ------------------------------------------------------

THL7Executer::THL7Executer(int32_t messageParam, uint8_t connectionMode)
    : messageParam_(messageParam), connectionMode_(connectionMode) {}

std::string THL7Executer::TaskDescription() const {
  return taskDescription_.empty() ? "Execute HL7 Message" : taskDescription_;
}

std::string THL7Executer::StatusText() const { return statusText_.empty() ? "Task Succeeded" : statusText_; }

Ref<IPropertyBag> THL7Executer::GetPropertyBag() {
  if (!propertyBag_) propertyBag_ = Ref<IPropertyBag>(new TPropertyBag);
  return propertyBag_;
}

// Answers false during a direct run, since only Execute sets a thread. The pointer is loaded once,
// so the one tested is the one used.
bool THL7Executer::Terminating() const {
  TThread* thread = currentThread_.load();
  return thread && thread->Terminated();
}

void THL7Executer::Send() {
  Ref<IHL7Connect> connection = GetConnectionManager()->GetConnection("DEFAULT");
  // A local takes the reply, so replyText_ keeps its old value when the call throws.
  std::string reply;
  if (adminCall_)
    connection->AdminMessage(requestText_, "", connectionMode_, reply);
  else
    connection->SendMessage(requestText_, connectionMode_, reply);
  replyText_ = reply;
}

// An exception of a step passes to the caller with succeeded_ still false and the elapsed time
// untouched. No task is listed and Notify is not called.
bool THL7Executer::ExecuteNow() {
  Ref<IHL7Executer> hold(this);  // a handler may drop the caller's last reference
  const TClock::time_point start = TClock::now();
  succeeded_ = false;
  BuildRequest();
  Send();
  HandleResponse();
  succeeded_ = true;
  elapsedMs_ = MillisecondsSince(start);
  return succeeded_;
}

// Termination is looked at before each step, so a stop request takes effect between steps and does
// not interrupt a running Send. A run stopped before HandleResponse ends with succeeded_ false.
void THL7Executer::Execute(TThread& thread) {
  const TClock::time_point start = TClock::now();
  succeeded_ = false;
  // Set before the steps, since Terminating reads it from inside them.
  currentThread_ = &thread;
  Ref<IThreadManager> tasks;
  try {
    tasks = GetFramework()->GetThreadManager();
    // Refused while the program closes: the run fails like any step.
    if (tasks) tasks->AddTask(&thread, TaskDescription());
    if (!thread.Terminated()) BuildRequest();
    if (!thread.Terminated()) Send();
    if (!thread.Terminated()) {
      HandleResponse();
      succeeded_ = true;
      elapsedMs_ = MillisecondsSince(start);
    }
  } catch (const std::exception& e) {
    statusText_ = ExceptionMessage(e);
    exceptionText_ = E_Factory()->ExceptionToText(e);
  } catch (...) {
    statusText_ = "Unknown exception";
    exceptionText_ = "MESSAGE=Unknown exception";
  }
  // Reached after a failed step too. Its own try keeps an error of EndTask from skipping Notify.
  try {
    if (tasks) tasks->EndTask(&thread, succeeded_, StatusText());
  } catch (const std::exception& e) {
    LogExceptionToFramework(e, "THL7Executer.ExecuteInThread");
  }
  // The thread pointer is cleared after Notify, so Terminating still answers for this run until
  // then. As a member is written that late, whoever calls Execute must hold a reference until it
  // returns.
  Notify();
  currentThread_ = nullptr;
}

void THL7Executer::RunOnComplete() {
  if (!onComplete_) return;
  // The lambda holds a bare this, so the object must live until the handler has run.
  RunOnMainThread([this] { onComplete_(this); });
}

void THL7Executer::Notify() {
  if (!notifyOnComplete_) return;
  // A window takes precedence: with one set, onComplete_ is not called. The message carries a Ref,
  // which keeps the executer alive while it waits in the queue.
  if (windowHandle_ != kNoWindow) {
    // Posted, not sent: the post counts whether or not a receiver takes it.
    PostMessage(windowHandle_, kHL7ExecuterComplete, Ref<IInterface>(static_cast<IHL7Executer*>(this)),
                messageParam_);
    return;
  }
  // The outcome is already settled here, so a failing handler is only logged. An exception let out
  // would skip the reset of currentThread_ in Execute.
  try {
    RunOnComplete();
  } catch (const std::exception& e) {
    LogExceptionToFramework(e, "THL7Executer.OnComplete");
  } catch (...) {
    LogToFramework(2, "THL7Executer.OnComplete", "Unknown exception");
  }
}

// The job is handed a reference, and its end is reported through Notify. When the pool refuses it,
// Execute does not run, so the completion handler is called from here with succeeded_ false, and
// its exceptions are not caught.
void THL7Executer::RunInPool() {
  if (ThreadPoolAddJob(Ref<IMclThreadHandler>(this))) return;
  LogToFramework(2, "Failed pooled thread method", ClassName());
  succeeded_ = false;
  RunOnComplete();
}

// ---- THL7Producer ------------------------------------------------------

THL7Producer::THL7Producer(int32_t messageParam, uint8_t connectionMode)
    : Implements(messageParam, connectionMode), combo_(nullptr) {}

// The body runs before the members are destroyed, so combo_ and its decoder still exist here.
THL7Producer::~THL7Producer() { combo_.GetHL7Decoder()->Clear(); }

// Send reads the request text and not the combo, hence the copy. For an admin call BuildMessage
// has to set that text itself.
void THL7Producer::BuildRequest() {
  BuildMessage();
  if (!GetAdminCall()) SetRequestText(combo_.GetMessageText());
}

void THL7Producer::ClearMessage() { combo_.Clear(); }

// Walks the segments of each message in the reply and raises on the first ERR, or on the first MSA
// whose code is not AA. A reply with neither segment passes.
void THL7Producer::CheckResponse() {
  THL7MsgTranslator& translator = *combo_.GetHL7Decoder();
  TIndividualMode individual(translator, true);
  const int32_t messages = translator.GetMessageCount();
  for (int32_t m = 0; m < messages; ++m) {
    translator.SetCurrentMessage(m);
    const int32_t segments = translator.GetSegmentCount();
    for (int32_t j = 0; j < segments; ++j) {
      const std::string id = translator.GetSegmentName(j);
      if (SameText(id, "ERR")) {
        Ref<IHL7ErrorCodes> err = Supports<IHL7ErrorCodes>(translator.GetSegment(j));
        E_Factory()->RaiseResponseError(this, err.get());
      }
      if (!SameText(id, "MSA")) continue;
      IHL7Message* message = translator.GetMessageIntf().get();
      // j counts within the current message, while ReadHL7Value works on the underlying message
      // and needs the position there.
      const int32_t at = translator.MessageIndex(j);
      // Compared exactly, so AE, AR and an empty code all count as a refusal.
      if (ReadHL7Value(message, at, 1, 0, 0) == "AA") continue;
      // An ERR right behind the MSA is preferred as the source of the error; field 6 of the MSA
      // serves only without one. The bound keeps an MSA at the end from looking past the last
      // segment.
      if (j + 1 < segments && translator.GetSegmentName(j + 1) == "ERR") {
        Ref<IHL7ErrorCodes> err = Supports<IHL7ErrorCodes>(translator.GetSegment(j + 1));
        E_Factory()->RaiseResponseError(this, err.get());
      }
      E_Factory()->RaiseError<EHL7FailedMethod>(this, ReadHL7Value(message, at, 6, 2, 0));
    }
  }
}

// ---- TSPRBase ----------------------------------------------------------

TSPRBase::TSPRBase(int32_t messageParam, uint8_t connectionMode) : THL7Producer(messageParam, connectionMode) {
  // With an admin call BuildRequest would not copy the combo's message into the request text.
  SetAdminCall(false);
  GetHL7Message()->SetWrapFormattedText(false);
}

void TSPRBase::ClearMessage() {
  THL7Producer::ClearMessage();
  resultCount_ = 0;
  // -1 stands for no result rows known, so the position of an earlier reply does not outlive its
  // message.
  firstRDTIndex_ = -1;
}

void TSPRBase::HandleResponse() {
  // Empties the message but leaves the row position and count to CheckResponse. On termination the
  // method returns with the message empty and the reply not loaded.
  THL7Producer::ClearMessage();
  if (Terminating()) return;
  Combo().SetMessageText(GetReplyText());
  CheckResponse();
}

void TSPRBase::CheckResponse() { CheckStoredProcedureReply(*GetHL7Decoder(), this, firstRDTIndex_, resultCount_); }

void TSPRBase::StartCall(const std::string& event, const std::string& queryTag, const std::string& procedure) {
  ClearMessage();
  GetHL7Decoder()->SetIndividualMessages(false);
  Combo().AddMSH();
  IHL7Message* message = GetHL7Message()->Message().get();
  // Stored MSH field numbers are one below the HL7 ones, so 8 is MSH-9 and 6 is MSH-7. The SPR
  // below is numbered as in HL7.
  hl7write::WriteValue(message, 0, 8, 1, 1, "SPQ");  // MSH-9
  hl7write::WriteValue(message, 0, 8, 1, 2, event);
  hl7write::WriteValue(message, 0, 6, 1, 0, NowToHL7DateTime(5, true));  // MSH-7, to the second with the zone
  Ref<ISPR> spr = Supports<ISPR>(Combo().AddSegment("SPR"));
  if (!spr) throw EIntfCastError("The SPR segment class does not answer ISPR");
  spr->SetQuery_Tag(queryTag);
  hl7write::WriteValue(message, kSPRSegment, 3, 1, 1, procedure);  // SPR-3 identifier
}

Ref<IMSH> TSPRBase::GetMSH() {
  Ref<IMSH> msh = Supports<IMSH>(GetHL7Decoder()->GetSegment(0));
  if (!msh) throw EIntfCastError("Segment 0 is not an MSH segment");
  return msh;
}

// index counts from 0: with the first RDT at segment 3, row 1 is segment 4. It is not compared
// with the row count; a segment of another kind at that place ends in the exception.
Ref<IRDT> TSPRBase::GetResultRow(int32_t index) {
  Ref<IRDT> row = Supports<IRDT>(GetHL7Decoder()->GetSegment(firstRDTIndex_ + index));
  if (!row) throw EIntfCastError("Segment " + std::to_string(firstRDTIndex_ + index) + " is not an RDT segment");
  return row;
}

// ---- TGetSecurityToken -------------------------------------------------

TGetSecurityToken::TGetSecurityToken(int32_t messageParam, uint8_t connectionMode)
    : TSPRBase(messageParam, connectionMode), serverHD_(new TDefaultHD) {}

void TGetSecurityToken::BuildMessage() { StartCall("", "LOGIN", "Security_Token"); }

void TGetSecurityToken::HandleResponse() {
  TSPRBase::HandleResponse();
  // The base returns early on termination without loading the reply, so there may be no row to
  // read.
  if (Terminating()) return;
  securityToken_ = GetResultRow(0)->GetColumn(0);
  // The token is column 0 of the first row. The server and authority names are taken only from a
  // reply of exactly two rows.
  if (ResultCount() != 2) return;
  AssignHD(GetMSH()->GetSending_Application().get(), serverHD_.get());
  Ref<IRDT> row = GetResultRow(1);
  // New designators for the registrar to swap in: other threads read the
  // ones it holds while they build messages.
  auto named = [&row](int32_t first) {
    if (row->GetColumn(first).empty()) return Ref<IHL7HD>();
    return Ref<IHL7HD>(new TDefaultHD(row->GetColumn(first), row->GetColumn(first + 1), row->GetColumn(first + 2)));
  };
  // Columns 0 to 2 make the site and 3 to 5 the vendor. An empty first column gives a null
  // designator, and with both null the registrar is left alone.
  Ref<IHL7HD> site = named(0), vendor = named(3);
  if (site || vendor) GetHL7Registrar()->ReplaceSiteAuthorities(site.get(), vendor.get());
}

// ---- TGraphDataRetrieve ------------------------------------------------

namespace {
// Raw segment indexes of the batch: FHS, BHS, MSH, QRD, QRF, BTS, FTS.
constexpr int32_t kGraphMSH = 2;
constexpr int32_t kGraphQRD = 3;
constexpr int32_t kGraphQRF = 4;
}  // namespace

// Lays out the whole batch and fills in what is known at construction; BuildMessage adds the codes
// and the dates later. patient may be null, which leaves the name, id and birth date unwritten.
TGraphDataRetrieve::TGraphDataRetrieve(int32_t messageParam, IPID* patient, IHL7CEList* codes, int32_t,
                                       const std::string& startDate, const std::string& endDate)
    : THL7Producer(messageParam, 0), startDate_(startDate), endDate_(endDate), codes_(codes) {
  SetTaskDescription("Retrieve Graph Data");
  SetStatusText("Graph Data Retrieved");
  THL7ComboBase& combo = Combo();
  combo.GetHL7Decoder()->SetIndividualMessages(false);
  combo.AddSegment("FHS");
  combo.AddSegment("BHS");
  combo.AddMSH();
  combo.AddSegment("QRD");
  combo.AddSegment("QRF");
  combo.AddSegment("BTS");
  combo.AddSegment("FTS");
  IHL7Message* message = GetHL7Message()->Message().get();
  // The writes address segments by fixed index, so a segment that was not added would send values
  // into the wrong one. Seven segments with the QRF at 4 are required before anything is written.
  if (message->GetSegmentCount() != 7 || message->GetSegmentName(kGraphQRF) != "QRF")
    throw EIntfCastError("The graph query could not build its batch");
  hl7write::WriteValue(message, kGraphMSH, 8, 1, 1, "QRY");
  hl7write::WriteValue(message, kGraphMSH, 8, 1, 2, "R02");
  hl7write::WriteValue(message, kGraphQRD, 10, 1, 1, "ALL");
  // The query time is the moment of construction, not of sending.
  hl7write::WriteValue(message, kGraphQRD, 1, 1, 0, NowToHL7DateTime(5, true));
  if (patient) {
    // A patient may have no name; of several, only the first goes into the query.
    if (patient->GetPatient_Name_Count() > 0) {
      Ref<IHL7XPN> name = patient->GetPatient_Name(0);
      hl7write::WriteValue(message, kGraphQRD, 8, 1, 2, name->GetFamilyName());
      hl7write::WriteValue(message, kGraphQRD, 8, 1, 3, name->GetGivenName());
    }
    hl7write::WriteValue(message, kGraphQRD, 8, 1, 1, patient->GetExternal_ID()->GetIDNumber());
    hl7write::WriteValue(message, kGraphQRF, 4, 1, 0, patient->GetDate_Of_Birth());
  }
  hl7write::WriteValue(message, kGraphQRF, 5, 1, 0, "EBOLA");
  combo.GetHL7Decoder()->SetIndividualMessages(true);
}

void TGraphDataRetrieve::BuildMessage() {
  IHL7Message* message = GetHL7Message()->Message().get();
  hl7write::WriteValue(message, kGraphQRD, 11, 11, 0, "BYOBXID");
  // A null list counts as empty, and the query goes out without codes.
  const int32_t count = codes_ ? codes_->GetCount() : 0;
  for (int32_t i = 0; i < count; ++i) {
    Ref<IHL7CE> code = codes_->GetItem(i);
    const std::string parts[] = {code->GetIdentifier(),         code->GetText(),
                                 code->GetNameOfCodingSystem(), code->GetAlternateIdentifier(),
                                 code->GetAlternateText(),      code->GetNameOfAlternateCodingSystem()};
    // Each code is one repetition of QRD-9, counted from 1, with its six parts as components 1 to
    // 6: the text of the second code goes to repetition 2, component 2. Empty parts are not
    // written.
    for (int32_t c = 0; c < 6; ++c)
      if (!parts[c].empty()) hl7write::WriteValue(message, kGraphQRD, 9, i + 1, c + 1, parts[c]);
  }
  hl7write::WriteValue(message, kGraphQRD, 12, 1, 0, "R");
  hl7write::WriteValue(message, kGraphQRF, 2, 1, 0, startDate_);
  hl7write::WriteValue(message, kGraphQRF, 3, 1, 0, endDate_);
}
