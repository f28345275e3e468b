// The image server's FTP folder, always answered with a trailing separator.
#include <string>

#include "config/gen/images.h"

// "/" is added unless the text is empty or already ends in "/" or "\"; the
// stored text keeps its own form.
std::string TImageServerConfig::GetFTPBaseDir() {
  std::string dir = ReadString(TConfigStore::Global, "IMAGESERVER", "FTPBaseDir", "c:\\ImageServer\\ftp");
  if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
  return dir;
}
