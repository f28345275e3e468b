// The code-range term map and its file.
#include "models/iso21090/termmap.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "platform/process.h"

namespace {

// The header as the file must carry it, letter for letter.
const char* const kHeader[5] = {
    "",
    "           ICD9 RANGE          ICD0 RANGE           CPT RANGE",
    "NAME     LOW       HIGH      LOW       HIGH      LOW       HIGH",
    "--------------------------------------------------------------------------",
    "",
};

// Lines split at CR LF, LF or CR; a terminator at the very end opens no
// further line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Without leading and trailing characters of code 32 or less.
std::string Trimmed(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

// The trimmed field of columns first to first + 9 (counted from 1), or
// what of it the line holds.
std::string Field(const std::string& line, size_t first) {
  const size_t at = first - 1;
  return at < line.size() ? Trimmed(line.substr(at, 10)) : std::string();
}

void AddRanges(const std::string& line, TTermMap& map) {
  struct Column {
    const char* system;
    size_t low;
  };
  static constexpr Column kColumns[] = {{"ICD9", 10}, {"ICD0", 30}, {"CPT", 50}};
  for (const Column& c : kColumns) {
    std::string low = Field(line, c.low), high = Field(line, c.low + 10);
    if (low.empty() && high.empty()) continue;
    // A single bound is a range of one code.
    if (low.empty()) low = high;
    if (high.empty()) high = low;
    map.ranges.push_back(std::make_unique<TTermRange>(TTermRange{c.system, std::move(high), std::move(low)}));
  }
}

struct TProcessTermMap {
  std::once_flag once;
  Ref<ITermMapper> mapper;
  std::exception_ptr error;  // of the load, raised again on every call
};

std::unique_ptr<TProcessTermMap>& ProcessTermMap() {
  static std::unique_ptr<TProcessTermMap> state = std::make_unique<TProcessTermMap>();
  return state;
}

std::string& TermMapFileOverride() {
  static std::string fileName;
  return fileName;
}

}  // namespace

void TTermMapper::LoadFromFile(const std::string& fileName) {
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + fileName + "\"");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EInOutError("Cannot read file \"" + fileName + "\"");
  LoadFromText(text);
}

void TTermMapper::LoadFromText(const std::string& text) {
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.size() <= 5) throw EKZUnitMapBadHeader("Bad Unit map header");
  for (size_t i = 0; i < 5; ++i)
    if (lines[i] != kHeader[i]) throw EKZUnitMapBadHeader("Invalid unit map header \"" + lines[i] + "\"");
  TTermMap* current = nullptr;  // null while a name is expected
  for (size_t i = 5; i < lines.size(); ++i) {
    const std::string name = Trimmed(lines[i]);
    if (name.empty()) {
      current = nullptr;
    } else if (!current) {
      auto map = std::make_unique<TTermMap>(name);
      current = map.get();
      taxonomies_.emplace_back(name, std::move(map));
    } else {
      AddRanges(lines[i], *current);
    }
  }
  std::stable_sort(taxonomies_.begin(), taxonomies_.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
}

bool TTermMapper::ContainsCode(const std::string& code, const std::string& codeSystem,
                               const std::string& taxonomy) {
  auto found = std::find_if(taxonomies_.begin(), taxonomies_.end(),
                            [&](const auto& t) { return SameText(t.first, taxonomy); });
  if (found == taxonomies_.end()) return false;
  // Text order, byte by byte: 250.01 lies in 250 to 250.93, and 9 is above 10.
  for (const std::unique_ptr<TTermRange>& r : found->second->ranges)
    if (r->codeSystem == codeSystem && code >= r->low && code <= r->high) return true;
  return false;
}

Ref<ITermMapper> GetTermMapper() {
  TProcessTermMap& state = *ProcessTermMap();
  std::call_once(state.once, [&state] {
    Ref<TTermMapper> mapper(new TTermMapper);
    state.mapper = mapper;
    const std::string& override = TermMapFileOverride();
    const std::string fileName =
        override.empty() ? IncludeTrailingPathDelimiter(ExecutableDir()) + "Taxonomy.txt" : override;
    if (!FileExists(fileName)) return;
    try {
      mapper->LoadFromFile(fileName);
    } catch (...) {
      state.error = std::current_exception();
    }
  });
  if (state.error) std::rethrow_exception(state.error);
  return state.mapper;
}

void SetTermMapFileForTesting(const std::string& fileName) {
  TermMapFileOverride() = fileName;
  ProcessTermMap() = std::make_unique<TProcessTermMap>();
}
