#pragma once
// The e-mail manager behind GetEMailManager: it queues each mail as one
// file of RFC 5322 text in the outgoing mail folder ("EMAIL_OUT/" of the
// data directory, "*.HL7"), and its e-mail thread sends the queued files
// over SMTP in name order (the round of transport/queuefolder.h). A sent
// file is deleted; one the server refuses (a 5xx reply, or every recipient
// refused) is renamed to name + ".Failed" with a log line; anything else (no
// connection, a time-out, a 4xx reply) leaves it, and the files behind it,
// for the next round. The recipients refused beside one the server took are
// named in a log line. Recipients told to try later (a 4xx to their RCPT)
// hold nothing else: beside one taken, a copy of the mail for them alone
// (its To naming them) is queued with a log line naming them; with none
// taken, the file is left for the next round and the round goes on.
// Files left by an earlier run, or by another program on the same data
// directory, go out the same way; two senders never send one file twice
// (each holds a lock on the file while sending it).
//
// Settings, section "EMAIL" of the global storage: the e-mail area's ADMIN,
// FROM and SMTPHOST ("host" or "host:port", port 25 when none), read
// through IEmailConfig; SENDINTERVAL, the milliseconds between rounds
// (default 60000, at least 100), and SMTPTIMEOUT, the milliseconds the
// thread waits for a connection and for each reply (default 30000, at
// least 100), both read at every round.
//
//   Ref<IEMailManager> mail = GetEMailManager();  // this manager once RegisterTransport ran
//   mail->SendAdminMessage("Disk almost full", "");
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/emailmanager.h"
#include "transport/mailtext.h"
#include "transport/queuefolder.h"

// The longest attachment a mail may carry; a longer one drops the mail.
inline constexpr size_t kMaxMailAttachment = 2047999;

class TEMailThread;
class TSmtpClient;
struct TSmtpResult;

class TEMailManager : public Implements<TebInterfacedObject, IEMailManager> {
 public:
  // folder: the outgoing mail folder, ending in "/"; made (mode 0700) on the first queued mail.
  explicit TEMailManager(std::string folder);
  // Stops the thread.
  ~TEMailManager() override;

  // To the administrator (GetAdmin) from GetFrom; subject: the program's
  // title and " notice".
  void SendAdminMessage(const std::string& text, const std::string& attachment) override;
  // From GetFrom to the administrator and then each extra recipient that
  // CheckEmailAddress accepts (the others are left out with a log line);
  // the subject gets a blank and the program's full path appended.
  void SendMail(const std::string& body, const std::string& attachment, const std::string& subject,
                const std::vector<std::string>& extraRecipients, bool flag) override;

  const std::string& Folder() const { return queue_.Path(); }

  // One round: every queued file in name order, until stopped() answers
  // true or the server cannot be reached (or answers 4xx).
  void DeliverQueued(const std::function<bool()>& stopped);

  // The e-mail thread: a round at once, then one every SENDINTERVAL and
  // after each newly queued mail. Stopping returns within about a tenth of
  // a second of the current wait, whatever the server does.
  void StartThread();
  void StopThread();

 private:
  // Writes the file: temporary name, synced, then linked to its final name.
  void Queue(const TMailParts& mail);
  TQueueVerdict DeliverFile(TQueuedFile& file, TSmtpClient& client);
  // A mail sent to some recipients: its file, in its place, now names only
  // those told to try later.
  TQueueVerdict KeepForDeferred(TQueuedFile& file, const std::string& text, const TSmtpResult& result);

  const TQueueFolder queue_;
  TQueueNamer namer_;
  std::mutex threadLock_;  // guards thread_
  std::unique_ptr<TEMailThread> thread_;
};

// The process's manager over GetFramework()->GetMainDir() + "EMAIL_OUT/",
// made on first use under the creation lock and never destroyed (the crash
// reporter may mail while the process ends).
Ref<TEMailManager> GetTransportEMailManager();
// The start-up and shutdown routines: start and stop its thread.
void StartEMailThread();
void StopEMailThread();
