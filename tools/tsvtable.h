#pragma once
// Tab-separated table files of the build-time generators: one record a
// line, cells split at tabs, "#" starts a comment line, blank lines are
// skipped. Every record keeps its file and line so a checker can stop the
// build naming the line at fault (docs/hl7-tables.md).
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tablefile.h"

struct TTableRecord {
  std::string file;
  size_t line = 0;
  std::vector<std::string> cells;

  std::string Where() const { return file + ":" + std::to_string(line); }
  const std::string& Kind() const { return cells.front(); }
  // Cell i, or "" past the end (trailing optional cells may be left off).
  std::string Cell(size_t i) const { return i < cells.size() ? cells[i] : std::string(); }
};

// A table fault: the text starts with "file:line: ".
class TTableError : public std::runtime_error {
 public:
  TTableError(const TTableRecord& at, const std::string& what) : std::runtime_error(at.Where() + ": " + what) {}
  TTableError(const std::string& file, size_t line, const std::string& what)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + what) {}
};

inline std::vector<std::string> SplitTableLine(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  // Trailing empty cells are left-off optional cells, not values.
  while (cells.size() > 1 && cells.back().empty()) cells.pop_back();
  return cells;
}

inline std::vector<TTableRecord> ReadTableFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::vector<TTableRecord> records;
  std::string line;
  size_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    TTableRecord r;
    r.file = path;
    r.line = number;
    r.cells = SplitTableLine(line);
    for (const std::string& c : r.cells)
      if (c.empty()) throw TTableError(r, "empty cell (write - for none)");
    records.push_back(std::move(r));
  }
  return records;
}

// A record of exactly n cells, its kind included.
inline void RequireCells(const TTableRecord& r, size_t n) {
  if (r.cells.size() != n)
    throw TTableError(r, r.Kind() + " record needs " + std::to_string(n - 1) + " cells, has " +
                             std::to_string(r.cells.size() - 1));
}

// The items of a list cell ("-" is none).
inline std::vector<std::string> SplitList(const std::string& s, char sep = ',') {
  std::vector<std::string> out;
  if (s == "-") return out;
  std::stringstream in(s);
  std::string item;
  while (std::getline(in, item, sep)) out.push_back(item);
  return out;
}

// A cell holding a whole number; six digits at most, so it cannot overflow.
inline int ToInt(const TTableRecord& at, const std::string& s, const std::string& what) {
  if (s.empty() || s.size() > 6 || s.find_first_not_of("0123456789") != std::string::npos)
    throw TTableError(at, what + " must be a number, not \"" + s + "\"");
  return std::stoi(s);
}

// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" with hexadecimal digits.
inline bool IsGuid(const std::string& g) {
  if (g.size() != 38 || g.front() != '{' || g.back() != '}') return false;
  for (size_t i = 1; i < 37; ++i) {
    const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
    if (dash ? g[i] != '-' : !std::isxdigit(static_cast<unsigned char>(g[i]))) return false;
  }
  return true;
}

inline std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Writes text to path only when it differs from what is there, through a
// file beside it, so an unchanged output keeps its time stamp.
inline bool WriteIfChanged(const std::string& path, const std::string& text) {
  {
    std::ifstream old(path, std::ios::binary);
    if (old) {
      std::string current((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
      if (current == text) return true;
    }
  }
  return WriteTableFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The file name of a table without folder and extension ("person").
inline std::string FileStem(const std::string& path) {
  std::string base = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const size_t dot = base.rfind('.');
  return dot == std::string::npos ? base : base.substr(0, dot);
}
// The stem as part of a C++ name ("composites-more" -> "composites_more").
inline std::string StemIdent(const std::string& stem) {
  std::string out = stem;
  for (char& c : out)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return out;
}

// Writes a generated file under root, making its folders; raises when it cannot.
inline void Write(const std::string& root, const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(root + "/" + path).parent_path());
  if (!WriteIfChanged(root + "/" + path, text)) throw std::runtime_error("cannot write " + root + "/" + path);
}

// Sorts the operations of one interface by slot and checks that slots 0 to
// count - 1 are each given once (T has `at` and `slot`).
template <class T>
void SortAndCheckSlots(std::vector<T>& ops, const TTableRecord& owner, const std::string& name, int count) {
  std::sort(ops.begin(), ops.end(), [](const T& a, const T& b) { return a.slot < b.slot; });
  for (size_t s = 0; s < ops.size(); ++s) {
    if (ops[s].slot != static_cast<int>(s)) {
      if (ops[s].slot < static_cast<int>(s))
        throw TTableError(ops[s].at, name + " slot " + std::to_string(ops[s].slot) + " given twice");
      throw TTableError(ops[s].at, name + " has no operation in slot " + std::to_string(s));
    }
  }
  if (static_cast<int>(ops.size()) != count)
    throw TTableError(owner, name + " states " + std::to_string(count) + " operations, the table gives " +
                                 std::to_string(ops.size()));
}
