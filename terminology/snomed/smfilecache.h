#pragma once
// The reply file cache: every cacheable terminology reply kept as one file,
// named by the request key (32 lower-case hexadecimal digits) + ".smc", in
// "cache/snomed/" under the data directory (under a temporary folder when
// the data directory is on a removable drive), so that a repeated request
// is answered without the network, also in later runs. The whole cache is
// dropped when the server reports a newer SNOMED CT release than the one
// recorded in the global settings ("SNOMED-CT"/"VERSION").
//
//   std::string text, key;
//   if (!GetSMFileCache()->LookupQRD(qrd, text, key)) { ...send...; GetSMFileCache()->Store(key, reply); }
//
// Lookups and stores may come from any thread; the cache's lock is the
// innermost of the terminology locks. Texts read are kept in memory (up to
// a budget) and answered again while their file is unchanged on disk: a
// file another instance removed or replaced is not answered from memory.
#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "framework/core/ebobject.h"
#include "framework/threads/mclsync.h"
#include "hl7/message/hl7message.h"
#include "hl7/typed/gen/order-query.h"

// A kept reply parsed, with the range of RDT rows its check found. The
// message is never changed once kept: callers read copies of it, made
// through the plan.
struct TSMParsedReply {
  Ref<IHL7Message> holder;
  const THL7_Message* message = nullptr;  // holder's object
  THL7CopyPlan plan;
  int32_t firstRow = -1;
  int32_t lastRow = -1;
};

struct ISMFileCache : IInterface {
  static constexpr TGUID IID = MakeGUID("{9CCE0290-93A8-4B7C-B12A-7F528DE17282}");
  using Parent = IInterface;
  // Creates the folder with its parents, removes the temporary files of
  // writes a killed process left, then indexes its "*.smc" files.
  virtual void Open(const std::string& folder) = 0;
  // Writes the file once: a key whose file is there keeps its first reply.
  virtual void Store(const std::string& key, const std::string& text) = 0;
  // Clears the cache when the server's release differs as described above;
  // failures are logged, never raised.
  virtual void CheckSnomedVersion() = 0;
  // Removes every reply file the folder holds, whoever stored it.
  virtual void ClearAll() = 0;
  // Asks for the server's version first while no check has succeeded this run.
  virtual bool Lookup(const std::string& key, std::string& text) = 0;
  virtual bool LookupQRD(IQRD* qrd, std::string& text, std::string& key) = 0;
  // As Lookup; when a parse of the text is kept, parsed is set and text
  // left empty.
  virtual bool LookupReply(const std::string& key, std::string& text,
                           std::shared_ptr<const TSMParsedReply>& parsed) = 0;
  // Keeps parsed beside the text kept for key, while that text is still
  // text (the file unchanged) and the memory budget allows.
  virtual void KeepParsed(const std::string& key, const std::string& text,
                          std::shared_ptr<const TSMParsedReply> parsed) = 0;
};

class TSMFileCache : public Implements<TebInterfacedObject, ISMFileCache> {
 public:
  void Open(const std::string& folder) override;
  void Store(const std::string& key, const std::string& text) override;
  void CheckSnomedVersion() override;
  void ClearAll() override;
  bool Lookup(const std::string& key, std::string& text) override;
  bool LookupQRD(IQRD* qrd, std::string& text, std::string& key) override;
  bool LookupReply(const std::string& key, std::string& text, std::shared_ptr<const TSMParsedReply>& parsed) override;
  void KeepParsed(const std::string& key, const std::string& text,
                  std::shared_ptr<const TSMParsedReply> parsed) override;

  const std::string& Folder() const { return folder_; }
  bool VersionChecked() const { return versionChecked_; }

 private:
  // The text of a file as read, and the file's identity then.
  struct TKept {
    std::string text;
    struct stat identity;
    std::shared_ptr<const TSMParsedReply> parsed;
    size_t parsedBytes = 0;  // counted against the budget with the text
  };
  // Lookup and LookupReply: parsed given, a kept parse is given instead of the text.
  bool Find(const std::string& key, std::string& text, std::shared_ptr<const TSMParsedReply>* parsed);
  // Texts kept in memory at most; later ones are read from their files.
  static constexpr size_t kKeptBytes = 16u << 20;

  TMclCriticalSection lock_;  // guards the index, the kept texts and the files
  std::unordered_set<std::string> index_;  // lower-cased file names
  // Texts read, by file name: a repeat reads no file while the file is unchanged.
  std::unordered_map<std::string, TKept> kept_;
  size_t keptBytes_ = 0;
  std::string folder_;
  std::string path_;  // Find's file, kept for its storage (under lock_)
  std::atomic<bool> versionChecked_{false};
};

// The process's cache, opened on the folder of SMFileCacheFolder on first use.
Ref<ISMFileCache> GetSMFileCache();
// Drops the process's cache (the next GetSMFileCache opens a new one).
void ReleaseSMFileCache();

// The cache folder: CacheBaseFolder() + "cache/snomed/".
std::string SMFileCacheFolder();
// The data directory, or CacheTempFolder() when it is on a removable drive.
std::string CacheBaseFolder();
bool IsRemovableDrive(const std::string& path);
// The data directory + "Temp/", created when missing ("Cannot create
// directory '<folder>'" when it cannot be).
std::string DataTempFolder();
// TEMP, else TMP, else TMPDIR, else DataTempFolder(); with a trailing "/".
std::string SystemTempFolder();
// DataTempFolder(), or, when that is on a removable drive too, this user's
// own folder in SystemTempFolder() (see UserTempFolder).
std::string CacheTempFolder();
// base + "zudaz-<uid>/", made with mode 0700; refused (EInOutError) when it
// is a symbolic link, not a folder, not this user's, or open to others.
std::string UserTempFolder(const std::string& base);
