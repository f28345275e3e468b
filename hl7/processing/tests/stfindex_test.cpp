// The staff cache's index: look-up without case, the first live entry of a
// name winning, a record's entries replaced without disturbing the others
// (also across compaction) and the prefix search for a second copy.
#include "hl7/processing/stfindex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(STFIndex, ARecordIsReplacedWhereverItsEntriesStand) {
  TSTFIndex index;
  index.Add("049871AX", 1);
  index.Add("L123", 1);  // a second identifier of the same record
  index.Add("049872BX", 2);
  index.Add("049871AX", 3);  // a second copy: the first entry wins
  EXPECT_EQ(index.FindSegment("049871ax"), 1);
  EXPECT_EQ(index.FindSegment("l123"), 1);
  EXPECT_EQ(index.FindSegment("049873CX"), -1);
  EXPECT_EQ(index.Size(), 4u);

  index.DropSegment(1);
  EXPECT_EQ(index.FindSegment("L123"), -1);
  EXPECT_EQ(index.FindSegment("049871AX"), 3) << "the next live entry of the name";
  index.Add("049871AX", 1);  // re-indexed after the others
  EXPECT_EQ(index.FindSegment("049871AX"), 3);
  EXPECT_EQ(index.Names(), (std::vector<std::string>{"049872BX", "049871AX", "049871AX"}));
  index.DropSegment(9);  // none: nothing changes
  EXPECT_EQ(index.Size(), 3u);
}

TEST(STFIndex, ReplacingEveryRecordManyTimesKeepsEachFoundOnce) {
  TSTFIndex index;
  const int records = 300;
  const auto name = [](int i) { return "P" + std::to_string(1000 + i); };
  for (int i = 0; i < records; ++i) index.Add(name(i), i + 1);
  for (int round = 0; round < 5; ++round)  // compacts several times on the way
    for (int i = 0; i < records; ++i) {
      index.DropSegment(i + 1);
      index.Add(name(i), i + 1);
    }
  EXPECT_EQ(index.Size(), static_cast<size_t>(records));
  EXPECT_EQ(index.Names().size(), static_cast<size_t>(records));
  for (int i = 0; i < records; ++i) ASSERT_EQ(index.FindSegment(name(i)), i + 1) << name(i);
}

TEST(STFIndex, ThePrefixSearchFindsAnotherRecordOnly) {
  TSTFIndex index;
  index.Add("049871AX", 1);
  index.Add("049871AXB", 2);
  index.Add("049871", 3);
  index.Add("149871AX", 4);
  const struct {
    const char* prefix;
    int32_t except;
    int32_t found;
  } rows[] = {
      {"049871AX", 1, 2},   // a longer name with the prefix
      {"049871AXB", 2, -1}, // only the record itself
      {"049871AX", 2, 1},
      {"049871ax", 0, -1},  // with case
      {"149871AX", 4, -1},
      {"5", 0, -1},
  };
  for (const auto& row : rows) EXPECT_EQ(index.FindOtherWithPrefix(row.prefix, row.except), row.found) << row.prefix;
  index.DropSegment(2);
  EXPECT_EQ(index.FindOtherWithPrefix("049871AX", 1), -1) << "a dropped record is no copy";
}

}  // namespace
