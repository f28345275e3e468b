/*
 * Finds the documents folder from the environment, the user-dirs.dirs file and the disk.
 * GetMyDocumentsFolder reads the two variables and passes them on, so DocumentsFolderOf depends
 * only on its arguments and the file system. An entry in user-dirs.dirs wins even when its folder
 * does not exist; only the Documents fallback is checked on disk.
 */
#include "platform/shell.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/sysutils.h"

namespace {
bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The size test keeps a lone delimiter, the root folder, from becoming empty.
std::string WithoutTrailingDelimiter(std::string path) {
  while (path.size() > 1 && path.back() == PathDelim) path.pop_back();
  return path;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: a quoted path
// that is absolute or starts with $HOME; "" when absent or of another form.
std::string XdgDocumentsDir(const std::string& fileName, const std::string& home) {
  std::ifstream in(fileName);
  std::string line;
  std::string found;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos || Trim(line.substr(0, eq)) != "XDG_DOCUMENTS_DIR") continue;
    std::string value = Trim(line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    for (const char* var : {"${HOME}", "$HOME"}) {
      const std::string v(var);
      // The variable's name must end here: "$HOME" and "$HOME/Docs" match, while "$HOMEX/Docs"
      // does not and is dropped below, as it does not start with the delimiter.
      if (value.compare(0, v.size(), v) == 0 && (value.size() == v.size() || value[v.size()] == PathDelim)) {
        // Without a home the entry becomes empty; otherwise "$HOME/Docs" would pass as the
        // absolute path "/Docs".
        value = home.empty() ? std::string() : home + value.substr(v.size());
        break;
      }
    }
    found = !value.empty() && value[0] == PathDelim ? value : std::string();  // the last line counts
  }
  return found;
}
}  // namespace

std::string DocumentsFolderOf(const std::string& home, const std::string& configHome) {
  const std::string config = !configHome.empty() ? configHome : (home.empty() ? std::string() : home + "/.config");
  if (!config.empty()) {
    const std::string xdg = XdgDocumentsDir(IncludeTrailingPathDelimiter(config) + "user-dirs.dirs", home);
    if (!xdg.empty()) return WithoutTrailingDelimiter(xdg);
  }
  // An empty home must be ruled out first, as IncludeTrailingPathDelimiter would turn it into the
  // root.
  if (!home.empty() && IsFolder(IncludeTrailingPathDelimiter(home) + "Documents")) {
    return IncludeTrailingPathDelimiter(home) + "Documents";
  }
  return "";
}

std::string GetMyDocumentsFolder() {
  const char* home = std::getenv("HOME");
  const char* config = std::getenv("XDG_CONFIG_HOME");
  return DocumentsFolderOf(home ? WithoutTrailingDelimiter(home) : std::string(), config ? config : "");
}
