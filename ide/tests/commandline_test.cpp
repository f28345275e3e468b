/*
 * Runs ParseIdeCommandLine over a table of argument lists and compares the export flag and the
 * files to open. A lambda over a fixed set of names answers whether a file exists, so the disk
 * plays no part.
 */
#include "ide/commandline.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(IdeCommandLine, OptionsAndFiles) {
  const std::set<std::string> files = {"a.zudaz", "b.zudaz", "c", "c.zudaz", "dir/d.txt"};
  auto exists = [&](const std::string& name) { return files.count(name) > 0; };
  // The rows expect an option to count only in its exact spelling, other arguments starting with
  // "-" to be dropped, and a file named twice to be opened twice.
  struct Row {
    std::vector<std::string> args;
    bool exportOn;
    std::vector<std::string> opened;
  } rows[] = {
      {{}, false, {}},
      // Without its extension, then with it: both found.
      {{"a", "b.zudaz"}, false, {"a.zudaz", "b.zudaz"}},
      // A file of exactly that name wins over the one with ".zudaz".
      {{"c"}, false, {"c"}},
      {{"dir/d.txt", "missing", "missing.zudaz"}, false, {"dir/d.txt"}},
      {{"-enable_delphi_export"}, true, {}},
      {{"-ENABLE_DELPHI_EXPORT", "--enable_delphi_export", "-T=/x/zudaz_ide.ini", "-"}, false, {}},
      {{"a", "-enable_delphi_export", "a"}, true, {"a.zudaz", "a.zudaz"}},
      {{""}, false, {}},
  };
  for (const Row& row : rows) {
    const TIdeCommandLine line = ParseIdeCommandLine(row.args, exists);
    // Brackets keep an empty argument visible in a failure message, as "[]".
    std::string label;
    for (const auto& a : row.args) label += "[" + a + "]";
    EXPECT_EQ(line.EnableDelphiExport, row.exportOn) << label;
    EXPECT_EQ(line.Files, row.opened) << label;
  }
}

}  // namespace
