/*
 * Fills a sorted string list with the names in one folder that match a semicolon-separated list of
 * masks. ReadFileNames scans the folder once per mask, tests each name with MatchesMask, then
 * filters by file kind. The directory must be set before that call.
 */
#include "framework/core/filelist.h"

#include <sys/stat.h>

#include <filesystem>

#include "framework/core/strutils.h"

namespace {

// "*" any run, "?" one character, without regard to ASCII case.
bool WildMatch(const std::string& name, size_t n, const std::string& mask, size_t m) {
  while (m < mask.size()) {
    if (mask[m] == '*') {
      while (m < mask.size() && mask[m] == '*') ++m;
      if (m == mask.size()) return true;
      // The star may swallow any number of characters, so the rest of the mask is tried at each
      // later position: for "*.b" and "a.b", k=0 fails and k=1 matches.
      for (size_t k = n; k <= name.size(); ++k) {
        if (WildMatch(name, k, mask, m)) return true;
      }
      return false;
    }
    if (n == name.size()) return false;
    if (mask[m] != '?' && UpCaseAscii(mask[m]) != UpCaseAscii(name[n])) return false;
    ++n, ++m;
  }
  return n == name.size();
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  if (WildMatch(name, 0, mask, 0)) return true;
  // As on Windows, "x.*" also finds "x" ("*.*" finds every name).
  return mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 &&
         name.find('.') == std::string::npos && WildMatch(name + ".", 0, mask, 0);
}

}  // namespace

TFileList::TFileList() {
  SetSorted(true);
  SetDuplicates(dupIgnore);
}

void TFileList::SetMask(const std::string& mask) {
  if (mask != mask_) mask_ = mask;
}

void TFileList::ReadFileNames() {
  if (Trim(directory_).empty()) {
    throw EFileListDirectoryNotSet("Directory must be set on TFileList before ReadFileNames");
  }
  // Comes after the directory check, so a blank directory throws with the previous names still
  // listed.
  Clear();
  const std::string folder = AddTrailingBackslash(directory_);
  std::string masks = mask_;
  while (!masks.empty()) {
    const std::string pattern = Trim(TakeToken(masks, ';'));
    if (pattern.empty()) continue;
    std::error_code error;
    // The error_code forms end the scan on failure instead of throwing.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
      const std::string name = it->path().filename().string();
      if (!MatchesMask(name, pattern)) continue;
      if (name[0] == '.' && !(fileType_ & ftHidden)) continue;
      struct stat st {};
      if (::stat((folder + name).c_str(), &st) != 0) continue;  // a dangling link finds nothing
      if (S_ISDIR(st.st_mode)) {
        if (!(fileType_ & ftDirectory)) continue;
      } else if (!S_ISREG(st.st_mode)) {
        if (!(fileType_ & ftSystem)) continue;  // sockets, pipes and devices
      }
      // A name matching two masks arrives here twice; dupIgnore drops the repeat.
      Add(name);
    }
  }
}
