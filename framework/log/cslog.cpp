/*
 * Carries log calls from the calling threads to a file written by one background thread. A call on
 * TebCSLog fills a TCodesiteObject, stamped on the spot, and appends it to the queue;
 * TLoggingThread pops it and lets it replay itself through a TebCSFileDirect. The two sides share
 * the queue, the stop event and a TLogWriterState, through which the writer reports its end and
 * its losses. To stop, the thread is marked terminated first and the event set second, after which
 * it drains the queue for a limited time. A process-wide list of live services lets one call stop
 * them together, also at exit.
 */
#include "framework/log/cslog.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "platform/crashreport.h"
#include "platform/process.h"
#include "platform/streams.h"

namespace {

// Framework exceptions name themselves. For others typeid gives the thrown type and not
// std::exception, because the reference is to a polymorphic class.
std::string ExceptionClassName(const std::exception& e) {
  if (const auto* ex = dynamic_cast<const Exception*>(&e)) return ex->ClassName();
  return TypeNameOf(typeid(e));
}

// The calling thread's id without a system call per record. A forked
// child's thread has a new id: the generation tells its copy is stale.
std::atomic<uint32_t> gForkGeneration{0};

uint32_t CallingThreadId() {
  // The static makes the registration happen once, on the first call in the process. Only the
  // child handler is given, so the parent's cached ids stay valid.
  static const int atFork = pthread_atfork(nullptr, nullptr, [] { gForkGeneration.fetch_add(1); });
  (void)atFork;
  // Starts at a value that differs from the counter's initial 0, so a thread's first call fetches
  // its id. After a fork the child's counter goes from 0 to 1, the copied 0 no longer matches and
  // the id is fetched again.
  thread_local uint32_t tGeneration = UINT32_MAX;
  thread_local uint32_t tId = 0;
  const uint32_t generation = gForkGeneration.load(std::memory_order_relaxed);
  if (tGeneration != generation) {
    tId = GetCurrentThreadId();
    tGeneration = generation;
  }
  return tId;
}

std::mutex gNameSourceLock;
TLogNameSource gNameSource;

// Until the configuration installs its source: the identity's namespace id
// as the configuration would read it, empty when it was never set.
std::string StoredNamespaceId(IebStorage* global) {
  if (!global || !global->ValueExists("MASTER IDENTIFIERS", "AF_NAMESPACEID")) return "";
  return global->ReadString("MASTER IDENTIFIERS", "AF_NAMESPACEID", "Error");
}

// An installed source wins over the stored id. It is copied under the lock and called after the
// lock is released, so a source that is slow, or that calls SetLogNameSource itself, does not
// block on it.
std::string LogName(IebStorage* global) {
  TLogNameSource source;
  {
    std::lock_guard<std::mutex> g(gNameSourceLock);
    source = gNameSource;
  }
  return SafeFileName(source ? source() : StoredNamespaceId(global));
}

// BeginX/EndX of the store around fn, EndX also when fn raises.
template <class Fn>
void Bracketed(IebStore& store, bool write, Fn fn) {
  // Begin stays outside the try: when it raises, no End must follow.
  write ? store.BeginWrite() : store.BeginRead();
  try {
    fn();
  } catch (...) {
    write ? store.EndWrite() : store.EndRead();
    throw;
  }
  write ? store.EndWrite() : store.EndRead();
}

// The log services alive in this process, for the stop at its end.
class TLiveServices {
 public:
  void Add(TebCSLog* service) {
    std::lock_guard<std::mutex> g(lock_);
    // Once per process, on the first service: a program that leaves through
    // exit() without stopping the framework still gets its records written.
    static const int atExit = std::atexit(StopLogServices);
    (void)atExit;
    live_.push_back(service);
  }
  void Remove(TebCSLog* service) {
    std::lock_guard<std::mutex> g(lock_);
    live_.erase(std::remove(live_.begin(), live_.end(), service), live_.end());
  }
  // Held throughout: a service being destroyed waits here, so none goes
  // while its writer is stopped.
  void StopAll() {
    std::lock_guard<std::mutex> g(lock_);
    // StopWriter runs with lock_ held, and the mutex is not recursive, so nothing it calls may
    // come back to Add or Remove.
    for (TebCSLog* service : live_) service->StopWriter();
  }

 private:
  std::mutex lock_;
  std::vector<TebCSLog*> live_;
};

// Never destroyed: the exit-time stop runs after static destructors began.
TLiveServices& LiveServices() {
  static TLiveServices* const services = new TLiveServices;
  return *services;
}

}  // namespace

// Reaches only services built afterwards: the constructor asks for the name once and keeps the
// result in fileName_.
void SetLogNameSource(TLogNameSource source) {
  std::lock_guard<std::mutex> g(gNameSourceLock);
  gNameSource = std::move(source);
}

int32_t LogLevelRecordType(int32_t level) {
  if (level == 0) return 0;
  if (level >= 1 && level <= 6) return 23 + level;
  return 30;
}

// ---- TCodesiteObject ---------------------------------------------------------

void TCodesiteObject::Stamp(uint8_t kind, int32_t recordType) {
  // Runs on the thread that logs. The writer thread handles the record later, when its own id and
  // clock would no longer describe the call.
  kind_ = kind;
  recordType_ = recordType;
  threadId_ = CallingThreadId();
  stamp_ = CslTimeStampNow();
}

void TCodesiteObject::SetEnterMethod(const TObject* sender, const std::string& methodName) {
  Stamp(kEnter, 0);
  caption_ = sender ? sender->ClassName() : "Nil";
  text_ = methodName;
}

void TCodesiteObject::SetExitMethod(const TObject* sender, const std::string& methodName) {
  Stamp(kExit, 0);
  caption_ = sender ? sender->ClassName() : "Nil";
  text_ = methodName;
}

// Copies the class name and what() now, because the exception may be gone when the writer reaches
// the record. A null e leaves text_ empty, so WriteTo passes on "Nil Exception:".
void TCodesiteObject::SetException(const std::exception* e, const std::string& location) {
  Stamp(kException, 0);
  if (e) {
    caption_ = location;
    text_ = ExceptionClassName(*e) + ":" + e->what();
  } else {
    caption_ = "Nil Exception";
  }
}

void TCodesiteObject::SetInteger(int32_t recordType, const std::string& caption, int32_t value) {
  Stamp(kInteger, recordType);
  caption_ = caption;
  value_ = value;
}

// Captures no figures: they are read when WriteTo runs, so they show memory at the time of writing
// and not of the call.
void TCodesiteObject::SetMemoryStatus(int32_t recordType) { Stamp(kMemory, recordType); }

void TCodesiteObject::SetMessage(int32_t recordType, const std::string& text) {
  Stamp(kMessage, recordType);
  caption_ = text;
}

void TCodesiteObject::SetCaptionText(int32_t recordType, const std::string& caption, const std::string& text) {
  Stamp(kCaptionText, recordType);
  caption_ = caption;
  text_ = text;
}

void TCodesiteObject::SetStrings(int32_t recordType, const std::string& caption, const TStringList& strings) {
  Stamp(kStrings, recordType);
  caption_ = caption;
  // Flattens the list into one text here, so later changes to the caller's list do not reach the
  // record.
  text_ = strings.Text();
}

void TCodesiteObject::SetXml(int32_t recordType, const std::string& caption, const std::string& xml) {
  Stamp(kXml, recordType);
  caption_ = caption;
  text_ = xml;
}

void TCodesiteObject::WriteTo(TebLogSite& writer) {
  // Thread id and time go in before the send, because the writer puts its current values into the
  // header of the record it builds.
  writer.SetThreadId(threadId_);
  writer.SetTimeStamp(stamp_);
  switch (kind_) {
    case kEnter:
      writer.EnterMethod(caption_ + ":" + text_);
      break;
    case kExit:
      writer.ExitMethod(caption_ + ":" + text_);
      break;
    case kException:
      writer.SendString(kCslError, "Exception", caption_ + ":" + text_);
      break;
    case kInteger:
      writer.SendInteger(recordType_, caption_, value_);
      break;
    case kMemory:
      writer.SendMemoryStatus();
      break;
    case kCaptionText:
    case kStrings:
      writer.SendString(recordType_, caption_, text_);
      break;
    case kMessage:
      writer.SendMsg(recordType_, caption_);
      break;
    case kXml:
      // recordType_ plays no part here: SendXml files the record as kCslXml whatever the level
      // was.
      writer.SendXml(caption_, text_);
      break;
    default:
      // Reached by a record that no setter has filled: kind_ is still 0 and the log shows "Unknown
      // Log Message = 0".
      writer.SendInteger(kCslError, "Unknown Log Message", kind_);
  }
}

// ---- TLoggingThread ----------------------------------------------------------

TLoggingThread::TLoggingThread(Ref<IInterfacedQueue> queue, TMclEvent& stop, const std::string& fileName,
                               int32_t maxSizeKb, int32_t maxParts, std::shared_ptr<TLogWriterState> state)
    : queue_(std::move(queue)), stop_(stop), state_(std::move(state)) {
  std::error_code ec;
  // The folders have to exist before SetPath, which rejects a path whose folder is absent.
  std::filesystem::create_directories(ExtractFilePath(fileName), ec);  // a failure shows as dropped records
  writer_ = std::make_unique<TebCSFileDirect>(nullptr);
  writer_->SetPath(fileName);
  writer_->SetMaxSize(maxSizeKb);
  writer_->SetSilentErrors(true);
  writer_->SetMaxParts(maxParts);
  // One writer owns the files: records go out in blocks, flushed whenever the queue runs dry.
  writer_->SetKeepOpen(true);
  // The separator is a record too, and it does not pass through WriteTo, so its thread id and time
  // are set by hand.
  writer_->SetThreadId(GetCurrentThreadId());
  writer_->SetTimeStamp(CslTimeStampNow());
  try {
    writer_->AddSeparator();
    // With the file kept open AddSeparator only buffers; flushing here brings a write error into
    // this try.
    writer_->Flush();
  } catch (const ECSFileDirect&) {
    // A full disk costs the separator, not the log.
  }
  // Published before Start, since from then on the writer thread is the one that uses writer_.
  state_->Dropped.store(writer_->LostRecords());
  Start();
}

TLoggingThread::~TLoggingThread() {
  // Terminate comes before the event, so that the loop finds the flag set when it wakes. WaitFor
  // has to finish before the members go, because Execute still uses the queue and the writer.
  Terminate();
  stop_.SetEvent();
  WaitFor();
}

void TLoggingThread::WriteItem(const Ref<IInterface>& item) {
  Ref<IebLogRecord> record = Supports<IebLogRecord>(item);
  if (!record) return;
  if (BeforeWrite) BeforeWrite(*this);
  try {
    // Only file errors are swallowed here; anything else travels up to Execute and ends the
    // writer.
    record->WriteTo(*writer_);
  } catch (const ECSFileDirect&) {
    // That record is lost; the next one tries the file again.
  }
  state_->Dropped.store(writer_->LostRecords());
}

void TLoggingThread::Execute() {
  try {
    Ref<IInterface> item;
    while (!Terminated()) {
      // Buffered records are written before the thread waits, otherwise they could sit in memory
      // for as long as nothing new is logged.
      if (queue_->IsEmpty()) {
        try {
          writer_->Flush();
        } catch (const ECSFileDirect&) {
        }
        state_->Dropped.store(writer_->LostRecords());
      }
      // Waits without a time limit; the stop event is what wakes an idle writer and makes Pop
      // return false.
      if (!queue_->Pop(item, -1, &stop_)) break;
      WriteItem(item);
      // Lets go of the record now instead of holding it through the next wait.
      item = nullptr;
    }
    // Stopping: what is queued still goes out, for a bounded time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDrainMilliseconds);
    // A zero timeout ends the drain as soon as the queue is empty. The deadline is tested between
    // records, so one slow write can run past it.
    while (std::chrono::steady_clock::now() < deadline && queue_->Pop(item, 0, nullptr)) {
      WriteItem(item);
      item = nullptr;
    }
    writer_->Close();
  } catch (...) {
    // The writer ends without raising; its service drops later records.
  }
  // Read again because Close may have lost the last block. Ended is stored after it, so whoever
  // sees Ended also sees the final count.
  state_->Dropped.store(writer_->LostRecords());
  state_->Ended.store(true);
}

// ---- TebCSLog ----------------------------------------------------------------

TebCSLog::TebCSLog() {
  Ref<IFramework> framework = GetFramework();
  Ref<IebStore> store = framework->GetStore();
  std::string name;
  if (store) {
    // Raises a stored level below 2 to 2 before the level is read: 0 becomes 2, 4 stays, and an
    // absent value reads as 2 and is not written.
    Bracketed(*store, true, [&] {
      Ref<IebGlobalStorage> global = store->GetGlobalStorage();
      if (global && global->ReadInteger("GENERAL", "LOGLEVEL", 2) < 2) global->WriteInteger("GENERAL", "LOGLEVEL", 2);
    });
    Bracketed(*store, false, [&] {
      Ref<IebGlobalStorage> global = store->GetGlobalStorage();
      name = LogName(global.get());
      if (global) {
        logLevel_.store(global->ReadInteger("GENERAL", "LOGLEVEL", 2));
        maxSize_ = global->ReadInteger("GENERAL", "LOGMAXSIZE", 4000);
        maxParts_ = global->ReadInteger("GENERAL", "LOGMAXPARTS", 3);
      }
    });
  } else {
    name = LogName(nullptr);
  }
  fileName_ = IncludeTrailingPathDelimiter(framework->GetMainDir()) + "LOG/" + name + ".csl";
  // Queue and event come before the thread, which starts using both inside its own constructor.
  queue_ = NewStructureFactory()->NewInterfacedQueue();
  stopEvent_ = std::make_unique<TMclEvent>(false, false, "");
  writer_ = std::make_unique<TLoggingThread>(queue_, *stopEvent_, fileName_, maxSize_, maxParts_, state_);
  ownerProcess_ = static_cast<int32_t>(::getpid());
  // Registered last, so that StopAll does not meet a half-built service.
  LiveServices().Add(this);
}

TebCSLog::~TebCSLog() {
  // Leaving the list first waits for a StopAll in progress and keeps later ones away. The writer
  // is then stopped before the event it refers to is destroyed.
  LiveServices().Remove(this);
  StopWriter();
  stopEvent_.reset();
  // Records remain here when the drain ran out of time.
  if (queue_) queue_->Clear();
}

void TebCSLog::StopWriter() {
  if (!writer_) return;
  if (ownerProcess_ != static_cast<int32_t>(::getpid())) {
    // A forked child's copy: its writer thread stayed in the parent.
    (void)writer_.release();
    return;
  }
  writer_->Terminate();
  stopEvent_->SetEvent();
  writer_.reset();
}

void StopLogServices() { LiveServices().StopAll(); }

void TebCSLog::Queue(TCodesiteObject* record) {
  // The Ref takes charge of the new record, so the early return below releases it. Records refused
  // there are not counted in DroppedRecords.
  Ref<IebLogRecord> held(record);
  // A writer that has ended would only let records pile up.
  if (state_->Ended.load()) return;
  queue_->Append(held.get());
}

void TebCSLog::LogInteger(int32_t level, const std::string& caption, int32_t value) {
  if (!Admits(level)) return;
  auto* record = new TCodesiteObject;
  record->SetInteger(LogLevelRecordType(level), caption, value);
  Queue(record);
}

void TebCSLog::LogMemoryStatus(int32_t level) {
  if (!Admits(level)) return;
  auto* record = new TCodesiteObject;
  record->SetMemoryStatus(level);
  Queue(record);
}

void TebCSLog::Log(int32_t level, const std::string& caption, const std::string& text) {
  if (!Admits(level)) return;
  auto* record = new TCodesiteObject;
  record->SetCaptionText(LogLevelRecordType(level), caption, text);
  Queue(record);
}

void TebCSLog::EnterMethod(const TObject* sender, const std::string& methodName) {
  // Method tracing needs log level 4 or higher; below that no record is even allocated.
  if (GetLogLevel() <= 3) return;
  auto* record = new TCodesiteObject;
  record->SetEnterMethod(sender, methodName);
  Queue(record);
}

void TebCSLog::ExitMethod(const TObject* sender, const std::string& methodName) {
  if (GetLogLevel() <= 3) return;
  auto* record = new TCodesiteObject;
  record->SetExitMethod(sender, methodName);
  Queue(record);
}

void TebCSLog::LogException(const std::exception* e, const std::string& location) {
  try {
    if (e) {
      auto* record = new TCodesiteObject;
      // Queued without a level check. The stack trace that follows does have one, so at log level
      // 1 the exception is logged without its trace.
      record->SetException(e, location);
      Queue(record);
      SendStackTrace(2, "Stack Trace = '" + location + ":" + ExceptionClassName(*e) + "'");
    } else {
      SendStackTrace(2, "nil Exception sent, location = " + location);
    }
  } catch (...) {
    // Handlers call this freely: reporting an error must not raise another.
  }
}

void TebCSLog::LogStrings(int32_t level, const std::string& caption, const TStringList& strings) {
  if (!Admits(level)) return;
  auto* record = new TCodesiteObject;
  record->SetStrings(LogLevelRecordType(level), caption, strings);
  Queue(record);
}

std::string TebCSLog::GetFirstPartText() {
  // With a single part the log is the plain file: there is no first part.
  const std::string ext = ExtractFileExt(fileName_);
  // With 3 parts "APP.csl" gives "APP1.csl". Records still queued or pending in the writer are not
  // in that file yet.
  const std::string part = maxParts_ > 1 ? TebCSFileDirect::PartName(fileName_, maxParts_, 1)
                                         : fileName_.substr(0, fileName_.size() - ext.size()) + "1" + ext;
  TFileStream file(part, fmOpenRead | fmShareDenyWrite);
  return StreamToString(file);
}

void TebCSLog::SendStackTrace(int32_t level, const std::string& caption) {
  if (!Admits(level)) return;
  int32_t type = LogLevelRecordType(level);
  std::string stack;
  try {
    // Taken on the calling thread, since the writer's own stack would say nothing about the call.
    stack = CurrentStackText(1);
  } catch (const std::exception& e) {
    // A failed trace still yields a record: the reason takes the place of the stack, and the type
    // becomes that of level 2, which is 25.
    stack = "Error Retrieving Stack trace:\r\n" + ExceptionClassName(e) + "\r\n" + e.what();
    type = LogLevelRecordType(2);
  }
  auto* record = new TCodesiteObject;
  record->SetCaptionText(type, caption, stack);
  Queue(record);
}

void TebCSLog::LogXML(int32_t level, const std::string& caption, const std::string& xml) {
  if (!Admits(level)) return;
  auto* record = new TCodesiteObject;
  record->SetXml(LogLevelRecordType(level), caption, xml);
  Queue(record);
}
