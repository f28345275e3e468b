#pragma once
// The scripted terminology server of the terminology tests: an MLLP
// listener thread on 127.0.0.1 (port of the system's choosing) answering
// master-file queries by (QRD-4, first QRD-9 identifier) with scripted RDT
// rows, counting and keeping every request. UseAsDefault makes it the
// settings' default server ("DEFAULT": MLLP, no encryption).
//
//   termtest::TTerminologyServer server;
//   server.UseAsDefault();
//   server.Script("CHILDREN", "138875005", {"RDT|CONCEPT|404684003|0|Clinical finding"});
//   ... requests ...
//   EXPECT_EQ(server.Count("CHILDREN", "138875005"), 1);
//
// Unscripted requests are answered "AA" with no rows.
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/framework.h"
#include "transport/serverdefs.h"
#include "transport/tests/connection/mllp_listener.h"

namespace termtest {

// Field n (HL7 numbering, MSH counting its separator) of the first segment
// with id in an HL7 text, as sent (escapes kept); "" when absent.
inline std::string Field(const std::string& text, const std::string& id, size_t n) {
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

// Repetitions of a field text ("~"), and the components of one ("^").
inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// QRD-4 and the identifier of the first QRD-9 repetition of a request.
inline std::pair<std::string, std::string> QueryOf(const std::string& request) {
  const std::vector<std::string> repetitions = Split(Field(request, "QRD", 9), '~');
  const std::vector<std::string> components =
      repetitions.empty() ? std::vector<std::string>() : Split(repetitions[0], '^');
  return {Field(request, "QRD", 4), components.empty() ? "" : components[0]};
}

// base with its Verhoeff check digit appended: synthetic concept ids.
inline std::string WithCheckDigit(const std::string& base) {
  static constexpr int d[10][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 0, 6, 7, 8, 9, 5},
                                    {2, 3, 4, 0, 1, 7, 8, 9, 5, 6}, {3, 4, 0, 1, 2, 8, 9, 5, 6, 7},
                                    {4, 0, 1, 2, 3, 9, 5, 6, 7, 8}, {5, 9, 8, 7, 6, 0, 4, 3, 2, 1},
                                    {6, 5, 9, 8, 7, 1, 0, 4, 3, 2}, {7, 6, 5, 9, 8, 2, 1, 0, 4, 3},
                                    {8, 7, 6, 5, 9, 3, 2, 1, 0, 4}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}};
  static constexpr int p[8][10] = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 5, 7, 6, 2, 8, 3, 0, 9, 4},
                                   {5, 8, 0, 3, 7, 9, 6, 1, 4, 2}, {8, 9, 1, 6, 0, 4, 3, 5, 2, 7},
                                   {9, 4, 5, 3, 1, 2, 6, 8, 7, 0}, {4, 2, 8, 6, 5, 7, 3, 9, 0, 1},
                                   {2, 7, 9, 3, 8, 0, 6, 4, 1, 5}, {7, 0, 4, 6, 9, 1, 3, 2, 5, 8}};
  static constexpr int inverse[10] = {0, 4, 3, 2, 1, 5, 6, 7, 8, 9};
  int c = 0;
  // Positions counted from the right as if the check digit were already there.
  for (size_t i = 0; i < base.size(); ++i) c = d[c][p[(i + 1) % 8][base[base.size() - 1 - i] - '0']];
  return base + static_cast<char>('0' + inverse[c]);
}

class TTerminologyServer {
 public:
  TTerminologyServer()
      : listener_("TERMINOLOGY", [this](const std::string& request) { return Answer(request); }) {}

  int Port() const { return listener_.Port(); }

  // Server "TERMINOLOGY" at this port, named the default server.
  void UseAsDefault(const std::string& name = "TERMINOLOGY") {
    Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
    const std::string section = kServerSectionPrefix + name;
    storage->EraseSection(section);
    storage->WriteString(section, "HOST", "127.0.0.1");
    storage->WriteInteger(section, "PORT", Port());
    storage->WriteString(kServersSection, "DEFAULT", name);
  }

  // The reply to requests of queryId for identifier ("*": any identifier):
  // MSH, MSA with ack (MSA-6 text errorText) and the segments given.
  void Script(const std::string& queryId, const std::string& identifier, const std::vector<std::string>& segments,
              const std::string& ack = "AA", const std::string& errorText = "") {
    std::string text = Header() + "MSA|" + ack + "|1||||^" + errorText + "\r";
    for (const std::string& s : segments) text += s + "\r";
    ScriptText(queryId, identifier, text);
  }
  // The whole reply text, as it is.
  void ScriptText(const std::string& queryId, const std::string& identifier, const std::string& text) {
    std::lock_guard<std::mutex> g(lock_);
    scripts_[{queryId, identifier}] = text;
  }
  void ClearScripts() {
    std::lock_guard<std::mutex> g(lock_);
    scripts_.clear();
  }

  // Requests received for queryId and identifier ("*": any).
  int Count(const std::string& queryId, const std::string& identifier = "*") {
    std::lock_guard<std::mutex> g(lock_);
    int n = 0;
    for (const std::string& r : requests_) {
      const auto [q, id] = QueryOf(r);
      if (q == queryId && (identifier == "*" || id == identifier)) ++n;
    }
    return n;
  }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
  }
  // The last request of queryId; "" when none came.
  std::string Last(const std::string& queryId) {
    std::lock_guard<std::mutex> g(lock_);
    for (auto at = requests_.rbegin(); at != requests_.rend(); ++at)
      if (QueryOf(*at).first == queryId) return *at;
    return "";
  }
  void ClearRequests() {
    std::lock_guard<std::mutex> g(lock_);
    requests_.clear();
  }

  static std::string Header() { return "MSH|^~\\&|TERMINOLOGY|SERVER|ZUDAZ|HOME|20260101120000||ACK^M03|1|P|2.4\r"; }

 private:
  mllptest::TAnswer Answer(const std::string& request) {
    const auto [queryId, identifier] = QueryOf(request);
    std::string reply;
    {
      std::lock_guard<std::mutex> g(lock_);
      requests_.push_back(request);
      auto found = scripts_.find({queryId, identifier});
      if (found == scripts_.end()) found = scripts_.find({queryId, "*"});
      reply = found != scripts_.end() ? found->second : Header() + "MSA|AA|1\r";
    }
    return mllptest::TAnswer{MLLPFrame(reply)};
  }

  std::mutex lock_;  // guards what follows
  std::map<std::pair<std::string, std::string>, std::string> scripts_;
  std::vector<std::string> requests_;
  mllptest::TMLLPListener listener_;  // last: stopped before the scripts go
};

}  // namespace termtest
