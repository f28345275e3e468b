#pragma once
// mfq_peer.py (or another peer script taking the same folder) started over
// a throw-away folder that scripts it (see the script): what it received,
// what it answers, whether it stalls or fails.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"
#include "platform/tests/tempfolder.h"

class TMFQPeer {
 public:
  explicit TMFQPeer(const char* script = ZUDAZ_MFQ_PEER) {
    folder_ = testing_files::MakeTempFolder("zudaz-mfq-peer-") + "/";
    int fds[2];
    if (pipe(fds) != 0) return;
    TProcessOptions options;
    options.outputFd = fds[1];
    const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
    child_ = std::make_unique<TChildProcess>(python, std::vector<std::string>{script, folder_}, options);
    close(fds[1]);
    std::string line;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(fds[0]);
    port_ = std::atoi(line.c_str());
  }
  ~TMFQPeer() {
    if (child_) {
      kill(child_->Pid(), SIGTERM);
      child_->Wait(5000);
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  int Port() const { return port_; }

  void Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ + name + ".new", std::ios::binary) << text;
    std::rename((folder_ + name + ".new").c_str(), (folder_ + name).c_str());
  }
  void Remove(const std::string& name) { ::unlink((folder_ + name).c_str()); }
  // While held, every reply waits.
  void Hold() { Write("hold", ""); }
  void Release() { Remove("hold"); }
  // The segments after MSH and MSA, one a line; "" answers MSH and MSA only.
  void SetReply(const std::string& lines) { Write("reply", lines); }
  // Each received block, oldest first.
  std::vector<std::string> Requests() const {
    std::ifstream in(folder_ + "requests.log", std::ios::binary);
    std::vector<std::string> blocks;
    std::string line;
    while (std::getline(in, line)) blocks.push_back(line);
    return blocks;
  }
  void ClearRequests() { Remove("requests.log"); }

 private:
  std::string folder_;
  std::unique_ptr<TChildProcess> child_;
  int port_ = 0;
};

// Field n (HL7 numbering; MSH counts its separator) of the segment with id
// in an HL7 text; "" when there is none.
inline std::string SegmentField(const std::string& text, const std::string& id, size_t n) {
  std::stringstream in(text);
  std::string segment;
  while (std::getline(in, segment, '\r')) {
    if (segment.compare(0, id.size() + 1, id + "|") != 0) continue;
    std::vector<std::string> fields;
    std::stringstream parts(segment);
    std::string field;
    while (std::getline(parts, field, '|')) fields.push_back(field);
    if (id == "MSH") fields.insert(fields.begin() + 1, "|");
    return n < fields.size() ? fields[n] : "";
  }
  return "";
}
