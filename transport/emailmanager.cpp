#include "transport/emailmanager.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "config/frameworkconfig.h"
#include "framework/app/ebthread.h"
#include "framework/core/checksums.h"
#include "framework/core/creationlock.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "platform/process.h"
#include "platform/streams.h"
#include "platform/syncobjs.h"
#include "transport/smtpclient.h"

namespace {

constexpr char kMailExtension[] = ".HL7";
constexpr int32_t kDefaultIntervalMs = 60000;
constexpr int32_t kDefaultTimeoutMs = 30000;
constexpr int32_t kShortestWaitMs = 100;
// A queued file is at most a few megabytes (the attachment limit in
// Base64); anything much larger was not written by this manager.
constexpr size_t kMaxMailFile = 64 << 20;

std::string AddressList(const std::vector<std::string>& addresses) {
  std::string list;
  for (const std::string& address : addresses) list += (list.empty() ? "" : ", ") + address;
  return list;
}

int32_t SettingMs(const std::string& key, int32_t fallback) {
  const int32_t value = GetFramework()->GetGlobalStorage()->ReadInteger("EMAIL", key, fallback);
  return std::max(value, kShortestWaitMs);
}

}  // namespace

// ---- The e-mail thread -------------------------------------------------

class TEMailThread : public TebThread {
 public:
  explicit TEMailThread(TEMailManager& manager) : manager_(manager) { TaskDescription = "E-mail sender"; }
  ~TEMailThread() override { Stop(); }

  void Wake() { wake_.SetEvent(); }
  void Stop() {
    Terminate();
    wake_.SetEvent();
    if (ThreadID() != 0) WaitFor();
  }

 protected:
  void DoExecute() override {
    const auto stopped = [this] { return Terminated(); };
    while (!Terminated()) {
      // Reset first: a mail queued during the round starts another at once.
      wake_.ResetEvent();
      int32_t interval = kDefaultIntervalMs;
      try {
        interval = SettingMs("SENDINTERVAL", kDefaultIntervalMs);
        manager_.DeliverQueued(stopped);
      } catch (const std::exception& e) {
        // A round that could not run (settings, folder) is tried again next time.
        LogExceptionToFramework(e, "TEMailThread.DoExecute");
      }
      if (Terminated()) break;
      wake_.WaitFor(interval);
    }
  }

 private:
  TEMailManager& manager_;
  TEvent wake_{true, false};
};

// ---- TEMailManager -----------------------------------------------------

TEMailManager::TEMailManager(std::string folder) : queue_(std::move(folder)) {}

TEMailManager::~TEMailManager() { StopThread(); }

void TEMailManager::SendAdminMessage(const std::string& text, const std::string& attachment) {
  Ref<IEmailConfig> config = GetFrameworkConfig()->GetEmailConfig();
  Queue(TMailParts{config->GetFrom(), {config->GetAdmin()}, ApplicationTitle() + " notice", text, attachment});
}

void TEMailManager::SendMail(const std::string& body, const std::string& attachment, const std::string& subject,
                             const std::vector<std::string>& extraRecipients, bool /*flag*/) {
  Ref<IEmailConfig> config = GetFrameworkConfig()->GetEmailConfig();
  TMailParts mail{config->GetFrom(), {config->GetAdmin()}, subject + " " + ExecutableFileName(), body, attachment};
  for (const std::string& recipient : extraRecipients) {
    // Outside text may reach this list: only a whole, plain address is a recipient.
    if (CheckEmailAddress(recipient)) {
      mail.To.push_back(recipient);
    } else {
      LogToFramework(1, "Left out invalid email recipient: " + HeaderValue(recipient), HeaderValue(mail.Subject));
    }
  }
  Queue(mail);
}

void TEMailManager::Queue(const TMailParts& mail) {
  if (mail.Attachment.size() > kMaxMailAttachment) {
    LogToFramework(1, "Dropped email message as oversized attachment: " + HeaderValue(mail.Subject),
            std::to_string(mail.Attachment.size()) + " characters");
    return;
  }
  const std::string text = ComposeMail(mail, std::time(nullptr), NewMessageId(mail.From));
  // Names sort in the order mails were queued and never meet another writer's.
  queue_.Add([this] { return namer_.Next() + kMailExtension; }, text);

  std::lock_guard<std::mutex> guard(threadLock_);
  if (thread_) thread_->Wake();
}

void TEMailManager::DeliverQueued(const std::function<bool()>& stopped) {
  if (queue_.Names(kMailExtension).empty()) return;

  Ref<IEmailConfig> config = GetFrameworkConfig()->GetEmailConfig();
  TSmtpHost host;
  try {
    host = ParseSmtpHost(config->GetSMTPHost());
  } catch (const ESmtpHostError& e) {
    LogToFramework(1, "Email not sent", e.Message());
    return;
  }
  TSmtpClient client(host, SettingMs("SMTPTIMEOUT", kDefaultTimeoutMs), stopped);
  const TQueueRoundWords words{kMailExtension, "Email message", "sent"};
  RunQueueRound(queue_, words, stopped, [&](TQueuedFile& file) { return DeliverFile(file, client); });
}

TQueueVerdict TEMailManager::DeliverFile(TQueuedFile& file, TSmtpClient& client) {
  using enum TQueueOutcome;
  std::string text;
  if (!file.Read(text, kMaxMailFile)) return {Failed, "The file cannot be read or is too large"};
  TSmtpResult result;
  try {
    result = client.Send(ReadMailEnvelope(text), text);
  } catch (const EMailFormatError& e) {
    return {Failed, HeaderValue(e.Message())};
  }
  switch (result.Outcome) {
    case TSmtpOutcome::Sent:
      if (!result.Refused.empty())
        LogToFramework(1, "Email message not sent to every recipient: " + file.Name(),
                       HeaderValue("Refused: " + AddressList(result.Refused)));
      if (!result.Deferred.empty()) return KeepForDeferred(file, text, result);
      return {Done, {}};
    case TSmtpOutcome::Failed: return {Failed, HeaderValue(result.Text)};
    case TSmtpOutcome::Retry: break;
  }
  // The server takes mail, only not for these recipients now: the mails
  // behind this one go on.
  if (!result.Deferred.empty())
    return {Skip, HeaderValue("Try later: " + AddressList(result.Deferred) + ": " + result.Text), 2};
  return {Wait, HeaderValue(result.Text), 3};
}

TQueueVerdict TEMailManager::KeepForDeferred(TQueuedFile& file, const std::string& text, const TSmtpResult& result) {
  const std::string deferred = HeaderValue("Try later: " + AddressList(result.Deferred));
  // In the file's place, in one rename: no kill leaves the mail for every
  // recipient beside the one for those still to get it.
  if (file.Replace(WithRecipients(text, result.Deferred))) {
    LogToFramework(1, "Email message not sent yet to every recipient: " + file.Name(), deferred);
    return {TQueueOutcome::Kept};
  }
  // Sent again to all, those who took it would have it twice.
  LogToFramework(1, "Email message not kept for the recipients told to try later: " + file.Name(),
                 deferred + "; " + HeaderValue(SysErrorMessage(errno)));
  return {TQueueOutcome::Done, {}};
}

void TEMailManager::StartThread() {
  std::lock_guard<std::mutex> guard(threadLock_);
  if (thread_) return;
  thread_ = std::make_unique<TEMailThread>(*this);
  thread_->Start();
}

void TEMailManager::StopThread() {
  std::unique_ptr<TEMailThread> thread;
  {
    std::lock_guard<std::mutex> guard(threadLock_);
    thread.swap(thread_);
  }
  // Outside the lock: a mail queued meanwhile must not wait for the thread's end.
  if (thread) thread->Stop();
}

// ---- The process's manager ---------------------------------------------

namespace {
std::atomic<TEMailManager*> processManager{nullptr};
TebCreationLock processManagerLock;
}  // namespace

Ref<TEMailManager> GetTransportEMailManager() {
  if (!processManager) {
    std::lock_guard<TebCreationLock> guard(processManagerLock);
    if (!processManager) {
      auto* manager = new TEMailManager(IncludeTrailingPathDelimiter(GetFramework()->GetMainDir()) + "EMAIL_OUT/");
      manager->_AddRef();  // never released: see the header
      processManager = manager;
    }
  }
  return Ref<TEMailManager>(processManager.load());
}

void StartEMailThread() { GetTransportEMailManager()->StartThread(); }

void StopEMailThread() {
  if (TEMailManager* manager = processManager.load()) manager->StopThread();
}
