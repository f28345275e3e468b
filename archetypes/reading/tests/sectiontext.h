// The text one section of a written archetype holds, for the grammar tests.
#pragma once

#include <string>

// From after the section's keyword line to the next unindented line.
inline std::string SectionOf(const std::string& written, const std::string& keyword) {
  const std::string start = "\r\n" + keyword + "\r\n";
  size_t begin = written.find(start);
  if (begin == std::string::npos) return "no " + keyword + " in " + written;
  begin += start.size();
  size_t end = begin;
  while (end < written.size() && written[end] == ' ') end = written.find("\r\n", end) + 2;
  return written.substr(begin, end - begin);
}
