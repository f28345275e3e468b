#include "framework/settings/safeini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "framework/core/strutils.h"
#include "platform/streams.h"

namespace {

// Makes the rename itself survive a crash; a failure here loses nothing
// already in place, so it is not reported.
void SyncFolderOf(const std::string& fileName) {
  std::string folder = ExtractFilePath(fileName);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void TSafeMemIniFile::UpdateFile() {
  TStringList list;
  GetStrings(list);
  const std::string text = list.Text();
  const std::string temp = FileName() + ".tmp";

  WriteFileToDisk(temp, text, FileName(), temp, false);
  // rename replaces the old file in one step: there is never a moment
  // without it, and the data never lies only in the ".tmp" file.
  if (::rename(temp.c_str(), FileName().c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw ESafeIniFileException_RenameFailed("Unable to rename temporary ini \"" + temp +
                                             "\" file to real ini file " + FileName() +
                                             " - ini file update failed. errno=" + IntToStr(error));
  }
  SyncFolderOf(FileName());
}
