#include "transport/emailmanager.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
#include "framework/core/filelist.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "platform/process.h"
#include "platform/streams.h"
#include "platform/syncobjs.h"
#include "transport/smtpclient.h"

namespace {

constexpr char kMailMask[] = "*.HL7";
constexpr char kMailExtension[] = ".HL7";
constexpr char kFailedSuffix[] = ".Failed";
constexpr int32_t kDefaultIntervalMs = 60000;
constexpr int32_t kDefaultTimeoutMs = 30000;
constexpr int32_t kShortestWaitMs = 100;
// A queued file is at most a few megabytes (the attachment limit in
// Base64); anything much larger was not written by this manager.
constexpr off_t kMaxMailFile = 64 << 20;

int32_t SettingMs(const std::string& key, int32_t fallback) {
  const int32_t value = GetFramework()->GetGlobalStorage()->ReadInteger("EMAIL", key, fallback);
  return std::max(value, kShortestWaitMs);
}

// Closes a descriptor when the scope ends.
class TFileHandle {
 public:
  explicit TFileHandle(int fd) : fd_(fd) {}
  ~TFileHandle() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  int get() const { return fd_; }
  // Closes now; false (errno set) when the close failed.
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

[[noreturn]] void RaiseCreate(const std::string& fileName, int error) {
  throw EFCreateError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(error));
}

void WriteAllTo(int fd, const std::string& fileName, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) RaiseCreate(fileName, n < 0 ? errno : EIO);
    done += static_cast<size_t>(n);
  }
}

// The whole file behind fd, or false when it is larger than a mail can be
// or cannot be read.
bool ReadAllFrom(int fd, std::string& text) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size > kMaxMailFile) return false;
  text.resize(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  text.resize(done);
  return true;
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

TEMailManager::TEMailManager(std::string folder) : folder_(IncludeTrailingPathDelimiter(folder)) {}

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

std::string TEMailManager::NewFileName() {
  // UTC time to the millisecond, the process and a count: names sort in
  // the order mails were queued and never meet another writer's.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d%03d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  std::lock_guard<std::mutex> guard(nameLock_);
  // A stamp that went back (a clock set back) keeps the last one, so the order holds.
  if (lastStamp_ < stamp) {
    lastStamp_ = stamp;
  }
  char name[96];
  std::snprintf(name, sizeof name, "%s-%07u-%06u%s", lastStamp_.c_str(), GetCurrentProcessId(), ++sequence_,
                kMailExtension);
  return name;
}

void TEMailManager::Queue(const TMailParts& mail) {
  if (mail.Attachment.size() > kMaxMailAttachment) {
    LogToFramework(1, "Dropped email message as oversized attachment: " + HeaderValue(mail.Subject),
            std::to_string(mail.Attachment.size()) + " characters");
    return;
  }
  const std::string text = ComposeMail(mail, std::time(nullptr), NewMessageId(mail.From));

  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error) RaiseCreate(folder_, error.value());
  // Mails may carry what a crash report holds: the folder is the user's alone.
  if (::chmod(folder_.c_str(), 0700) != 0) RaiseCreate(folder_, errno);

  for (;;) {
    const std::string name = NewFileName();
    const std::string final = folder_ + name;
    // Hidden, so the thread never lists a file still being written.
    const std::string temp = folder_ + "." + name + ".tmp";
    TFileHandle file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0) {
      if (errno == EEXIST) continue;
      RaiseCreate(temp, errno);
    }
    try {
      WriteAllTo(file.get(), temp, text);
      if (::fsync(file.get()) != 0) RaiseCreate(temp, errno);
      if (!file.Close()) RaiseCreate(temp, errno);
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
    // link, unlike rename, never replaces a file of that name.
    const int linked = ::link(temp.c_str(), final.c_str());
    const int linkError = errno;
    ::unlink(temp.c_str());
    if (linked != 0) {
      if (linkError == EEXIST) continue;
      RaiseCreate(final, linkError);
    }
    SyncFolderOf(final);
    break;
  }

  std::lock_guard<std::mutex> guard(threadLock_);
  if (thread_) thread_->Wake();
}

void TEMailManager::DeliverQueued(const std::function<bool()>& stopped) {
  TFileList files;
  files.SetDirectory(folder_);
  files.SetMask(kMailMask);
  files.ReadFileNames();
  if (files.Count() == 0) return;

  Ref<IEmailConfig> config = GetFrameworkConfig()->GetEmailConfig();
  TSmtpHost host;
  try {
    host = ParseSmtpHost(config->GetSMTPHost());
  } catch (const ESmtpHostError& e) {
    LogToFramework(1, "Email not sent", e.Message());
    return;
  }
  TSmtpClient client(host, SettingMs("SMTPTIMEOUT", kDefaultTimeoutMs), stopped);
  bool endRound = false;
  for (int32_t i = 0; i < files.Count() && !endRound; ++i) {
    if (stopped && stopped()) return;
    // Only names of the form this manager writes (TFileList ignores case).
    const std::string& name = files[i];
    if (name.size() < 4 || name.compare(name.size() - 4, 4, kMailExtension) != 0) continue;
    DeliverFile(name, client, endRound);
  }
}

void TEMailManager::DeliverFile(const std::string& name, TSmtpClient& client, bool& endRound) {
  const std::string path = folder_ + name;
  TFileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  if (file.get() < 0) return;  // sent and removed by another sender meanwhile
  // Another program on this data directory may be sending it right now.
  if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) return;
  // It may have finished between our open and our lock: the name must still be this file.
  struct stat opened {}, named {};
  if (::fstat(file.get(), &opened) != 0 || ::stat(path.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
      opened.st_ino != named.st_ino) {
    return;
  }

  std::string text;
  TMailEnvelope envelope;
  TSmtpResult result;
  if (!ReadAllFrom(file.get(), text)) {
    result = {TSmtpOutcome::Failed, "The file cannot be read or is too large"};
  } else {
    try {
      envelope = ReadMailEnvelope(text);
      result = client.Send(envelope, text);
    } catch (const EMailFormatError& e) {
      result = {TSmtpOutcome::Failed, e.Message()};
    }
  }

  switch (result.Outcome) {
    case TSmtpOutcome::Sent:
      if (::unlink(path.c_str()) != 0) {
        // Left in place it would go out again: say so.
        LogToFramework(1, "Sent email message could not be removed: " + name, SysErrorMessage(errno));
      }
      SyncFolderOf(path);
      break;
    case TSmtpOutcome::Failed:
      if (::rename(path.c_str(), (path + kFailedSuffix).c_str()) != 0) {
        LogToFramework(1, "Failed email message could not be renamed: " + name, SysErrorMessage(errno));
      }
      SyncFolderOf(path);
      LogToFramework(1, "Email message failed: " + name, HeaderValue(result.Text));
      break;
    case TSmtpOutcome::Retry:
      // The rest wait with it, keeping their order.
      LogToFramework(3, "Email message not sent yet: " + name, HeaderValue(result.Text));
      endRound = true;
      break;
  }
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
