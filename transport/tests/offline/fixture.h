#pragma once
// What the offline server's tests share: offline_peer.py (python3-hl7's
// MLLP server, scripted through its folder) started and stopped by a test,
// ORU messages whose last segment shows whether they arrived whole, the
// queue folder's files, and a throw-away folder.
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/process.h"

namespace offlinetest {

// A folder made for one test and removed with it.
class TTempFolder {
 public:
  TTempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz-offline-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  ~TTempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// An ORU^R01 with control id id, ending "NTE|1||END <id>".
inline std::string ORU(const std::string& id) {
  return "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101120000||ORU^R01|" + id +
         "|P|2.4\rPID|1||123^^^HOSP\rOBR|1|||GLU^Glucose^L\rOBX|1|NM|GLU^Glucose^L||5.4|mmol/L\rNTE|1||END " + id +
         "\r";
}

// The names in folder whose name ends in tail, hidden ones too.
inline std::vector<std::string> FilesEndingIn(const std::string& folder, const std::string& tail) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
      names.push_back(name);
  }
  return names;
}

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline unsigned ModeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// offline_peer.py over a folder of its own, on port (0: the system's choice).
class TOfflinePeer {
 public:
  explicit TOfflinePeer(int port = 0) {
    int fds[2];
    if (pipe(fds) != 0) return;
    TProcessOptions options;
    options.outputFd = fds[1];
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    child_ = std::make_unique<TChildProcess>(
        python, std::vector<std::string>{ZUDAZ_OFFLINE_PEER, folder_.Path(), std::to_string(port)}, options);
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    port_ = std::atoi(line.c_str());
  }
  ~TOfflinePeer() { Stop(); }
  void Stop() {
    if (child_) {
      kill(child_->Pid(), SIGTERM);
      child_->Wait(5000);
      child_.reset();
    }
  }
  int Port() const { return port_; }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_.Path() + name + ".new", std::ios::binary) << text;
    std::rename((folder_.Path() + name + ".new").c_str(), (folder_.Path() + name).c_str());
  }
  void Remove(const std::string& name) { ::unlink((folder_.Path() + name).c_str()); }
  std::vector<std::string> Lines(const std::string& log) const {
    std::ifstream in(folder_.Path() + log, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The control ids received, in order; torn counts the messages that did
  // not arrive whole.
  std::vector<std::string> Received(size_t* torn = nullptr) const {
    std::vector<std::string> ids;
    if (torn) *torn = 0;
    for (const std::string& line : Lines("requests.log")) {
      const size_t tab = line.find('\t');
      ids.push_back(line.substr(0, tab));
      if (torn && line.substr(tab + 1) != "whole") ++*torn;
    }
    return ids;
  }

 private:
  TTempFolder folder_;
  std::unique_ptr<TChildProcess> child_;
  int port_ = 0;
};

}  // namespace offlinetest
