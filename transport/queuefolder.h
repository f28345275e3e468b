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
//   TQueueFolder queue(dataDir + "OUT_QUEUE/");
//   queue.Add([&] { return namer.Next() + ".oru"; }, text);
//   for (const std::string& name : queue.Names(".oru")) {
//     TQueuedFile file;
//     if (!file.Take(queue, name)) continue;   // gone, or another program has it
//     ...
//     file.Remove();                             // or file.MarkFailed()
//   }
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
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
  const std::string& Name() const { return name_; }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string name_;
  std::string path_;
};
