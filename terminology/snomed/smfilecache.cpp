#include "terminology/snomed/smfilecache.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "framework/core/creationlock.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "framework/settings/storeintf.h"
#include "platform/drives.h"
#include "platform/streams.h"
#include "platform/sysutils.h"
#include "terminology/snomed/mfqsnomed.h"
#include "terminology/snomed/smquery.h"

namespace {

constexpr const char* kExtension = ".smc";

// A key's file name: lower-cased, with the extension.
std::string FileNameOf(const std::string& key) { return LowerCase(key + kExtension); }

std::string WithSlash(const std::string& folder) {
  return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

// The whole file, and the identity of the file read (fstat); false when it
// does not exist. Opened without following a symbolic link: a planted link
// is refused, not read.
bool ReadWhole(const std::string& fileName, std::string& text, struct stat& identity) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + strerror(errno));
  }
  if (::fstat(fd, &identity) != 0) {
    const int error = errno;
    ::close(fd);
    throw EReadError("Cannot read file \"" + fileName + "\". " + strerror(error));
  }
  std::string content;
  if (S_ISREG(identity.st_mode) && identity.st_size > 0) content.reserve(static_cast<size_t>(identity.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      throw EReadError("Cannot read file \"" + fileName + "\". " + strerror(error));
    }
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  text = std::move(content);
  return true;
}

// Whether st still names the file a kept text was read from: a file another
// instance replaced (a new file renamed over it) or rewrote differs.
bool SameFile(const struct stat& st, const struct stat& kept) {
  return S_ISREG(st.st_mode) && st.st_dev == kept.st_dev && st.st_ino == kept.st_ino &&
         st.st_size == kept.st_size && st.st_mtim.tv_sec == kept.st_mtim.tv_sec &&
         st.st_mtim.tv_nsec == kept.st_mtim.tv_nsec;
}

// The names in folder that end in kExtension (the replies).
std::vector<std::string> ReplyFileNames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    const size_t length = strlen(kExtension);
    if (name.size() > length && LowerCase(name.substr(name.size() - length)) == kExtension)
      names.push_back(std::move(name));
  }
  return names;
}

// Removes the temporary files of reply writes whose process has gone (a kill
// between the write and its rename): ReplaceFile names them
// "<reply>.~<pid>_<thread>_<n>". A live writer's file, this process's
// included, is left to its rename.
void RemoveAbandonedTemporaries(const std::string& folder) {
  const std::string marker = std::string(kExtension) + ".~";
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    const size_t at = name.find(marker);
    if (at == std::string::npos) continue;
    const char* digits = name.c_str() + at + marker.size();
    char* stop = nullptr;
    const long pid = strtol(digits, &stop, 10);
    if (stop == digits || *stop != '_' || pid <= 0 || pid == ::getpid()) continue;
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    ::unlink((folder + name).c_str());
  }
}

std::mutex gInstanceLock;  // guards gInstance between creation and release
Ref<ISMFileCache> gInstance;
TebCreationLock gCreationLock;

}  // namespace

// ---- Folders -------------------------------------------------------------

bool IsRemovableDrive(const std::string& path) { return IsRemovablePath(path); }

std::string DataTempFolder() {
  const std::string folder = WithSlash(GetFramework()->GetMainDir()) + "Temp/";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) throw EInOutError("Cannot create directory '" + folder + "'");
  return folder;
}

std::string SystemTempFolder() {
  for (const char* name : {"TEMP", "TMP", "TMPDIR"})
    if (const char* value = getenv(name); value && *value) return WithSlash(value);
  return DataTempFolder();
}

std::string UserTempFolder(const std::string& base) {
  const std::string folder = WithSlash(base) + "zudaz-" + std::to_string(getuid()) + "/";
  const std::string path = folder.substr(0, folder.size() - 1);
  if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    throw EInOutError("Cannot create directory '" + folder + "'");
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) throw EInOutError("Cannot create directory '" + folder + "'");
  // Others can write the shared temporary folder: a name made there first by
  // someone else must not become the place replies are trusted from.
  if (S_ISLNK(st.st_mode) || !S_ISDIR(st.st_mode)) throw EInOutError("Refused cache folder '" + folder + "': not a folder");
  if (st.st_uid != getuid()) throw EInOutError("Refused cache folder '" + folder + "': owned by another user");
  if ((st.st_mode & 077) != 0) throw EInOutError("Refused cache folder '" + folder + "': open to other users");
  return folder;
}

std::string CacheTempFolder() {
  const std::string data = DataTempFolder();
  if (!IsRemovableDrive(data)) return data;
  const std::string system = SystemTempFolder();
  return system == data ? data : UserTempFolder(system);
}

std::string CacheBaseFolder() {
  const std::string main = WithSlash(GetFramework()->GetMainDir());
  return IsRemovableDrive(main) ? CacheTempFolder() : main;
}

std::string SMFileCacheFolder() { return CacheBaseFolder() + "cache/snomed/"; }

// ---- TSMFileCache ----------------------------------------------------------

void TSMFileCache::Open(const std::string& folder) {
  Ref<IInterface> held = AutoLock(lock_);
  folder_ = WithSlash(folder);
  std::error_code error;
  std::filesystem::create_directories(folder_, error);
  if (error || !std::filesystem::is_directory(folder_))
    throw EInOutError("Cannot create directory '" + folder_ + "'");
  RemoveAbandonedTemporaries(folder_);
  index_.clear();
  kept_.clear();
  keptBytes_ = 0;
  for (const std::string& name : ReplyFileNames(folder_)) index_.insert(LowerCase(name));
}

void TSMFileCache::Store(const std::string& key, const std::string& text) {
  Ref<IInterface> held = AutoLock(lock_);
  const std::string name = FileNameOf(key);
  const std::string fileName = folder_ + name;
  // The index is this instance's view; another instance may have cleared
  // the file since, and then the reply is written again.
  struct stat st {};
  if (index_.count(name) && ::lstat(fileName.c_str(), &st) == 0) return;
  ReplaceFile(fileName, text);
  index_.insert(name);
}

void TSMFileCache::ClearAll() {
  Ref<IInterface> held = AutoLock(lock_);
  // What the folder holds now, also the replies another instance stored
  // after this one listed it.
  for (const std::string& name : ReplyFileNames(folder_)) ::unlink((folder_ + name).c_str());
  index_.clear();
  kept_.clear();
  keptBytes_ = 0;
}

void TSMFileCache::CheckSnomedVersion() {
  try {
    std::string serverVersion;
    {
      TMFQSnomed mfq(nullptr);
      serverVersion = mfq.GetVersion("DEFAULT");
    }
    versionChecked_ = true;
    Ref<IFramework> framework = GetFramework();
    Ref<ISync> sync = framework->GetSync();
    Ref<IebStorage> storage = framework->GetGlobalStorage();
    std::string recorded;
    if (sync) sync->BeginRead();
    try {
      recorded = storage->ReadString("SNOMED-CT", "VERSION", "UNKNOWN");
    } catch (...) {
      if (sync) sync->EndRead();
      throw;
    }
    if (sync) sync->EndRead();
    // Byte order: release dates written as digits sort by age, and a recorded
    // release sorts before "UNKNOWN", so losing the server's version clears too.
    if (recorded < serverVersion || (recorded == "UNKNOWN" && serverVersion != "UNKNOWN")) {
      ClearAll();
      if (sync) sync->BeginWrite();
      try {
        storage->WriteString("SNOMED-CT", "VERSION", serverVersion);
        storage->UpdateFile();
      } catch (...) {
        if (sync) sync->EndWrite();
        throw;
      }
      if (sync) sync->EndWrite();
    }
  } catch (const std::exception& e) {
    GetFramework()->GetLog()->LogException(&e, "TSMFileCache.CheckSnomedVersion");
  }
}

bool TSMFileCache::Lookup(const std::string& key, std::string& text) { return Find(key, text, nullptr); }

bool TSMFileCache::LookupReply(const std::string& key, std::string& text,
                               std::shared_ptr<const TSMParsedReply>& parsed) {
  parsed = nullptr;
  return Find(key, text, &parsed);
}

bool TSMFileCache::Find(const std::string& key, std::string& text, std::shared_ptr<const TSMParsedReply>* parsed) {
  text.clear();
  if (!versionChecked_) CheckSnomedVersion();
  Ref<IInterface> held = AutoLock(lock_);
  const std::string name = FileNameOf(key);
  const auto kept = kept_.find(name);
  // Every kept text is listed: only a name not kept is looked up in the index.
  if (kept == kept_.end() && !index_.count(name)) return false;
  const std::string& fileName = path_.assign(folder_).append(name);
  // The file is asked for every time, so that another instance's clear or
  // replacement counts; only its unchanged content comes from memory.
  struct stat st {};
  if (kept != kept_.end()) {
    if (::lstat(fileName.c_str(), &st) == 0 && SameFile(st, kept->second.identity)) {
      if (parsed && kept->second.parsed) *parsed = kept->second.parsed;
      else text = kept->second.text;
      return true;
    }
    keptBytes_ -= kept->second.text.size() + kept->second.parsedBytes;
    kept_.erase(kept);
  }
  // A listed file that has gone since is a miss; its entry stays.
  if (!ReadWhole(fileName, text, st)) return false;
  if (S_ISREG(st.st_mode) && keptBytes_ + text.size() <= kKeptBytes) {
    kept_.emplace(name, TKept{text, st, nullptr, 0});
    keptBytes_ += text.size();
  }
  return true;
}

void TSMFileCache::KeepParsed(const std::string& key, const std::string& text,
                              std::shared_ptr<const TSMParsedReply> parsed) {
  if (!parsed || !parsed->message) return;
  Ref<IInterface> held = AutoLock(lock_);
  const auto kept = kept_.find(FileNameOf(key));
  if (kept == kept_.end() || kept->second.parsed || kept->second.text != text) return;
  // About what the parsed tree takes: a parse sizes its slabs at eight
  // bytes per byte of text.
  const size_t bytes = 8 * text.size();
  if (keptBytes_ + bytes > kKeptBytes) return;
  kept->second.parsed = std::move(parsed);
  kept->second.parsedBytes = bytes;
  keptBytes_ += bytes;
}

bool TSMFileCache::LookupQRD(IQRD* qrd, std::string& text, std::string& key) {
  text.clear();
  key = TsmQuery::QRDKey(qrd);
  return Lookup(key, text);
}

// ---- The process's cache ------------------------------------------------------

Ref<ISMFileCache> GetSMFileCache() {
  {
    std::lock_guard<std::mutex> g(gInstanceLock);
    if (gInstance) return gInstance;
  }
  std::lock_guard<TebCreationLock> creation(gCreationLock);
  {
    std::lock_guard<std::mutex> g(gInstanceLock);
    if (gInstance) return gInstance;
  }
  Ref<ISMFileCache> cache(new TSMFileCache);
  cache->Open(SMFileCacheFolder());
  std::lock_guard<std::mutex> g(gInstanceLock);
  gInstance = cache;
  return cache;
}

void ReleaseSMFileCache() {
  Ref<ISMFileCache> old;
  {
    std::lock_guard<std::mutex> g(gInstanceLock);
    old = std::move(gInstance);
    gInstance = Ref<ISMFileCache>();
  }
}
