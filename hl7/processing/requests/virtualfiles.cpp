/*
 * Keeps a table of virtual names, local paths and MD5 digests in step with the settings, the disk
 * and the server. An update first recomputes the local digests, then asks the server for its list,
 * fetches each accepted name whose digest differs and saves the table. The table is shared between
 * threads under one recursive lock, which is released while files are digested or read and while
 * the server is called. StartUpdate runs this as a pool job on the process-wide registry, and an
 * atomic flag keeps a second update from running beside the first.
 */
#include "hl7/processing/requests/virtualfiles.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "framework/app/services.h"
#include "framework/core/checksums.h"
#include "framework/core/creationlock.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/settings/syncbracket.h"
#include "framework/threads/sharedpool.h"
#include "hl7/processing/requests/sprprocess.h"
#include "platform/sysutils.h"

namespace {

constexpr char kSection[] = "VIRTUAL_FILES";
constexpr char kFolder[] = "FILES";

// The digest of the file's content; empty when there is no such file.
std::string DigestOf(const std::string& path) {
  // An absent file yields the same empty digest as an entry without a hash, so a name that has no
  // file yet does not count as changed.
  if (path.empty() || !FileExists(path)) return "";
  return MD5HexLower(LoadFileToString(path));
}


}  // namespace

// ---- The list ----------------------------------------------------------

TVirtualFileList::TVirtualFileList() : names_(true) {
  // Find needs a sorted list, and the names must compare without case before the first one is
  // added, or the order and the duplicate test would disagree.
  names_.SetSorted(true);
  names_.SetCaseSensitive(false);
  names_.SetDuplicates(dupError);
}

// The cast holds because Add is the one place that puts objects into the list.
TVirtualFile& TVirtualFileList::File(int32_t index) const { return *static_cast<TVirtualFile*>(names_.Objects(index)); }

int32_t TVirtualFileList::IndexOf(const std::string& name) const {
  int32_t index = 0;
  return names_.Find(name, index) ? index : -1;
}

// The duplicate test comes before the allocation, so a refused name leaves nothing to free. The
// list owns the new entry, and the returned reference lasts until the list is cleared.
TVirtualFile& TVirtualFileList::Add(const std::string& name, const std::string& path, const std::string& hash) {
  if (IndexOf(name) >= 0) throw EStringListError("Duplicate Value:" + name);
  auto* file = new TVirtualFile(name, path, hash);
  return File(names_.AddObject(name, file));
}

// ---- THL7Files ---------------------------------------------------------

const char* const THL7Files::kFixedNames[8] = {"AUSPATH",   "aussie.adm", "CLINICAL",  "medical.adm",
                                               "NEHTAPATH", "PKI_DLL",    "RADIOLOGY", "thesaurus.adt"};

void THL7Files::CheckFilesareUptodate() {
  // Works on copies, so the table may change while the files are being digested.
  std::vector<TVirtualFile> entries;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    for (int32_t i = 0; i < files_.Count(); ++i) entries.push_back(files_.File(i));
  }
  bool changed = false;
  for (const TVirtualFile& entry : entries) {
    // Digests are made outside the lock: files may be large.
    const std::string digest = DigestOf(entry.Path);
    if (digest == entry.Hash) continue;
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Looked up again by name, since a reload or an added name may have moved or dropped the entry
    // in the meantime.
    const int32_t at = files_.IndexOf(entry.Name);
    if (at < 0) continue;
    files_.File(at).Hash = digest;
    changed = true;
  }
  if (changed) SaveList();
}

// Returns a copy because a reference into the table could dangle once the lock is released.
TVirtualFile THL7Files::GetFile(int32_t index) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (index < 0 || index >= files_.Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return files_.File(index);
}

bool THL7Files::HashMatches(const std::string& name, const std::string& hash) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  int32_t at = files_.IndexOf(name);
  if (at < 0) {
    // Listing the name here is what later lets Fetch find an entry to give a path. The new hash is
    // empty, so any non-empty digest counts as different and leads to a fetch.
    files_.Add(name, "", "");
    at = files_.IndexOf(name);
  }
  return files_.File(at).Hash == hash;
}

int32_t THL7Files::Count() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return files_.Count();
}

void THL7Files::GetNames(TStringList& names) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  for (int32_t i = 0; i < files_.Count(); ++i) names.Add(files_.File(i).Name);
}

void THL7Files::ReadFile(const std::string& name, std::string& content) {
  content.clear();
  std::string path;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int32_t at = files_.IndexOf(name);
    if (at < 0) return;
    // The path is copied under the lock and the file read after it, so a large file does not hold
    // up other callers.
    path = files_.File(at).Path;
  }
  if (!path.empty() && FileExists(path)) content = LoadFileToString(path);
}

void THL7Files::Reload() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  ReloadUnlocked();
}

// Entries not yet saved are lost, because the table is cleared and rebuilt from the settings.
void THL7Files::ReloadUnlocked() {
  files_.Clear();
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  TStringList lines;
  {
    TSyncReadBracket bracket(GetFramework()->GetSync());
    storage->ReadSectionValues(kSection, lines);
  }
  for (int32_t i = 0; i < lines.Count(); ++i) {
    const std::string name = lines.Names(i);
    // Lines without a name are skipped, and of names that differ only in case the first wins;
    // adding the second would raise.
    if (name.empty() || files_.IndexOf(name) >= 0) continue;
    const std::string value = lines.ValueFromIndex(i);
    // The value splits at the first bar: "/data/a.txt|0cc1" gives the path "/data/a.txt" and the
    // hash "0cc1". Without a bar the whole value is the path, and the next refresh fills in the
    // hash.
    const size_t bar = value.find('|');
    if (bar == std::string::npos)
      files_.Add(name, Trim(value), "");
    else
      files_.Add(name, Trim(value.substr(0, bar)), Trim(value.substr(bar + 1)));
  }
  for (const char* name : kFixedNames)
    if (files_.IndexOf(name) < 0) files_.Add(name, "", "");
}

int32_t THL7Files::IndexOf(const std::string& name) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return files_.IndexOf(name);
}

// Raises for a name already listed, and changes only the table in memory; nothing is saved here.
void THL7Files::AddFile(const std::string& name, const std::string& path, const std::string& hash) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  files_.Add(name, path, hash);
}

bool THL7Files::FileAvailable(const std::string& name) {
  std::string path;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    const int32_t at = files_.IndexOf(name);
    if (at < 0) return false;
    path = files_.File(at).Path;
  }
  return !path.empty() && FileExists(path);
}

void THL7Files::SaveList() {
  // The lock is recursive, so a caller that already holds it can save too. It is taken before the
  // write bracket.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  TSyncWriteBracket bracket(GetFramework()->GetSync());
  // Erased first, or names no longer in the table would survive in the settings.
  storage->EraseSection(kSection);
  for (int32_t i = 0; i < files_.Count(); ++i) {
    const TVirtualFile& file = files_.File(i);
    // An entry with neither path nor hash is written as "|", which a reload reads back as two
    // empty strings.
    storage->WriteString(kSection, file.Name, file.Path + "|" + file.Hash);
  }
  storage->UpdateFile();
}

// ---- TClientHL7Files ---------------------------------------------------

bool IsSafeVirtualFileName(const std::string& name) {
  // Two dots are refused anywhere in the name, so "a..b" fails as well as "..".
  if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

std::string VirtualFileTarget(const std::string& name) {
  // The data directory is the global settings file's folder.
  std::string folder = ExtractFilePath(GetFramework()->GetGlobalStorage()->GetFileName());
  if (folder.empty()) folder = GetFramework()->GetMainDir();
  return IncludeTrailingPathDelimiter(folder) + kFolder + "/" + name;
}

// Expects a single row with the content in Base64. Any other row count gives empty content, and
// the existing file and entry stay as they are.
void TClientHL7Files::Fetch(const std::string& name, const std::string& digest) {
  THL7SPRCreate call(nullptr);
  call.StartCall("Z01", "IFILEMANAGER", "LOADFILE");
  call.AddParameter("Filename", name);
  std::string reply;
  call.Execute(0, "DEFAULT", reply);
  const std::string content = call.ResultCount() == 1 ? Base64DecodeStr(call.GetResultRow(0)->GetColumn(0)) : "";
  try {
    GetFramework()->GetStatusManager()->SetText("Updating Virtual File \"" + name + "\"");
  } catch (const std::exception&) {
    // The status line is a courtesy.
  }
  // Empty or damaged content is dropped.
  if (content.empty() || MD5HexLower(content) != digest) return;
  const std::string target = VirtualFileTarget(name);
  try {
    std::filesystem::create_directories(ExtractFilePath(target));
    std::lock_guard<std::recursive_mutex> guard(lock_);
    // Written as data (no execute rights), replaced whole.
    SaveStringToFile(target, content);
    const int32_t at = files_.IndexOf(name);
    // Only the path is set here. The hash follows at the next local refresh, which digests the
    // file just written.
    if (at >= 0) files_.File(at).Path = target;
  } catch (const std::exception& e) {
    LogToFramework(2, "Failed to save file: " + name, ExceptionMessage(e));
    LogExceptionToFramework(e, "TClientHL7Files.CheckFilesareUptodate");
  }
}

void TClientHL7Files::CheckFilesareUptodate() {
  bool idle = false;
  // One compare-and-exchange: two callers can never both start an update.
  if (!updating_.compare_exchange_strong(idle, true)) return;
  // Clears the flag on every way out, exceptions included; a flag left set would block all later
  // updates.
  struct TDone {
    std::atomic<bool>& flag;
    ~TDone() { flag = false; }
  } done{updating_};
  // Run first so the comparison below uses what is on disk now: a file altered or deleted locally
  // no longer matches and is fetched again.
  THL7Files::CheckFilesareUptodate();
  THL7SPRCreate list(nullptr);
  list.StartCall("Z01", "IFILEMANAGER", "CURRENTFILES");
  std::string reply;
  list.Execute(0, "DEFAULT", reply);
  std::vector<std::pair<std::string, std::string>> rows;
  for (int32_t i = 0; i < list.ResultCount(); ++i) {
    Ref<IRDT> row = list.GetResultRow(i);
    rows.emplace_back(row->GetColumn(0), row->GetColumn(1));
  }
  for (const auto& [name, digest] : rows) {
    if (!IsSafeVirtualFileName(name)) {
      LogToFramework(2, "Virtual file refused", "The server named a file outside the files folder: \"" + name + "\"");
      continue;
    }
    if (HashMatches(name, digest)) continue;
    Fetch(name, digest);
  }
  // Saved even when nothing was fetched, since HashMatches may have listed new names.
  SaveList();
}

void TClientHL7Files::StartUpdate() {
  // Only spares a needless job. Two calls can both pass this test, and the exchange in
  // CheckFilesareUptodate then lets one of them run.
  if (updating_.load()) return;
  if (!ThreadPoolAddJob(Ref<IMclThreadHandler>(new TFileUpdateObject)))
    LogToFramework(2, "Failed pooled thread method", "TFileUpdateObject");
}

void TFileUpdateObject::Execute(TThread& thread) {
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The thread may have been told to stop during the wait, so this is checked before any server
  // call.
  if (thread.Terminated()) return;
  try {
    GetVirtualFiles()->CheckFilesareUptodate();
    GetFramework()->GetStatusManager()->SetGlyph("Virtual Files Updated", 24, 0);
  } catch (const std::exception& e) {
    LogExceptionToFramework(e, "TFileUpdateObject.ExecuteInThread");
  }
}

// ---- The process-wide registry -----------------------------------------

namespace {
// Held while the registry is made, so that of two first callers one creates it and the other
// waits.
TebCreationLock gCreationLock;
std::mutex gInstanceLock;
Ref<IHL7Files> gInstance;  // under gInstanceLock
}  // namespace

Ref<IHL7Files> GetVirtualFiles() {
  {
    std::lock_guard<std::mutex> guard(gInstanceLock);
    if (gInstance) return gInstance;
  }
  std::lock_guard<TebCreationLock> creation(gCreationLock);
  std::lock_guard<std::mutex> guard(gInstanceLock);
  // Tested again because another thread may have made the registry between the first look and this
  // lock.
  if (!gInstance) gInstance = Ref<IHL7Files>(new TClientHL7Files);
  return gInstance;
}

void ReleaseVirtualFiles() {
  // Declared before the guard and so destroyed after it: if this is the last reference, the
  // registry is torn down with the lock already released.
  Ref<IHL7Files> old;
  std::lock_guard<std::mutex> guard(gInstanceLock);
  old = std::move(gInstance);
  gInstance = Ref<IHL7Files>();
}

void RegisterVirtualFiles() {
  // Repeated calls register the start-up step once.
  static std::once_flag once;
  std::call_once(once, [] { GetFrameworkReg().Register(90, "HL7VirtualFiles", [] { GetVirtualFiles()->ReloadUnlocked(); }, nullptr); });
}
