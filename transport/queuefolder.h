#pragma once
// A queue folder of the data directory ("EMAIL_OUT/", "OUT_QUEUE/"): one
// file per queued item, mode 0600 in a folder of mode 0700 (they hold mail
// and patient data). A file is written under a hidden temporary name,
// synced, linked to its final name (never replacing one) and the folder
// synced, so a reader never sees half a file and a kill leaves at most a
// hidden ".tmp" file. Whoever works on a queued file holds an exclusive
// lock on it, so two programs on one data directory never take one file at
// once.
//
// The consumers (the offline server's relay, the e-mail thread) share one
// round over the folder, RunQueueRound: each file, oldest first, is taken
// and handed to the consumer, whose verdict decides:
//
//   | Verdict | The file                       | The round                               |
//   |---------|--------------------------------|-----------------------------------------|
//   | Done    | removed                        | goes on                                 |
//   | Failed  | renamed to name + ".Failed"    | goes on                                 |
//   | Skip    | left                           | goes on                                 |
//   | Kept    | left, rewritten in its place   | goes on                                 |
//   | Wait    | left                           | ends; the rest wait with it, in order   |
//
//   TQueueFolder queue(dataDir + "OUT_QUEUE/");
//   queue.Add([&] { return namer.Next() + ".oru"; }, text);
//   RunQueueRound(queue, {".oru", "Offline message", "relayed"}, stopped, [&](TQueuedFile& file) {
//     ...
//     return TQueueVerdict{TQueueOutcome::Done};
//   });
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// What a failed file is renamed to: its name and this.
inline constexpr char kQueueFailedSuffix[] = ".Failed";

class TQueueFolder {
 public:
  // folder: ends in "/" (one is added otherwise).
  explicit TQueueFolder(std::string folder);
  const std::string& Path() const { return folder_; }

  // Makes the folder when missing and gives it mode 0700; EFCreateError.
  void Prepare() const;
  // Writes text as a new file under the first name newName gives that no
  // file has yet, and answers that name. EFCreateError on a failure, which
  // leaves nothing behind.
  std::string Add(const std::function<std::string()>& newName, std::string_view text) const;
  // The plain names ending in extension (compared exactly), sorted; hidden
  // ones never. Empty when the folder is missing.
  std::vector<std::string> Names(const std::string& extension) const;
  // Removes the temporary files that no writer holds (a writer killed
  // before it linked its file); answers how many.
  size_t RemoveLeftovers() const;
  // Makes the names changed in the folder durable (after ReplaceEach).
  void Sync() const;

 private:
  const std::string folder_;
};

// Names that sort in the order they were made: UTC time to the ms, the
// process id and a count ("20261228061502123-0004711-000001"). A clock set
// back keeps the last time, so the order holds within the process.
class TQueueNamer {
 public:
  std::string Next();

 private:
  std::mutex lock_;  // guards what follows
  std::string lastStamp_;
  uint32_t count_ = 0;
};

// One queued file, opened and locked.
class TQueuedFile {
 public:
  TQueuedFile() = default;
  // Closes the file, which releases the lock.
  ~TQueuedFile();
  TQueuedFile(const TQueuedFile&) = delete;
  TQueuedFile& operator=(const TQueuedFile&) = delete;

  // Opens and locks the folder's file name; false when it is gone, is no
  // plain file, or another holder has it.
  bool Take(const TQueueFolder& folder, const std::string& name);
  // The whole file; false when it cannot be read or holds more than limit bytes.
  bool Read(std::string& text, size_t limit) const;
  // Deletes it, then syncs the folder; false (errno set) when it could not.
  bool Remove();
  // Renames it to name + kQueueFailedSuffix, then syncs the folder; false
  // (errno set) when it could not.
  bool MarkFailed();
  // Puts text in its place under its name (written and synced under a
  // hidden name, then renamed over it; the folder synced), so the queue's
  // order stays. The lock held is the old file's: done with it, let the
  // object go. False (errno set) when it could not, leaving the file as it was.
  bool Replace(std::string_view text);
  // Replace for many files of one folder at once, at the cost of one sync:
  // every text is written under its hidden name first, then all are synced
  // (the file system's syncfs), then each is renamed over its file. The folder is not synced:
  // its Sync, once after the last call, makes the new names durable. The
  // errno of each file's failure, 0 for each replaced.
  static std::vector<int> ReplaceEach(const std::vector<std::pair<TQueuedFile*, std::string_view>>& files);
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string name_;
  std::string path_;
};

// Kept: the consumer put what is still to do in the file's place
// (TQueuedFile::Replace) and logged it; the round leaves it.
enum class TQueueOutcome { Done, Failed, Skip, Kept, Wait };

// A consumer's verdict on one file: Reason goes into the log line of every
// outcome but Done and Kept, at Level.
struct TQueueVerdict {
  TQueueOutcome Outcome = TQueueOutcome::Wait;
  std::string Reason;
  int32_t Level = 1;
};

// What one round did with the files it took: Done, Failed, and Skip, Kept or Wait.
struct TQueueCounts {
  size_t Sent = 0;
  size_t Failed = 0;
  size_t Left = 0;
};

// What the round's log lines call a queue's files and their delivery:
// "<Item> failed: <name>", "<Item> not <Done> yet: <name>" (Wait), "<Item>
// not <Done>: <name>" (Skip).
struct TQueueRoundWords {
  std::string Extension;  // the files' extension, ".oru"
  std::string Item;       // "Offline message"
  std::string Done;       // "relayed"
};

// One round over the folder's files ending in words.Extension, in name
// order, until stopped() answers true (asked before each file) or a verdict
// is Wait. A file gone or held by another program is passed over. A file
// that cannot be removed or renamed as its verdict asks is named in a log
// line: left in place it goes out again.
using TQueueConsumer = std::function<TQueueVerdict(TQueuedFile& file)>;
TQueueCounts RunQueueRound(const TQueueFolder& folder, const TQueueRoundWords& words,
                           const std::function<bool()>& stopped, const TQueueConsumer& consume);
