#pragma once
// Background HL7 requests: one request/reply exchange with the messaging
// server ("DEFAULT") as an object that runs at once on the calling thread
// (ExecuteNow) or as a job of the shared thread pool (RunInPool). A pool run
// is a task of the framework's thread manager and ends by posting message
// 7069 (kHL7ExecuterComplete) to WindowHandle, or else by running
// OnComplete on the main thread (platform/mainthread.h) while the worker
// waits.
//
//   Ref<IHL7Executer> token(new TGetSecurityToken(0, 0));
//   if (token->ExecuteNow()) keep(static_cast<TGetSecurityToken&>(*token).SecurityToken());
//
//   job->SetWindowHandle(window);   // or SetOnComplete(...)
//   job->RunInPool();               // returns at once
//
// The posted message holds a counted reference to the executer (its
// Object), so the receiver may use it even when the caller has let go.
// An object serves one run at a time.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/threads/mclsync.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/processing/requests/propbag.h"
#include "hl7/typed/gen/header.h"
#include "hl7/typed/gen/patient.h"
#include "hl7/typed/gen/tabular.h"
#include "hl7/typed/hl7types_gen.h"
#include "platform/classes.h"
#include "platform/mainthread.h"

// The completion message posted to WindowHandle (hexadecimal 1B9D).
constexpr uint32_t kHL7ExecuterComplete = 7069;

struct IHL7Executer : IInterface {
  static constexpr TGUID IID = MakeGUID("{A46FB1BC-A11E-4508-85EE-8C2F6E216165}");
  using Parent = IInterface;
  virtual std::string GetExceptionText() = 0;
  virtual std::string GetReplyText() = 0;
  virtual bool GetSucceeded() = 0;
  virtual bool ExecuteNow() = 0;
  virtual bool GetAdminCall() = 0;
  virtual void SetAdminCall(bool value) = 0;
  virtual std::string GetRequestText() = 0;
  virtual void SetRequestText(const std::string& text) = 0;
  virtual TNotifyEvent GetOnComplete() = 0;
  virtual void SetOnComplete(TNotifyEvent handler) = 0;
  virtual TWindowHandle GetWindowHandle() = 0;
  virtual void SetWindowHandle(TWindowHandle window) = 0;
  virtual void SetMessageParam(int32_t value) = 0;
  virtual int32_t GetMessageParam() = 0;
  virtual void RunInPool() = 0;
  virtual std::string GetUserText() = 0;
  virtual Ref<IPropertyBag> GetPropertyBag() = 0;
  virtual void SetUserText(const std::string& text) = 0;
  virtual void SetPropertyBag(Ref<IPropertyBag> bag) = 0;
};

class THL7MsgTranslator;
class THL7Message;

struct IHL7Producer : IInterface {
  static constexpr TGUID IID = MakeGUID("{80B6005B-8904-44AA-AF96-4517B0024C1A}");
  using Parent = IInterface;
  virtual THL7MsgTranslator* GetHL7Decoder() = 0;
  virtual THL7Message* GetHL7Message() = 0;
  virtual std::string GetReplyText() = 0;
  virtual std::string GetExceptionText() = 0;
  virtual bool GetSucceeded() = 0;
  virtual void RunInPool() = 0;
  virtual bool ExecuteNow() = 0;
  virtual std::string GetUserText() = 0;
  virtual Ref<IPropertyBag> GetPropertyBag() = 0;
  virtual void SetUserText(const std::string& text) = 0;
  virtual void SetPropertyBag(Ref<IPropertyBag> bag) = 0;
};

class THL7Executer : public Implements<TebInterfacedObject, IHL7Executer, IMclThreadHandler> {
 public:
  THL7Executer(int32_t messageParam, uint8_t connectionMode);

  virtual void BuildRequest() {}
  virtual void HandleResponse() {}
  // Build, send and handle on this thread: true, or what a step raised.
  bool ExecuteNow() override;
  // Hands the object to the shared pool; a refused job is logged ("Failed
  // pooled thread method") and runs OnComplete on the main thread.
  void RunInPool() override;
  // The pool run (ExecuteInThread): a task of the thread manager, steps
  // skipped once the thread is told to terminate, every error caught into
  // StatusText and ExceptionText, then the completion notice.
  void Execute(TThread& thread) override;
  std::string GetClassName() override { return ClassName(); }

  std::string GetExceptionText() override { return exceptionText_; }
  std::string GetReplyText() override { return replyText_; }
  bool GetSucceeded() override { return succeeded_; }
  bool GetAdminCall() override { return adminCall_; }
  void SetAdminCall(bool value) override { adminCall_ = value; }
  std::string GetRequestText() override { return requestText_; }
  void SetRequestText(const std::string& text) override { requestText_ = text; }
  TNotifyEvent GetOnComplete() override { return onComplete_; }
  void SetOnComplete(TNotifyEvent handler) override { onComplete_ = std::move(handler); }
  TWindowHandle GetWindowHandle() override { return windowHandle_; }
  void SetWindowHandle(TWindowHandle window) override { windowHandle_ = window; }
  void SetMessageParam(int32_t value) override { messageParam_ = value; }
  int32_t GetMessageParam() override { return messageParam_; }
  std::string GetUserText() override { return userText_; }
  Ref<IPropertyBag> GetPropertyBag() override;
  void SetUserText(const std::string& text) override { userText_ = text; }
  void SetPropertyBag(Ref<IPropertyBag> bag) override { propertyBag_ = std::move(bag); }

  // "Execute HL7 Message" when empty.
  std::string TaskDescription() const;
  void SetTaskDescription(const std::string& text) { taskDescription_ = text; }
  // "Task Succeeded" when empty; a failed pool run's exception message.
  std::string StatusText() const;
  void SetStatusText(const std::string& text) { statusText_ = text; }
  bool NotifyOnComplete() const { return notifyOnComplete_; }
  void SetNotifyOnComplete(bool value) { notifyOnComplete_ = value; }
  int32_t ElapsedMs() const { return elapsedMs_; }
  uint8_t ConnectionMode() const { return connectionMode_; }
  void SetConnectionMode(uint8_t mode) { connectionMode_ = mode; }
  // The pool thread during a pool run, else nullptr.
  TThread* CurrentThread() const { return currentThread_.load(); }

 protected:
  // True while a pool run's thread has been told to stop.
  bool Terminating() const;

 private:
  // Sends RequestText through the "DEFAULT" connection into ReplyText.
  void Send();
  // The window message or OnComplete, as the settings say.
  void Notify();
  void RunOnComplete();

  std::string taskDescription_;
  std::string statusText_;
  TNotifyEvent onComplete_;
  bool adminCall_ = false;
  std::string userText_;
  Ref<IPropertyBag> propertyBag_;
  std::atomic<TThread*> currentThread_{nullptr};
  TWindowHandle windowHandle_ = kNoWindow;
  bool notifyOnComplete_ = true;
  bool succeeded_ = false;
  int32_t messageParam_ = 0;
  std::string replyText_;
  std::string requestText_;
  std::string exceptionText_;
  int32_t elapsedMs_ = 0;
  uint8_t connectionMode_ = 0;
};

// A request built in an HL7 message of its own.
class THL7Producer : public Implements<THL7Executer, IHL7Producer> {
 public:
  THL7Producer(int32_t messageParam, uint8_t connectionMode);
  ~THL7Producer() override;

  // BuildMessage, then (unless AdminCall) RequestText := the message's text.
  void BuildRequest() override;
  virtual void BuildMessage() {}
  // Every message of the message: an ERR raises its response exception;
  // an MSA-1 other than exactly "AA" raises the ERR right after it, else
  // EHL7FailedMethod with MSA-6's text. "CA" fails here.
  virtual void CheckResponse();
  virtual void ClearMessage();

  THL7MsgTranslator* GetHL7Decoder() override { return combo_.GetHL7Decoder(); }
  THL7Message* GetHL7Message() override { return combo_.GetHL7Message(); }
  THL7ComboBase& Combo() { return combo_; }
  std::string GetReplyText() override { return THL7Executer::GetReplyText(); }
  std::string GetExceptionText() override { return THL7Executer::GetExceptionText(); }
  bool GetSucceeded() override { return THL7Executer::GetSucceeded(); }
  void RunInPool() override { THL7Executer::RunInPool(); }
  bool ExecuteNow() override { return THL7Executer::ExecuteNow(); }
  std::string GetUserText() override { return THL7Executer::GetUserText(); }
  Ref<IPropertyBag> GetPropertyBag() override { return THL7Executer::GetPropertyBag(); }
  void SetUserText(const std::string& text) override { THL7Executer::SetUserText(text); }
  void SetPropertyBag(Ref<IPropertyBag> bag) override { THL7Executer::SetPropertyBag(std::move(bag)); }

 private:
  THL7ComboBase combo_;
};

// A stored-procedure call (the request and reply check of THL7SPRProcess)
// run as a background request.
class TSPRBase : public THL7Producer {
 public:
  TSPRBase(int32_t messageParam, uint8_t connectionMode);

  // Empties the message, then the reply (unless the run is terminating)
  // is parsed into it and checked.
  void HandleResponse() override;
  // The stored-procedure reply check: one message, QAK-2 "OK", an ERR
  // raises, RDT rows counted.
  void CheckResponse() override;
  void ClearMessage() override;

  // A new request: MSH (SPQ^event, the time to the second with the zone)
  // and SPR (query tag, procedure name).
  void StartCall(const std::string& event, const std::string& queryTag, const std::string& procedure);
  Ref<IMSH> GetMSH();
  Ref<IRDT> GetResultRow(int32_t index);
  int32_t ResultCount() const { return resultCount_; }
  int32_t FirstRDTIndex() const { return firstRDTIndex_; }

 private:
  int32_t resultCount_ = 0;
  int32_t firstRDTIndex_ = -1;
};

// The server's security token (row 0, column 0 of "LOGIN"."Security_Token").
// A reply of exactly two rows also names the server (its MSH-3, kept as
// ServerHD) and, in row 1, the site's identity (columns 0 to 2) and the
// vendor's (columns 3 to 5), each changed in place in the site registrar
// when its first column is not empty.
class TGetSecurityToken : public TSPRBase {
 public:
  TGetSecurityToken(int32_t messageParam, uint8_t connectionMode);

  void BuildMessage() override;
  void HandleResponse() override;

  std::string SecurityToken() const { return securityToken_; }
  // Empty until a two-row reply.
  Ref<IHL7HD> ServerHD() const { return serverHD_; }

 private:
  std::string securityToken_;
  Ref<IHL7HD> serverHD_;
};

// A batched QRY^R02 for a patient's earlier results of the given
// observation codes between two HL7 dates; the caller reads ReplyText.
class TGraphDataRetrieve : public THL7Producer {
 public:
  // columns is not used by the request.
  TGraphDataRetrieve(int32_t messageParam, IPID* patient, IHL7CEList* codes, int32_t columns,
                     const std::string& startDate, const std::string& endDate);

  void BuildMessage() override;

 private:
  std::string startDate_;
  std::string endDate_;
  Ref<IHL7CEList> codes_;
};
