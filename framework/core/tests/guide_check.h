#pragma once
// Keeps a guide under docs/ and the test that compiles its examples
// together: every C++ block of the guide must appear in the test's source,
// line by line (trimmed) and in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sysutils.h"

namespace guide_check {

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Which "## " sections of a guide one test answers for: only those named in
// Only (every section when empty), none of those in Skip. A guide whose
// sections need libraries of different levels is checked by one test each.
struct Sections {
  std::vector<std::string> Only;
  std::vector<std::string> Skip;
};

// The "## " heading above position p of text ("" before the first).
inline std::string SectionAt(const std::string& text, size_t p) {
  const size_t h = text.rfind("\n## ", p);
  if (h == std::string::npos) return "";
  const size_t start = h + 4;
  return Trim(text.substr(start, text.find('\n', start) - start));
}

inline bool Named(const std::vector<std::string>& names, const std::string& section) {
  return std::find(names.begin(), names.end(), section) != names.end();
}

// The repository root comes from the build (ZUDAZ_SOURCE_ROOT, a definition of
// the test target): __FILE__ may be relative when a compiler cache rewrites
// paths.
#ifndef ZUDAZ_SOURCE_ROOT
#error "a test checking a guide defines ZUDAZ_SOURCE_ROOT"
#endif

// guide is relative to the repository root; testFile is the caller's __FILE__,
// whose file name is looked up in <root>/<testFolder>.
inline void ExpectGuideCodeIn(const std::string& guide, const std::string& testFile, const std::string& testFolder,
                              int minBlocks, const Sections& sections = {}) {
  const std::string root = ZUDAZ_SOURCE_ROOT;
  const std::string testSource = root + "/" + testFolder + "/" + testFile.substr(testFile.rfind('/') + 1);
  const std::string text = ReadFile(root + "/" + guide);
  const std::string source = ReadFile(testSource);
  ASSERT_FALSE(text.empty()) << guide;
  ASSERT_FALSE(source.empty()) << testSource;
  int blocks = 0;
  const std::string open = "```cpp\n";
  for (size_t p = text.find(open); p != std::string::npos; p = text.find(open, p)) {
    p += open.size();
    const size_t end = text.find("```", p);
    ASSERT_NE(end, std::string::npos);
    const std::string section = SectionAt(text, p);
    if ((!sections.Only.empty() && !Named(sections.Only, section)) || Named(sections.Skip, section)) {
      p = end + 3;
      continue;
    }
    // Blocks may be indented less than in the test: compare trimmed lines.
    std::istringstream lines(text.substr(p, end - p));
    std::string line;
    size_t at = 0;
    while (std::getline(lines, line)) {
      const std::string t = Trim(line);
      if (t.empty()) continue;
      const size_t found = source.find(t, at);
      EXPECT_NE(found, std::string::npos) << "guide line not in the test source: " << t;
      if (found != std::string::npos) at = found + t.size();
    }
    ++blocks;
    p = end + 3;
  }
  EXPECT_GE(blocks, minBlocks);
}

}  // namespace guide_check
