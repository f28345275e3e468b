#pragma once
// The offline server: mode 0's last resort when no member of a group can be
// reached. The message and the server or group it was meant for are stored
// as a new file of the offline queue ("OUT_QUEUE/" of the data directory,
// "<time>-<process>-<count>-<message id>.oru", transport/queuefolder.h),
// then processed here as user "ROOT" (ProcessMessageAsRoot), whose reply
// the send answers. The offline-server thread relays the queued files,
// oldest first, in connection mode 1 to the name each holds:
//
//   | The relay                                          | The file                      |
//   |----------------------------------------------------|-------------------------------|
//   | a reply whose MSA-1 is "AA" or "CA" and whose      | deleted                       |
//   | MSA-2 is the message's MSH-10                      |                               |
//   | another reply, a reply-check or encryption error,  | renamed to name + ".Failed"   |
//   | a reply that cannot be used (EHL7BadReply: no MLLP |                               |
//   | frame, over MAX_REPLY, an HTTP status refusing it) |                               |
//   | no server reachable, no reply (time-out, cut off), | left; the round ends          |
//   | an HTTP status saying "try later" (408, 429,       |                               |
//   | 502-504), the acknowledgement of another message,  |                               |
//   | an HTTP status about the address or access (3xx,   |                               |
//   | 401, 404, 511: EHL7AddressRefused)                 |                               |
//   | a name no longer defined, or defined wrongly       | left; the next file is tried  |
//
// The server's answer is read as HTTPStatusAnswer, FailureAnswer and
// AcknowledgementAnswer (transport/serverlinks.h) read it.
// The log line of a file set aside names the server or group and why.
//
// Once a send has answered the local reply, the message has reached the
// server or stands whole in the folder. A program stopped between the
// server's reply and the delete relays that message again.
//
// Settings, section "OUT_QUEUE" of the global storage: RELAYINTERVAL, the
// milliseconds between rounds (default 60000, at least 100), read at every
// round.
//
//   TOfflineServer& offline = GetOfflineServer();   // over the data directory's "OUT_QUEUE/"
//   offline.HandOver("SITE", text, reply);           // queued and processed here
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "transport/offlinefile.h"
#include "transport/queuefolder.h"

inline constexpr char kOfflineQueueFolder[] = "OUT_QUEUE";
inline constexpr char kOfflineExtension[] = ".oru";
inline constexpr char kOfflineSection[] = "OUT_QUEUE";
inline constexpr char kRelayIntervalKey[] = "RELAYINTERVAL";
inline constexpr int32_t kDefaultRelayIntervalMs = 60000;

// What one relay round did with the files it took.
using TRelayCounts = TQueueCounts;
// Pairs of a server's old and new name.
using TServerRenames = std::vector<std::pair<std::string, std::string>>;

class TOfflineThread;

class TOfflineServer {
 public:
  // folder: the queue folder; made (mode 0700) with the first queued file.
  explicit TOfflineServer(std::string folder);
  // Stops the thread.
  ~TOfflineServer();
  TOfflineServer(const TOfflineServer&) = delete;
  TOfflineServer& operator=(const TOfflineServer&) = delete;

  // Queues text for server, starts the thread when it is enabled, then
  // answers ProcessMessageAsRoot's reply (what that raises passes on; the
  // file stays queued).
  void HandOver(const std::string& server, const std::string& text, std::string& reply);
  // Writes the file (synced, then linked to its name; the folder synced)
  // and answers its name. EHL7ParameterError for a server name with a line
  // break; EFCreateError when the file cannot be written.
  std::string Queue(const std::string& server, const std::string& text);

  // Each queued message meant for a server of renames (pairs of the old and
  // the new name, compared ignoring case) names the new one, in one pass, so
  // that servers trading names trade their messages; the queue's order
  // stays. The files are rewritten a batch at a time with one sync each
  // (TQueuedFile::ReplaceEach) and the folder synced once; a kill leaves
  // each whole, naming the old server or the new one. A file another holder has at the moment (a relay sending it)
  // gets the new name in a file beside it, "<file>.renamed", which the relay
  // of any instance gives the file when it next takes it (a round later it
  // goes there). Answers how many were rewritten now.
  size_t RenameServers(const TServerRenames& renames);

  // One round: the queued files in name order, until stopped() answers
  // true or a server cannot be reached.
  TRelayCounts RelayQueued(const std::function<bool()>& stopped = {});

  // The thread: temporary leftovers removed, a round at once, then one
  // every RELAYINTERVAL. Registered with the thread manager while it
  // relays; a stop (or the thread manager's terminate) ends the current
  // wait within a tenth of a second and the round after the file at hand.
  void StartThread();
  void StopThread();
  bool ThreadRunning();
  // Start-up: the thread starts now when files wait, else with the first
  // queued file. Disable: queued files no longer start it.
  void EnableThread();
  void DisableThread();

  const TQueueFolder& Folder() const { return folder_; }

 private:
  // Relays one taken file.
  TQueueVerdict RelayFile(TQueuedFile& file);
  // threadLock_ held.
  void StartThreadLocked();

  const TQueueFolder folder_;
  TQueueNamer namer_;
  std::mutex threadLock_;  // guards what follows
  std::unique_ptr<TOfflineThread> thread_;
  bool enabled_ = false;
};

// The process's offline server over GetFramework()->GetMainDir() +
// "OUT_QUEUE/", made on first use under the creation lock; never destroyed
// (a send may hand over while the process ends).
TOfflineServer& GetOfflineServer();
// Installs the process's offline server as the connection manager's last
// resort and its thread as the framework's start-up and shutdown entry 150
// "OfflineServer". Called by RegisterTransport.
void RegisterOfflineServer();
