#pragma once
// Server-distributed virtual files: data files kept up to date from the
// messaging server instead of being installed. Each is known by a virtual
// name, stored at a local path and identified by the MD5 digest of its
// content. The process-wide registry (GetVirtualFiles) maps names to paths
// and digests, kept in the settings section "VIRTUAL_FILES" (name =
// path "|" digest), reads a file by name and, on request, fetches in the
// background every file whose digest the server lists differently
// ("IFILEMANAGER"."CURRENTFILES", "LOADFILE").
//
//   std::string codes;
//   GetVirtualFiles()->ReadFile("ExtraReportCodes.txt", codes);   // "" when not there
//   GetVirtualFiles()->StartUpdate();                            // returns at once
//
// Downloaded files are data: every one lands in the data directory's
// "FILES" folder under its name, never executable, and nothing loads one
// as code. A name the server gives that could leave that folder ("/",
// "\", "..", NUL, an absolute path) is logged and skipped.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "framework/core/ebobject.h"
#include "framework/threads/mclsync.h"
#include "platform/classes.h"

class TVirtualFile : public TObject {
 public:
  explicit TVirtualFile(std::string name = {}, std::string path = {}, std::string hash = {})
      : Name(std::move(name)), Path(std::move(path)), Hash(std::move(hash)) {}
  std::string Name;
  std::string Path;  // may be empty
  std::string Hash;  // lower-case hexadecimal MD5 of the content as last seen, may be empty
};

// Virtual names sorted without regard to case, each with its own file.
class TVirtualFileList : public TObject {
 public:
  TVirtualFileList();
  int32_t Count() const { return names_.Count(); }
  TVirtualFile& File(int32_t index) const;
  // -1 when absent.
  int32_t IndexOf(const std::string& name) const;
  // EStringListError "Duplicate Value:" + name for a listed name.
  TVirtualFile& Add(const std::string& name, const std::string& path, const std::string& hash);
  void Clear() { names_.Clear(); }

 private:
  TStringList names_;  // owns the files
};

struct IHL7Files : IInterface {
  static constexpr TGUID IID = MakeGUID("{60AF84F5-1CF0-4982-B2AD-C365DE70CD67}");
  using Parent = IInterface;
  virtual void CheckFilesareUptodate() = 0;
  // A copy of the entry at index of the sorted list.
  virtual TVirtualFile GetFile(int32_t index) = 0;
  // An unknown name is added first, with an empty path and hash.
  virtual bool HashMatches(const std::string& name, const std::string& hash) = 0;
  virtual int32_t Count() = 0;
  virtual void GetNames(TStringList& names) = 0;
  // The named file's whole content; empty when unknown or not there.
  virtual void ReadFile(const std::string& name, std::string& content) = 0;
  virtual void Reload() = 0;
  virtual int32_t IndexOf(const std::string& name) = 0;
  virtual void AddFile(const std::string& name, const std::string& path, const std::string& hash) = 0;
  virtual void StartUpdate() = 0;
  // Reload without taking the registry's lock (the caller holds it or
  // nobody else can reach the registry yet).
  virtual void ReloadUnlocked() = 0;
  virtual bool FileAvailable(const std::string& name) = 0;
};

// The registry with its local side only: the digest refresh.
class THL7Files : public Implements<TebInterfacedObject, IHL7Files> {
 public:
  // The local digests brought up to date; the list saved when one changed.
  void CheckFilesareUptodate() override;
  TVirtualFile GetFile(int32_t index) override;
  bool HashMatches(const std::string& name, const std::string& hash) override;
  int32_t Count() override;
  void GetNames(TStringList& names) override;
  void ReadFile(const std::string& name, std::string& content) override;
  void Reload() override;
  int32_t IndexOf(const std::string& name) override;
  void AddFile(const std::string& name, const std::string& path, const std::string& hash) override;
  // Nothing here: only the client fetches.
  void StartUpdate() override {}
  void ReloadUnlocked() override;
  bool FileAvailable(const std::string& name) override;

  // The names always listed after a load, in this order.
  static const char* const kFixedNames[8];

 protected:
  // Under the write bracket: the section replaced by the list, flushed.
  void SaveList();
  std::recursive_mutex lock_;
  TVirtualFileList files_;  // under lock_
};

// The client's registry: fetches from the server what differs.
class TClientHL7Files : public THL7Files {
 public:
  // The local refresh, then every server file whose digest differs from
  // the entry's is fetched and, when its content has the listed digest,
  // written; the list is saved. Returns at once while an update runs.
  void CheckFilesareUptodate() override;
  // Unless an update runs, one update as a job of the shared pool.
  void StartUpdate() override;
  bool Updating() const { return updating_.load(); }

 private:
  void Fetch(const std::string& name, const std::string& digest);
  std::atomic<bool> updating_{false};
};

// The pool job of StartUpdate: waits 100 ms, updates the process-wide
// registry, then tells the status line "Virtual Files Updated" (glyph 24).
class TFileUpdateObject : public Implements<TebInterfacedObject, IMclThreadHandler> {
 public:
  void Execute(TThread& thread) override;
  std::string GetClassName() override { return "TFileUpdateObject"; }
};

// True for a name that stays a plain file name of the "FILES" folder.
bool IsSafeVirtualFileName(const std::string& name);
// Where a downloaded file of that name is kept: <data directory>FILES/<name>,
// the data directory being the global settings file's folder.
std::string VirtualFileTarget(const std::string& name);

// The process-wide registry, made on first use.
Ref<IHL7Files> GetVirtualFiles();
// Drops it (tests start afresh; the next use makes a new one).
void ReleaseVirtualFiles();
// "HL7VirtualFiles" (90): its start-up reloads the registry from the settings.
void RegisterVirtualFiles();
