#pragma once
// Helpers of these tests: message texts from segment lines, the segment
// lines of a text, one field or component of a line, and what a call raised.
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/exceptions.h"

namespace rebuild_tests {

// A file and batch header, each with its line end.
inline const std::string kFileHeaders =
    "FHS|^~\\&|LAB|HOSP|GP|CLINIC|20240102||results.hl7||F77\rBHS|^~\\&|LAB|HOSP|GP|CLINIC|20240102||||B77\r";

inline std::string Msg(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines = Split(text, '\r');
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// Field n of a segment line as HL7 numbers it (MSH-3 is the third field
// even though MSH-1 is the separator); "" past the last.
inline std::string Field(const std::string& line, size_t n) {
  const std::vector<std::string> fields = Split(line, '|');
  const bool header = line.rfind("MSH", 0) == 0 || line.rfind("FHS", 0) == 0 || line.rfind("BHS", 0) == 0;
  const size_t at = header ? n - 1 : n;
  return at < fields.size() ? fields[at] : "";
}

// Component c (from 1) of field n.
inline std::string Component(const std::string& line, size_t n, size_t c) {
  const std::vector<std::string> parts = Split(Field(line, n), '^');
  return c - 1 < parts.size() ? parts[c - 1] : "";
}

// A segment line with the given fields (HL7 numbers, not MSH).
inline std::string Seg(const std::string& id, std::initializer_list<std::pair<size_t, std::string>> fields) {
  std::vector<std::string> values;
  for (const auto& [n, value] : fields) {
    if (values.size() < n) values.resize(n);
    values[n - 1] = value;
  }
  std::string line = id;
  for (const std::string& value : values) line += "|" + value;
  return line;
}

// The segment ids of a text, joined by blanks.
inline std::string Ids(const std::string& text) {
  std::string ids;
  for (const std::string& line : Lines(text)) ids += (ids.empty() ? "" : " ") + line.substr(0, 3);
  return ids;
}

// The lines of text whose id is id.
inline std::vector<std::string> Segments(const std::string& text, const std::string& id) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text))
    if (line.rfind(id, 0) == 0) found.push_back(line);
  return found;
}

// "Class: message" of what f raised, "" when it returned.
inline std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return ExceptionClassName(e) + ": " + ExceptionMessage(e);
  }
  return "";
}

}  // namespace rebuild_tests
