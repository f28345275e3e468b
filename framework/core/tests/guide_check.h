#pragma once
// Keeps a guide under docs/ and the test that compiles its examples
// together: every C++ block of the guide must appear in the test's source,
// line by line (trimmed) and in order. fence names the blocks checked
// ("cpp"); a section whose code needs a later library marks its blocks
// with a fence of its own ("cpp zudaz") and has its own test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/sysutils.h"

namespace guide_check {

inline std::string ReadFile(const std::string& name) {
  std::ifstream in(name);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// guide is relative to the repository root; testSource is the caller's __FILE__,
// which lies in <root>/<testFolder>.
inline void ExpectGuideCodeIn(const std::string& guide, const std::string& testSource, const std::string& testFolder,
                              int minBlocks, const std::string& fence = "cpp") {
  const std::string root = testSource.substr(0, testSource.rfind("/" + testFolder + "/"));
  const std::string text = ReadFile(root + "/" + guide);
  const std::string source = ReadFile(testSource);
  ASSERT_FALSE(text.empty()) << guide;
  int blocks = 0;
  const std::string open = "```" + fence + "\n";
  for (size_t p = text.find(open); p != std::string::npos; p = text.find(open, p)) {
    p += open.size();
    const size_t end = text.find("```", p);
    ASSERT_NE(end, std::string::npos);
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
