#pragma once
// TebCSLog, the log service behind IebLog: a call is filtered by level on
// the calling thread, captured there (thread id, local time) as one record
// object and queued; one writer thread (TLoggingThread) writes the records
// in queue order into rotating ".csl" files under "<data dir>LOG/".
//
//   Registrar()->GetService("IebLog", "ANY", false)   // made on first request
//   SetLogNameSource([] { return config->ApplicationNamespaceId(); });
//
// The log's name is the application identity's namespace identifier, made
// safe for a file name. Until the configuration installs its source, it is
// read from MASTER IDENTIFIERS/AF_NAMESPACEID of the global storage.
#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/ieblog.h"
#include "framework/log/logsite.h"
#include "framework/threads/containers.h"
#include "framework/threads/mclsync.h"
#include "platform/thread.h"

struct IebLogRecord : IInterface {
  static constexpr TGUID IID = MakeGUID("{2AADA71D-A791-4637-9473-791143D18FDB}");
  using Parent = IInterface;
  // Writes the record with the caller's thread id and time (writer thread).
  virtual void WriteTo(TebLogSite& writer) = 0;
  // Each setter stores the kind, the calling thread's id and the local time.
  virtual void SetEnterMethod(const TObject* sender, const std::string& methodName) = 0;
  virtual void SetExitMethod(const TObject* sender, const std::string& methodName) = 0;
  virtual void SetException(const std::exception* e, const std::string& location) = 0;
  virtual void SetInteger(int32_t recordType, const std::string& caption, int32_t value) = 0;
  virtual void SetMemoryStatus(int32_t recordType) = 0;
  virtual void SetMessage(int32_t recordType, const std::string& text) = 0;
  virtual void SetCaptionText(int32_t recordType, const std::string& caption, const std::string& text) = 0;
  virtual void SetStrings(int32_t recordType, const std::string& caption, const TStringList& strings) = 0;
  virtual void SetXml(int32_t recordType, const std::string& caption, const std::string& xml) = 0;
};

// Record type of a log level: 0 -> 0, 1..6 -> 24..29, any other -> 30.
int32_t LogLevelRecordType(int32_t level);

// One queued record.
class TCodesiteObject : public Implements<TebInterfacedObject, IebLogRecord> {
 public:
  // Kinds 1-9 as the setters fill them.
  enum : uint8_t { kEnter = 1, kExit, kException, kInteger, kMemory, kCaptionText, kMessage, kStrings, kXml };

  void WriteTo(TebLogSite& writer) override;
  void SetEnterMethod(const TObject* sender, const std::string& methodName) override;
  void SetExitMethod(const TObject* sender, const std::string& methodName) override;
  void SetException(const std::exception* e, const std::string& location) override;
  void SetInteger(int32_t recordType, const std::string& caption, int32_t value) override;
  void SetMemoryStatus(int32_t recordType) override;
  void SetMessage(int32_t recordType, const std::string& text) override;
  void SetCaptionText(int32_t recordType, const std::string& caption, const std::string& text) override;
  void SetStrings(int32_t recordType, const std::string& caption, const TStringList& strings) override;
  void SetXml(int32_t recordType, const std::string& caption, const std::string& xml) override;

  uint8_t Kind() const { return kind_; }
  const std::string& Caption() const { return caption_; }
  const std::string& Text() const { return text_; }
  int32_t RecordType() const { return recordType_; }
  uint32_t ThreadId() const { return threadId_; }
  TCslTimeStamp TimeStamp() const { return stamp_; }

 private:
  void Stamp(uint8_t kind, int32_t recordType);

  uint8_t kind_ = 0;
  std::string caption_;
  std::string text_;
  int32_t value_ = 0;
  uint32_t threadId_ = 0;
  int32_t recordType_ = 0;
  TCslTimeStamp stamp_;
};

// What the writer thread shares with its service.
struct TLogWriterState {
  // Set once the writer loop has ended for good (also through an error).
  std::atomic<bool> Ended{false};
  // Records lost to failed writes (a full disk).
  std::atomic<size_t> Dropped{0};
};

// The one writer of a log's files.
class TLoggingThread : public TThread {
 public:
  // How long a stopping writer still writes queued records.
  static constexpr int32_t kDrainMilliseconds = 1500;
  // Called on the writer thread before each queued record is written (the
  // tests hold the writer with it, to fill the queue or slow the drain);
  // empty in the program. Set only while no writer runs.
  static inline std::function<void(const TLoggingThread&)> BeforeWrite;

  // Makes the folders of fileName and the writer, writes the separator on
  // the constructing thread and starts. stop is its service's own event and
  // outlives the thread.
  TLoggingThread(Ref<IInterfacedQueue> queue, TMclEvent& stop, const std::string& fileName, int32_t maxSizeKb,
                 int32_t maxParts, std::shared_ptr<TLogWriterState> state);
  ~TLoggingThread() override;

 protected:
  void Execute() override;

 private:
  // Writes one queued item; a failed write drops only that record.
  void WriteItem(const Ref<IInterface>& item);

  Ref<IInterfacedQueue> queue_;
  TMclEvent& stop_;
  std::unique_ptr<TebCSFileDirect> writer_;
  std::shared_ptr<TLogWriterState> state_;
};

// The source of the log's name (the application's namespace identifier);
// nullptr restores the global-storage fallback.
using TLogNameSource = std::function<std::string()>;
void SetLogNameSource(TLogNameSource source);

// Stops every log service of this process: each writer writes what is
// queued (for at most TLoggingThread::kDrainMilliseconds) and ends; records
// logged later are dropped. The shutdown routine of "ebLogSiteInit" runs it,
// and so does the process's exit, for a program that leaves without
// stopping the framework.
void StopLogServices();

class TebCSLog : public Implements<TebInterfacedObject, IebLog> {
 public:
  // Reads its settings through the framework (GetStore, GetMainDir).
  TebCSLog();
  // Drains queued records for at most TLoggingThread::kDrainMilliseconds.
  ~TebCSLog() override;

  // Drains and ends the writer; once, later calls do nothing.
  void StopWriter();

  int32_t GetLogLevel() override { return logLevel_.load(std::memory_order_relaxed); }
  void SetLogLevel(int32_t level) override { logLevel_.store(level, std::memory_order_relaxed); }
  void LogInteger(int32_t level, const std::string& caption, int32_t value) override;
  void LogMemoryStatus(int32_t level) override;
  void Log(int32_t level, const std::string& caption, const std::string& text) override;
  void EnterMethod(const TObject* sender, const std::string& methodName) override;
  void ExitMethod(const TObject* sender, const std::string& methodName) override;
  void LogException(const std::exception* e, const std::string& location) override;
  std::string GetLogFileName() override { return fileName_; }
  void Reserved() override {}
  void LogStrings(int32_t level, const std::string& caption, const TStringList& strings) override;
  std::string GetFirstPartText() override;
  void SendStackTrace(int32_t level, const std::string& caption) override;
  void LogXML(int32_t level, const std::string& caption, const std::string& xml) override;

  // Records lost to failed writes so far.
  size_t DroppedRecords() const { return state_->Dropped.load(); }

 private:
  bool Admits(int32_t level) const { return level <= logLevel_.load(std::memory_order_relaxed); }
  // Queues the record unless the writer has ended.
  void Queue(TCodesiteObject* record);

  std::atomic<int32_t> logLevel_{2};
  std::string fileName_;
  int32_t maxSize_ = 4000;
  int32_t maxParts_ = 3;
  Ref<IInterfacedQueue> queue_;
  // This service's own, unnamed: a named one would be shared by every
  // service a thread makes for the same log, and one's end would stop all.
  std::unique_ptr<TMclEvent> stopEvent_;
  std::shared_ptr<TLogWriterState> state_ = std::make_shared<TLogWriterState>();
  std::unique_ptr<TLoggingThread> writer_;
  // The process that started the writer: a forked child has no such thread.
  int32_t ownerProcess_ = 0;
};
