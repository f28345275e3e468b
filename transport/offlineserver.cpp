#include "transport/offlineserver.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <fstream>
#include <memory>
#include <thread>

#include "framework/app/threadmanager.h"
#include "framework/core/creationlock.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/hl7reg.h"
#include "hl7/processing/connection.h"
#include "hl7/processing/hl7module.h"
#include "platform/sysutils.h"
#include "platform/thread.h"
#include "transport/connectionmanager.h"
#include "transport/serverlinks.h"

namespace {

constexpr int32_t kShortestIntervalMs = 100;
constexpr auto kWaitSlice = std::chrono::milliseconds(50);
// A queued message is what one send carried; anything much larger was not
// written here.
constexpr size_t kMaxOfflineFile = 64 << 20;

// Only letters, digits, "-" and "_" of a message id go into a file name.
std::string FileNamePart(const std::string& id) {
  std::string part;
  for (char c : id)
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_')
      part += c;
  return part;
}

// The name renames give server: the new one, or server itself.
std::string RenamedServer(const TServerRenames& renames, const std::string& server) {
  const auto rename =
      std::find_if(renames.begin(), renames.end(), [&](const auto& pair) { return SameText(pair.first, server); });
  return rename == renames.end() ? server : rename->second;
}

// A rename that reaches a file another holder has at the moment (a relay
// sending it) waits beside it as "<file>.renamed", the server's new name on
// one line; whoever takes the file next gives it that name. On disk, so a
// stop before then loses nothing and every instance on the folder sees it.
constexpr char kRenamedSuffix[] = ".renamed";
// The header and the server's line of a queued file fit in this.
constexpr size_t kServerLineLimit = 4096;

// The first kServerLineLimit bytes of a file; empty when it cannot be read.
std::string FileStart(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string start(kServerLineLimit, '\0');
  in.read(start.data(), static_cast<std::streamsize>(start.size()));
  start.resize(static_cast<size_t>(in.gcount()));
  return start;
}

// The server a queued file names, read without taking it.
bool QueuedServer(const std::string& path, std::string& server) {
  std::string rest;
  return ReadOfflineFile(FileStart(path), server, rest);
}

// The new name waiting beside the queued file at path, if any; a damaged
// one is passed over.
bool PendingServer(const std::string& path, std::string& server) {
  const std::string line = FileStart(path + kRenamedSuffix);
  const size_t end = line.find('\n');
  if (end == 0 || end == std::string::npos || line.find('\r') < end) return false;
  server = line.substr(0, end);
  return true;
}

void SetPendingServer(const std::string& path, const std::string& server) {
  ReplaceFile(path + kRenamedSuffix, server + "\n");
}

void DropPendingServer(const std::string& path) { ::unlink((path + kRenamedSuffix).c_str()); }

int32_t RelayIntervalMs() {
  const int32_t value =
      GetFramework()->GetGlobalStorage()->ReadInteger(kOfflineSection, kRelayIntervalKey, kDefaultRelayIntervalMs);
  return std::max(value, kShortestIntervalMs);
}

}  // namespace

// ---- The offline-server thread -----------------------------------------

class TOfflineThread : public TThread {
 public:
  explicit TOfflineThread(TOfflineServer& server) : server_(server) {}
  ~TOfflineThread() override { Stop(); }

  void Stop() {
    Terminate();
    if (ThreadID() != 0) WaitFor();
  }

 protected:
  void Execute() override {
    try {
      server_.Folder().RemoveLeftovers();
    } catch (const std::exception& e) {
      LogExceptionToFramework(e, "TOfflineThread.Execute");
    }
    while (!Terminated()) {
      int32_t interval = kDefaultRelayIntervalMs;
      try {
        interval = RelayIntervalMs();
        if (!server_.Folder().Names(kOfflineExtension).empty()) Round();
      } catch (const EAbort&) {
        break;  // the thread manager is closing: background work ends
      } catch (const std::exception& e) {
        // A round that could not run (settings, folder) is tried again next time.
        LogExceptionToFramework(e, "TOfflineThread.Execute");
      }
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(interval);
      while (!Terminated() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(kWaitSlice);
    }
  }

 private:
  // One round as a task of the thread manager, whose terminate stops it.
  void Round() {
    Ref<IThreadManager> manager = GetFramework()->GetThreadManager();
    manager->AddTask(this, "Offline server relay");
    try {
      const TRelayCounts counts = server_.RelayQueued([this] { return Terminated(); });
      manager->EndTask(this, true,
                       std::to_string(counts.Sent) + " relayed, " + std::to_string(counts.Failed) + " failed, " +
                           std::to_string(counts.Left) + " waiting");
    } catch (const std::exception& e) {
      manager->EndTask(this, false, ExceptionMessage(e));
      throw;
    }
  }

  TOfflineServer& server_;
};

// ---- TOfflineServer ----------------------------------------------------

TOfflineServer::TOfflineServer(std::string folder) : folder_(std::move(folder)) {}

TOfflineServer::~TOfflineServer() { StopThread(); }

std::string TOfflineServer::Queue(const std::string& server, const std::string& text) {
  if (server.find_first_of("\r\n") != std::string::npos)
    E_Factory()->RaiseError<EHL7ParameterError>(nullptr, "Offline server: a server name holds a line break");
  const std::string file = OfflineFileText(server, text);
  // The id names the file only; the message itself is kept as it was sent.
  return folder_.Add([&] { return namer_.Next() + "-" + FileNamePart(GetHL7Registrar()->NewMessageID()) +
                                  kOfflineExtension; },
                     file);
}

size_t TOfflineServer::RenameServers(const TServerRenames& renames) {
  if (renames.empty()) return 0;
  // A pass killed before its renames leaves hidden files whose names the
  // next rewrite of those messages needs.
  folder_.RemoveLeftovers();
  const std::vector<std::string> names = folder_.Names(kOfflineExtension);
  // Names left beside files delivered or set aside since are dropped.
  for (const std::string& side : folder_.Names(kRenamedSuffix)) {
    const std::string of = side.substr(0, side.size() - (sizeof kRenamedSuffix - 1));
    if (!std::binary_search(names.begin(), names.end(), of)) DropPendingServer(folder_.Path() + of);
  }
  // Rewritten a batch of taken files at a time (TQueuedFile::ReplaceEach),
  // the folder synced once at the end: a long queue costs about a sync per
  // batch, not two per file.
  struct TRewrite {
    std::unique_ptr<TQueuedFile> File;
    std::string Text, Server;
    bool Waiting;
  };
  constexpr size_t kBatch = 256;
  std::vector<TRewrite> batch;
  size_t renamed = 0;
  const auto rewrite = [&] {
    std::vector<std::pair<TQueuedFile*, std::string_view>> files;
    for (const TRewrite& r : batch) files.emplace_back(r.File.get(), r.Text);
    const std::vector<int> errors = TQueuedFile::ReplaceEach(files);
    for (size_t i = 0; i < batch.size(); ++i) {
      const std::string& path = batch[i].File->Path();
      try {
        if (errors[i] == 0) {
          ++renamed;
          if (batch[i].Waiting) DropPendingServer(path);
          continue;
        }
        LogToFramework(1, "Offline message not given the server's new name: " + batch[i].File->Name(),
                       SysErrorMessage(errors[i]) + "; given it when relayed next");
        SetPendingServer(path, batch[i].Server);
      } catch (const std::exception& e) {
        LogToFramework(1, "Offline message not given the server's new name: " + batch[i].File->Name(),
                       ExceptionMessage(e));
      }
    }
    batch.clear();
  };
  for (const std::string& name : names) {
    const std::string path = folder_.Path() + name;
    auto file = std::make_unique<TQueuedFile>();
    std::string content, server, text;
    const bool held = !file->Take(folder_, name);
    if (held ? !QueuedServer(path, server)
             : !file->Read(content, kMaxOfflineFile) || !ReadOfflineFile(content, server, text))
      continue;  // gone meanwhile, or no file of this queue
    std::string pending = server;
    const bool waiting = PendingServer(path, pending);
    const std::string now = RenamedServer(renames, pending);
    try {
      if (held) {
        if (now == pending) continue;
        if (now == server)
          DropPendingServer(path);
        else
          SetPendingServer(path, now);
        LogToFramework(2, "Offline message given the server's new name when next taken: " + name,
                       "held by another holder; its server is now " + now);
        continue;
      }
      if (now != server) {
        batch.push_back({std::move(file), OfflineFileText(now, text), now, waiting});
        if (batch.size() == kBatch) rewrite();
        continue;
      }
      if (waiting) DropPendingServer(path);
    } catch (const std::exception& e) {
      LogToFramework(1, "Offline message not given the server's new name: " + name, ExceptionMessage(e));
    }
  }
  rewrite();
  if (renamed > 0) folder_.Sync();
  return renamed;
}

void TOfflineServer::HandOver(const std::string& server, const std::string& text, std::string& reply) {
  const std::string name = Queue(server, text);
  LogToFramework(2, "Message queued for the offline server: " + name, server);
  {
    // Under the lock: a shutdown that disabled the thread is never undone here.
    std::lock_guard<std::mutex> guard(threadLock_);
    if (enabled_) StartThreadLocked();
  }
  ProcessMessageAsRoot(text, reply);
}

TRelayCounts TOfflineServer::RelayQueued(const std::function<bool()>& stopped) {
  const TQueueRoundWords words{kOfflineExtension, "Offline message", "relayed"};
  return RunQueueRound(folder_, words, stopped, [this](TQueuedFile& file) { return RelayFile(file); });
}

TQueueVerdict TOfflineServer::RelayFile(TQueuedFile& file) {
  using enum TQueueOutcome;
  std::string content, server, text;
  if (!file.Read(content, kMaxOfflineFile)) return {Failed, "The file cannot be read or is too large"};
  if (!ReadOfflineFile(content, server, text)) return {Failed, "Not a file of the offline queue"};
  if (std::string now; PendingServer(file.Path(), now)) {
    if (now != server) {
      // The new file is not the one locked here: it goes in the next round.
      if (!file.Replace(OfflineFileText(now, text)))
        return {Skip, "Not given the server's new name " + now + ": " + SysErrorMessage(errno)};
      DropPendingServer(file.Path());
      return {Skip, "Given the server's new name " + now, 2};
    }
    DropPendingServer(file.Path());  // given it already, by a relay stopped before it dropped this
  }
  Ref<IHL7Connect> connection;
  try {
    connection = GetConnectionManager()->GetConnection(server);
  } catch (const EHL7Exception& e) {
    // The definitions may be mended; the files of other servers go on.
    return {Skip, ExceptionMessage(e)};
  }
  const std::string to = "To " + server + ": ";
  std::string reply;
  try {
    connection->SendMessage(text, 1, reply);
  } catch (const std::exception& e) {
    switch (FailureAnswer(e)) {
      // The server answered: it has the message, and would answer the same again.
      case TServerAnswer::Refused: return {Failed, to + ExceptionClassName(e) + ": " + ExceptionMessage(e)};
      // Every message sent there gets that answer: as for a definition that
      // cannot be used, the messages wait until it is mended, in their order.
      case TServerAnswer::WrongAddress: return {Wait, to + ExceptionMessage(e), 1};
      // No reply, or none to act on: the server may or may not have it; it
      // goes again, and the rest wait with it, keeping their order.
      default: return {Wait, ExceptionMessage(e), dynamic_cast<const EHL7ServerNotAccessible*>(&e) ? 3 : 2};
    }
  }
  std::string why;
  switch (AcknowledgementAnswer(text, reply, why)) {
    case TServerAnswer::Sent: return {Done, {}};
    case TServerAnswer::Refused: return {Failed, to + why};
    // The acknowledgement of another message: this one has no answer yet.
    default: return {Wait, to + why, 2};
  }
}

void TOfflineServer::StartThread() {
  std::lock_guard<std::mutex> guard(threadLock_);
  StartThreadLocked();
}

void TOfflineServer::StartThreadLocked() {
  if (thread_ && !thread_->Finished()) return;
  thread_ = std::make_unique<TOfflineThread>(*this);
  thread_->Start();
}

void TOfflineServer::StopThread() {
  std::unique_ptr<TOfflineThread> thread;
  {
    std::lock_guard<std::mutex> guard(threadLock_);
    thread.swap(thread_);
  }
  // Outside the lock: a hand-over meanwhile must not wait for the thread's end.
  if (thread) thread->Stop();
}

bool TOfflineServer::ThreadRunning() {
  std::lock_guard<std::mutex> guard(threadLock_);
  return thread_ && !thread_->Finished();
}

void TOfflineServer::EnableThread() {
  {
    std::lock_guard<std::mutex> guard(threadLock_);
    enabled_ = true;
  }
  if (!folder_.Names(kOfflineExtension).empty()) StartThread();
}

void TOfflineServer::DisableThread() {
  std::lock_guard<std::mutex> guard(threadLock_);
  enabled_ = false;
}

// ---- The process's offline server ----------------------------------------

namespace {
std::atomic<TOfflineServer*> processServer{nullptr};
TebCreationLock processServerLock;

void StartOfflineServer() { GetOfflineServer().EnableThread(); }

void StopOfflineServer() {
  if (TOfflineServer* server = processServer.load()) {
    server->DisableThread();
    server->StopThread();
  }
}
}  // namespace

TOfflineServer& GetOfflineServer() {
  if (!processServer) {
    std::lock_guard<TebCreationLock> guard(processServerLock);
    if (!processServer) {
      processServer = new TOfflineServer(IncludeTrailingPathDelimiter(GetFramework()->GetMainDir()) +
                                         kOfflineQueueFolder + "/");
    }
  }
  return *processServer.load();
}

void RegisterOfflineServer() {
  static std::once_flag once;
  std::call_once(once, [] {
    SetOfflineHandOver([](const std::string& server, const std::string& text, std::string& reply) {
      GetOfflineServer().HandOver(server, text, reply);
    });
    // Beside the e-mail thread: it reads the configuration and the
    // connection manager's definitions and writes to the log.
    GetFrameworkReg().Register(150, "OfflineServer", StartOfflineServer, StopOfflineServer);
  });
}
