#include "hl7/processing/messagefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "platform/sysutils.h"

namespace {

constexpr const char* kSideFiles[] = {".ark", ".ack", ".Username"};

// A folder with a trailing "/"; "\" stands for "/".
std::string FolderName(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return IncludeTrailingPathDelimiter(path);
}

// Made with its parents when missing; only its owner reads patient data.
void MakeFolder(const std::string& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return;
  std::filesystem::create_directories(folder, error);
  if (error) throw EInOutError("Cannot create folder " + folder + ": " + error.message());
  ::chmod(folder.c_str(), 0700);
}

std::string Digits(int64_t number) {
  std::string digits = std::to_string(number);
  if (digits.size() < 10) digits.insert(0, 10 - digits.size(), '0');
  return digits;
}

// The number last taken in each folder by this process.
std::mutex gTakenLock;
std::map<std::string, int64_t> gTaken;

}  // namespace

TMessageFolder::TMessageFolder(const std::string& folder) : folder_(FolderName(folder)), archive_(folder_ + "ARCHIVE/") {
  MakeFolder(folder_);
  MakeFolder(archive_);
}

std::string TMessageFolder::CreateNext(int64_t first) {
  int64_t number = first;
  {
    std::lock_guard<std::mutex> guard(gTakenLock);
    const auto taken = gTaken.find(folder_);
    if (taken != gTaken.end()) number = std::max(number, taken->second + 1);
  }
  std::string name;
  const auto archived = [&](const std::string& digits) {
    return std::any_of(std::begin(kSideFiles), std::end(kSideFiles),
                       [&](const char* ext) { return FileExists(archive_ + digits + ext); });
  };
  for (;; ++number) {
    const std::string digits = Digits(number);
    if (archived(digits)) continue;  // the cheap pass over a long archive
    name = folder_ + digits + ".ark";
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno != EEXIST) throw EInOutError("Cannot create " + name + ": " + std::strerror(errno));
      continue;
    }
    ::close(fd);
    // Asked again once made: another process's file of the number is
    // either still here (the create failed) or moved by now (the archive
    // holds it), since the move is a rename. The first question alone
    // misses a number archived in between.
    if (!archived(digits)) break;
    ::unlink(name.c_str());  // ours: the number is the archive's
  }
  std::lock_guard<std::mutex> guard(gTakenLock);
  int64_t& taken = gTaken.try_emplace(folder_, number).first->second;
  taken = std::max(taken, number);
  return name;
}

void TMessageFolder::WriteSideFile(const std::string& saved, const char* ext, const std::string& text) const {
  SaveStringToFile(ChangeFileExt(saved, ext), text);
}

void TMessageFolder::Archive(const std::string& saved) const {
  for (const char* ext : kSideFiles) {
    const std::string from = ChangeFileExt(saved, ext);
    if (!FileExists(from)) continue;
    const std::string to = archive_ + ExtractFileName(from);
    if (!RenameNoReplace(from, to)) LogToFramework(2, "HL7Message not archived", from + ": " + std::strerror(errno));
  }
}
