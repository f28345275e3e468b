// The built-in REF^I12 structure: which ids it matches, the paths its parse
// tree answers, the undoing of parts that fail, and its display text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/processing/maps/structure.h"
#include "platform/sysutils.h"

namespace {

// Every row gets a fresh structure, since the parse tree lives in it. An index is the place of a
// segment in the row's ids, and -1 means the path leads to none. Occurrences count from 0, so
// "PRD=1" is the second PRD.
TEST(REFStructure, ParsesRecordPathsAndUndoWhatFails) {
  struct Row {
    std::vector<std::string> ids;
    bool matched;
    int32_t consumed;
    std::vector<std::pair<std::string, int32_t>> indexes;
    std::vector<std::pair<std::string, int32_t>> counts;
  };
  // In the first row PRD stands at 2 and 3, PID at 4, AL1 at 5 and 6, OBR at 7 and OBX at 8. A
  // step without "=n" answers for occurrence 0, so "HISTORY=0,OBR,OBX" gives 8.
  const std::vector<Row> rows = {
      {{"MSH", "RF1", "PRD", "PRD", "PID", "AL1", "AL1", "OBR", "OBX"}, true, 9,
       {{"PRD=1", 3}, {"AL1=1", 6}, {"HISTORY=0,OBR", 7}, {"HISTORY=0,OBR,OBX", 8}, {"MSH", 0}, {"PID=0", 4}},
       {{"PRD", 2}, {"AL1", 2}, {"HISTORY=0,OBR=0,OBX", 1}}},
      {{"MSH", "RF1", "PID"}, false, 0, {{"MSH", -1}}, {{"MSH", 0}}},  // PRD is required
      {{"MSH", "RF1", "PRD", "PID", "ORC", "PV1"}, true, 4, {{"PID", 3}, {"HISTORY=0,ORC", -1}, {"PV1", -1}},
       {{"HISTORY", 0}}},
      {{"MSH", "RF1", "PRD", "PID", "PRB", "VAR", "ROL", "OBX"}, true, 8,
       {{"PROBLEMS=0,PRB=0,VAR=0", 5}, {"PROBLEMS=0,ROL=0", 6}, {"PROBLEMS=0,OBX=0", 7}}, {{"PROBLEMS=0,PRB,VAR", 1}}},
      {{"MSH", "RF1", "PRD", "PID", "ORC", "RXO", "ORC", "RXO", "RXR", "PRB", "PRB"}, true, 11,
       {{"MEDICATIONS=0,DRUGS=1,RXO=0", 7}, {"MEDICATIONS=0,DRUGS=1,RXR=0", 8}, {"PROBLEMS=1,PRB", 10}},
       {{"MEDICATIONS=0,DRUGS", 2}, {"PROBLEMS", 2}}},
      {{"MSH", "RF1", "PRD", "PID", "ORC", "PRB"}, true, 4, {{"MEDICATIONS=0,DRUGS=0,ORC", -1}}, {{"MEDICATIONS", 0}}},
      {{"msh", "rf1", "prd", "pid", "gol", "rol", "var", "pth"}, true, 8,
       {{"GOALS=0,GOL", 4}, {"GOALS=0,ROL=0,VAR=0", 6}, {"PATHWAYS=0,PTH", 7}}, {}},
      {{}, false, 0, {{"MSH", -1}}, {}},
  };
  // A match need not use up all ids. In the third row ORC starts HISTORY, but PV1 follows where
  // OBR is required, so the group is undone, ORC is given back and the parse still matches with 4
  // consumed.
  for (const Row& row : rows) {
    std::unique_ptr<TRootNode> ref = CreateREFStructure();
    EXPECT_EQ(ref->SegmentIndex("MSH"), -1);  // before any parse
    EXPECT_EQ(ref->SegmentCount("MSH"), 0);
    int32_t position = 0;
    TStringList entries;
    EXPECT_EQ(ref->Parse(row.ids, position, "", 0, &entries), row.matched) << row.ids.size();
    EXPECT_EQ(position, row.consumed);
    if (!row.matched) {
      // MSH and RF1 had matched before the missing PRD was found, so an empty tree shows they were
      // taken out again.
      EXPECT_EQ(ref->ParseTree()->ChildCount(), 0);
    }
    // One entry is written per consumed segment, and none remain from a failed parse.
    EXPECT_EQ(entries.Count(), row.matched ? row.consumed : 0);
    for (const auto& [path, index] : row.indexes) EXPECT_EQ(ref->SegmentIndex(path), index) << path;
    for (const auto& [path, count] : row.counts) EXPECT_EQ(ref->SegmentCount(path), count) << path;
  }
}

TEST(REFStructure, EntriesCarryTheirPathsAndLookupsNeedNumbers) {
  std::unique_ptr<TRootNode> ref = CreateREFStructure();
  int32_t position = 0;
  TStringList entries;
  ref->Parse({"MSH", "RF1", "PRD", "PRD", "PID", "OBR", "OBX", "OBX", "PRB", "ROL", "VAR"}, position, "", 0, &entries);
  std::string lines;
  for (int32_t i = 0; i < entries.Count(); ++i) lines += entries[i] + ";";
  // An entry is the path with its occurrence, then "@" and the position in the ids. Occurrences
  // restart under each parent, so the two OBXs are 0 and 1 below OBR=0.
  EXPECT_EQ(lines,
            "MSH=0@0;RF1=0@1;PRD=0@2;PRD=1@3;PID=0@4;HISTORY=0,OBR=0@5;HISTORY=0,OBR=0,OBX=0@6;"
            "HISTORY=0,OBR=0,OBX=1@7;PROBLEMS=0,PRB=0@8;PROBLEMS=0,ROL=0@9;PROBLEMS=0,ROL=0,VAR=0@10;");
  // Empty steps between commas are skipped, and ROL without a number means ROL=0.
  EXPECT_EQ(ref->SegmentIndex(",,PROBLEMS=0,,ROL,VAR=0,"), 10);
  EXPECT_EQ(ref->SegmentIndex("PROBLEMS"), -1);  // a path step, not a segment
  EXPECT_THROW(ref->SegmentIndex("PRD=one"), EConvertError);
  EXPECT_EQ(ref->SegmentCount("PRD=one,X"), 0);  // the count reads such an occurrence as 0
  EXPECT_EQ(ref->SegmentCount("HISTORY=x,OBR"), 1);
}

TEST(REFStructure, WritesItsDisplayText) {
  const std::string problems = "PRB";
  // The three care groups print alike except for the group name and the head segment. The
  // unindented "]" and the breaks inside the ROL part belong to the exact text.
  auto care = [](const std::string& group, const std::string& head) {
    return "    [\r\n"
           "        {          \"" + group + "\" Cardinality 1-2147483647\r\n"
           "            " + head + "\r\n"
           "                {[VAR]}\r\n"
           "            {[ROL{[VAR]}\r\n"
           "]}\r\n"
           "            {[OBX]}\r\n"
           "        }\r\n"
           "]\r\n";
  };
  const std::string expected =
      "    MSH\r\n"
      "    RF1\r\n"
      "    {PRD}\r\n"
      "    PID\r\n"
      "    [PD1]\r\n"
      "    {[NK1]}\r\n"
      "    {[DG1]}\r\n"
      "    {[PR1]}\r\n"
      "    [{AL1}\r\n"
      "]\r\n"
      "    [\r\n"
      "        {          \"HISTORY\" Cardinality 1-2147483647\r\n"
      "            [ORC]\r\n"
      "            OBR\r\n"
      "                {OBX}\r\n"
      "        }\r\n"
      "]\r\n"
      "    [PV1]\r\n"
      "    [PV2]\r\n"
      "    [NTE]\r\n"
      "    [\r\n"
      "        {          \"MEDICATIONS\" Cardinality 1-2147483647\r\n"
      "            {          \"DRUGS\" Cardinality 1-2147483647\r\n"
      "                ORC\r\n"
      "                RXO\r\n"
      "                {[RXR]}\r\n"
      "                {[RXC]}\r\n"
      "            }\r\n"
      "        }\r\n"
      "]\r\n" +
      care("PROBLEMS", problems) + care("GOALS", "GOL") + care("PATHWAYS", "PTH");
  std::string text;
  CreateREFStructure()->WriteTo(0, text, true);
  EXPECT_EQ(text, expected);
}

TEST(REFStructure, GroupsHoldTheirCardinality) {
  // Two to three repetitions: one "A" is too few, so position returns to 0, and of four the last
  // is left unconsumed.
  TRepeatingGroup pair("PAIR", 2, 3);
  pair.Add(std::make_unique<TDefinedNode>("A"));
  struct Row {
    std::vector<std::string> ids;
    bool matched;
    int32_t consumed;
  };
  const std::vector<Row> rows = {
      {{"A"}, false, 0}, {{"A", "A"}, true, 2}, {{"A", "A", "A", "A"}, true, 3}, {{"B"}, false, 0}};
  for (const Row& row : rows) {
    TParsedNodeList parsed;
    int32_t position = 0;
    EXPECT_EQ(pair.TryMatch(row.ids, position, parsed, "X=0", 5), row.matched) << row.ids.size();
    EXPECT_EQ(position, row.consumed);
    EXPECT_EQ(parsed.Count(), row.consumed);
    if (parsed.Count() > 1) {
      // The caller's prefix "X=0" comes first, then the group's own zero-based repetition, then
      // the node with the occurrence 5 handed in.
      EXPECT_EQ(parsed[1].Path, "X=0,PAIR=1,A=5");
    }
  }
  // The id "*" takes a segment of another name.
  TDefinedNode any("*");
  EXPECT_TRUE(any.Accepts("ZZZ"));
}

}  // namespace
