// The text mapper: map lines into trees, every built-in map against the
// table it was written from, validation with its errors and the paths of
// the parse tree.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/processing/maps/hl7map.h"
#include "hl7/processing/maps/maproot.h"

namespace {

// "A (B, C), D": each node's text, its children in brackets; groups by
// name when names is set, else by their display text.
std::string Render(const TebParseNode& node, bool names) {
  std::string text;
  // Walks the tree depth first, a node before its children, so the text keeps the order of the map
  // lines.
  for (int32_t i = 0; i < node.ChildCount(); ++i) {
    const auto& child = static_cast<const TebMapNode&>(*node.Child(i));
    if (i > 0) text += ", ";
    // The condition is names and IsGroup together. Plain segments therefore show their display
    // text in both modes, brackets and braces included.
    text += names && child.IsGroup() ? child.Name() : child.GetText();
    // A group without children is written as its bare name, which is how an empty group appears in
    // the nesting rows.
    if (child.ChildCount() > 0) text += " (" + Render(child, names) + ")";
  }
  return text;
}

// The table's notation in the same form: "{REPEATn: A, B}" is the group
// "{----} (A, B)", "A (B, C)" a node with children.
std::string FromNotation(const std::string& notation) {
  std::vector<std::string> items;
  // Counts open round brackets and braces, so that only commas outside them part the items. Square
  // brackets need no counting, because in the table they enclose a single segment name.
  int depth = 0;
  std::string current;
  for (char c : notation) {
    if (c == '(' || c == '{') ++depth;
    if (c == ')' || c == '}') --depth;
    // A comma at depth zero ends an item and is dropped. Deeper commas stay in the item for the
    // recursive call to split.
    if (c == ',' && depth == 0) {
      items.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // The last item has no comma after it. An empty notation yields one empty item here, and so an
  // empty text.
  items.push_back(current);
  std::string text;
  // Each item is a copy, because trimming changes it.
  for (std::string item : items) {
    item = Trim(item);
    if (!text.empty()) text += ", ";
    // Groups are tested first, as their contents may hold " (" too and would otherwise be cut in
    // the wrong place.
    if (item.rfind("{REPEAT", 0) == 0) {
      // Takes what lies between the first colon and the closing brace. In "{REPEAT1: PID}", of 14
      // characters, the colon is at 8, so 14 - 8 - 2 = 4 characters from 9 give " PID", and the
      // recursive call trims the blank.
      text += "{----} (" + FromNotation(item.substr(item.find(':') + 1, item.size() - item.find(':') - 2)) + ")";
      continue;
    }
    const size_t open = item.find(" (");
    if (open == std::string::npos) {
      text += item;
    } else {
      // Drops the " (" and the final bracket. In "QRD ([QRF])", of 11 characters, open is 3, so 11
      // - 3 - 3 = 5 characters from 5 give "[QRF]".
      text += item.substr(0, open) + " (" + FromNotation(item.substr(open + 2, item.size() - open - 3)) + ")";
    }
  }
  return text;
}

// Adds the lines one by one, so their leading blanks, which decide the nesting, reach the mapper
// unchanged.
TStringList Lines(const std::vector<std::string>& lines) {
  TStringList list;
  for (const std::string& line : lines) list.Add(line);
  return list;
}

TEST(MessageMaps, EveryBuiltInMapHoldsItsTablesContent) {
  struct Row {
    const char* names;
    const char* content;
  };
  // The maps' table, row by row: the names sharing one content, and that content.
  const std::vector<Row> rows = {
      {"ORU_R01", "MSH, {REPEAT1: PID ([PD1], {[NTE]}), [PV1] ([PV2]), {REPEAT2: [ORC], OBR ({[NTE]}, {[OBX]} ({[NTE]})), {[CTI]}}}, [DSC]"},
      {"ACK_, ACK_A28, ACK_A01", "MSH, MSA, [ERR]"},
      {"ORF_", "MSH, MSA, QRD, [QRF], {REPEAT1: [PID] ({[NTE]}), {REPEAT2: [ORC], OBR ({[NTE]}, {[OBX]} ({[NTE]})), {[CTI]}}}, [DSC]"},
      {"ZPU_", "MSH, {REPEAT1: PID}"},
      {"ADT_A28, ADT_A01, ADT_A08", "MSH, EVN, PID ([PD1], {[NK1]}, PV1, [PV2], {[DB1]}, {[OBX]}, {[AL1]}, {[DG1]}, {[DRG]} ({REPEAT1: {[PR1]} ({[ROL]})}), {[GT1]}, {REPEAT2: [IN1] ([IN2], {[IN3]})}, [ACC], [UB1], [UB2])"},
      {"QRY_A19, QRY_Z01, QRY_Z03, QRY_R02, MFQ_M01, MFQ_M02, MFQ_M03, QRY_Z02, MFQ_M06, MFQ_M05, OSQ_Q06, OSQ_Z04, OSQ_Z06, MFQ_Z02, QRY_I12, MFQ_Z03, MFQ_Z05", "MSH, QRD, [QRF], [DSC]"},
      {"ADR_A19", "MSH, MSA, [ERR], QRD ([QRF]), {REPEAT1: [EVN], PID}, [DSC]"},
      {"VQQ_Q01", "MSH, VTQ, [RDF], [DSC]"},
      {"ADT_A31", "MSH, EVN, PID, PV1"},
      {"ORU_Z01", "MSH, {REPEAT1: OBR}"},
      {"MFN_M01", "MSH, MFI, {REPEAT1: MFE, [ZDL], [ZUA], [PID], [RDT]}"},
      {"MFN_M02", "MSH, MFI, {REPEAT1: MFE, STF, [PRA], [ZAD]}"},
      {"MFN_", "MSH, MFI, {REPEAT1: MFE, [ZRL]}"},
      {"MFN_M06", "MSH, MFI, {REPEAT1: MFE, [ZDS], [ZRT]}"},
      {"SPQ_Z01, SPQ_, SPQ_Z02", "MSH, SPR, [RDF], [DSC]"},
      {"SPQ_Z03, SPQ_Z04, SPQ_Z05, SPQ_Z06, SPQ_Z07, SPQ_Z08, SPQ_Z09", "MSH, SPR"},
      {"ADT_A39", "MSH, EVN, PID, [PD1], MRG, [PV1]"},
      {"ADT_Z39", "MSH, EVN, PID"},
      {"ORM_O01", "MSH ({[NTE]}), [PID] ([PD1] ({[NTE]}), [PV1] ([PV2]), {[IN1]} ([IN2], [IN3]), [GT1], {[AL1]}), {REPEAT1: ORC ([RXO] ({[NTE]}, {[RXR]}, {[RXC]} ({[NTE]}), {[OBX]} ({[NTE]})), [OBR] ({[NTE]}, {[DG1]}, {[OBX]} ({[NTE]})), {[CTI]}, [BLG])}"},
      {"MFN_Z01", "MSH, MFI, {REPEAT1: MFE, {[ZSU]}, [ZBU]}"},
      {"SIU_", "MSH, SCH ({[NTE]}), {[PID]} ([PD1], [PV1], [PV2], {[OBX]}, {[DG1]}), {[RGS]} ({[AIS]} ([NTE]), {[AIG]} ([NTE]), {[AIL]} ([NTE]), {[AIP]} ([NTE]))"},
      {"SQM_S25", "MSH, QRD, [QRF], [ARQ] ([APR], [PID], {[RGS]} ({[AIS]} ([APR]), {[AIG]} ([APR]), {[AIL]} ([APR]), {[AIP]} ([APR]))), [DSC]"},
      {"SRM_", "MSH, ARQ, [APR], {[NTE]}, {[PID]} ([PV1], [PV2], {[OBX]}, {[DG1]}), {[RGS]} ({[AIS]} ([APR], {[NTE]}), {[AIG]} ([APR], {[NTE]}), {[AIL]} ([APR], {[NTE]}), {[AIP]} ([APR], {[NTE]})), [DSC]"},
      {"MFN_M05", "MSH, MFI, {REPEAT1: MFE, [SCH], [AIS], [AIG], [AIL], [AIP], [RDT], [ZSP], [LOC], [ZAD]}"},
      {"REG_Z01", "MSH, ZDL"},
      {"MFN_M03, MFN_Z02", "MSH, MFI, {REPEAT1: MFE, {[RDT]}}"},
      {"ORR_O02", "MSH, MSA, [ERR] ({[NTE]}), [PID] ([NTE]), {REPEAT1: ORC ([RXO] ({[NTE]}, {[RXR]}, {[RXC]} ({[NTE]}), {[OBX]} ({[NTE]})), [OBR] ({[NTE]}, {[DG1]}, {[OBX]} ({[NTE]})), {[CTI]})}"},
      {"RQC_Z01", "MSH, QRD, [QRF], {REPEAT1: PRD, {[CTD]}}, PID, {[NK1]}, {[GT1]}, {[NTE]}"},
      {"RRI_I12, RRI_I13, RRI_I14, RRI_", "MSH, MSA, [ERR], [RF1], {[PRD]}, [PID]"},
      {"MFN_Z03, MFN_Z04", "MSH, MFI, {REPEAT1: MFE, OM1, [OM5]}"},
      {"ORU_Z04", "MSH, [PID], OBR, {[OBX]}"},
      {"QRY_Z04", "MSH, [QRD]"},
      {"ADM_A01", "MSH, RDT"},
      {"PDQ_Z01", "MSH, PID"},
      {"REF_I12", "(no map lines)"},
  };
  THL7Map maps(nullptr);
  LoadBuiltInMaps(maps);
  int32_t count = 0;
  for (const Row& row : rows) {
    TStringList names;
    names.SetCommaText(row.names);
    // The count goes up in the loop header, so a name skipped by continue is counted too.
    for (int32_t i = 0; i < names.Count(); ++i, ++count) {
      if (names[i] == "REF_I12") continue;  // served by the built-in structure
      maps.SetTemplateName(names[i]);
      // An ASSERT, because the next line dereferences the root.
      ASSERT_NE(maps.Mapper().MapRoot(), nullptr) << names[i];
      // Compares by display text, where each group reads "{----}"; the numbers in the table's
      // REPEATn are therefore not checked here.
      EXPECT_EQ(Render(*maps.Mapper().MapRoot(), false), FromNotation(row.content)) << names[i];
    }
  }
  // Counts names, not rows, and includes REF_I12. It catches a name lost from the table, which the
  // loop alone would not notice.
  EXPECT_EQ(count, 68);
}

TEST(MessageMaps, LinesNestByIndentationAlone) {
  struct Row {
    std::vector<std::string> lines;
    const char* tree;
  };
  // A line becomes a child of the nearest open line before it that is indented less. A "}" ends
  // its group whatever follows: the OBR four blanks in, after the group, lands beside it. Group
  // numbers run through the whole map, so a group after the nested REPEAT2 is REPEAT3. Brackets
  // count only as a pair, so "[NTE" is plain NTE.
  const std::vector<Row> rows = {
      {{"MSH", "    PID", "        NTE"}, "MSH (PID (NTE))"},
      {{"MSH", "\tPID", "    NTE"}, "MSH (PID (NTE))"},      // a tab is one column
      {{"MSH", "    PID", "\tNTE"}, "MSH (PID, NTE)"},      // ... so it closes PID at four
      {{"   ORC", "    [RXO]"}, "ORC ([RXO])"},
      {{"{[ RGS]}", "[ IN1]", "{ NTE } "}, "{[RGS]}, [IN1], {NTE}"},
      {{"[IN1]", " { NTE } "}, "[IN1] ({NTE})"},
      {{"[NTE", "{NTE", "NTE]}"}, "NTE, NTE, NTE"},          // both brackets, or both braces
      {{"MSH", "{", "    PID", "        NTE", "}", "    OBR"}, "MSH, REPEAT1 (PID (NTE)), OBR"},
      {{"{", "  A", "  {", "    B", "  }", "}", "{", "  C", "}"}, "REPEAT1 (A, REPEAT2 (B)), REPEAT3 (C)"},
      {{"MSH", "    {", "  PID"}, "MSH (REPEAT1, PID)"},   // PID closes the group, not MSH
      {{}, ""},
  };
  for (const Row& row : rows) {
    // A new mapper for each row, since all of them register under the same name "T".
    TebMapRoot mapper;
    mapper.LoadMap("T", Lines(row.lines), true);
    // Holds for the row without lines too: it yields a root with no children.
    ASSERT_NE(mapper.MapRoot(), nullptr);
    EXPECT_EQ(Render(*mapper.MapRoot(), true), row.tree) << Lines(row.lines).CommaText();
  }
  // A text that nests without end is refused, not followed.
  TStringList deep;
  // The bound is inclusive, so this makes one line more than the limit, 257 for a limit of 256,
  // each one blank deeper than the line before.
  for (size_t i = 0; i <= kMaxMapNesting; ++i) deep.Add(std::string(i, ' ') + "OBX");
  TebMapRoot refused;
  try {
    refused.LoadMap("DEEP", deep, true);
    ADD_FAILURE() << "nested too deep";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Map DEEP nests deeper than 256 levels");
  }
  // A refused map must leave no half-built entry behind under its name.
  EXPECT_FALSE(refused.HasMap("DEEP"));
  // Without its last line the text nests exactly as deep as allowed. Loading it into the same
  // mapper also shows that a refusal leaves the mapper usable.
  deep.Delete(deep.Count() - 1);
  refused.LoadMap("DEEP", deep, true);
  EXPECT_TRUE(refused.HasMap("DEEP"));

  TebMapRoot mapper;
  // The group is never closed by a "}"; the end of the lines ends it.
  mapper.LoadMap("T", Lines({"{", "    [NTE]", "    {[OBX]}"}), true);
  const TebMapNode* group = mapper.MapRoot()->Child(0);
  // Braces alone make a group repeating but leave Optional false, even though validation can pass
  // over a whole group, as the second RQC_Z01 row below shows.
  EXPECT_TRUE(group->Repeating && !group->Optional);
  // The display text of a group hides its name, which is why Render needs a switch to show
  // REPEATn.
  EXPECT_EQ(group->GetText(), "{----}");
  EXPECT_EQ(group->Child(0)->GetText(), "[NTE]");
  EXPECT_EQ(group->Child(1)->GetText(), "{[OBX]}");
  EXPECT_EQ(mapper.MapRoot()->GetText(), "ROOT");
  try {
    // The group has children 0 and 1, so this is the first index past the end; it raises instead
    // of returning null.
    group->Child(2);
    ADD_FAILURE() << "no third child";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "TebParseNode: Accessing no existant child");
  }
  EXPECT_TRUE(mapper.HasMap("t"));
  EXPECT_FALSE(mapper.HasMap("U"));
  try {
    // HasMap merely answers false for an unknown name, while selecting it raises, with a class of
    // its own for callers to catch.
    mapper.SelectMap("U");
    ADD_FAILURE() << "U is not registered";
  } catch (const EHL7MessageNameException& e) {
    EXPECT_EQ(e.Message(), "Unknown Message: U");
  }
}

// "" when the ids were accepted, else the class, message and Segment raised.
std::string Outcome(THL7Map& maps, const std::string& map, const std::vector<std::string>& ids) {
  // The rule class is caught first because handlers are tried in order; behind the general one its
  // errors would come out as "plain" and lose their segment.
  try {
    maps.ValidateIds(map, ids);
  } catch (const EHL7MessageRuleException& e) {
    return "rule: " + e.Message() + " [" + e.Segment() + "]";
  } catch (const Exception& e) {
    return "plain: " + e.Message();
  }
  return "";
}

TEST(MessageMaps, ValidationAcceptsOrNamesTheSegmentThatBreaksTheMap) {
  struct Row {
    const char* map;
    std::vector<std::string> ids;
    std::string outcome;
    // Paths with the index expected after validation, -1 for one that must not be found. They are
    // checked after a rejection too.
    std::vector<std::pair<std::string, int32_t>> indexes;
  };
  // Three errors are told apart. A required segment that is next but absent is "Missing", as MSA
  // in ACK_. A group still needed inside an open one gives "Expecting", as REPEAT2 after PV1. An
  // id left over when the rest of the map could be passed over is the plain error with its index.
  // Running out of ids is no error: ADT_A28 accepts MSH alone, although EVN comes next. Only an
  // empty list is refused.
  const std::vector<Row> rows = {
      {"ORU_R01", {"MSH", "PID", "OBR", "OBX", "OBX", "DSC"}, "",
       {{"REPEAT1=0,REPEAT2=0,OBR", 2}, {"REPEAT1=0,REPEAT2=0,OBR=0,OBX=1", 4}, {"DSC", 5}, {"MSH", 0}}},
      {"ORU_R01", {"MSH", "PID", "OBR", "PID", "OBR"}, "", {{"REPEAT1=1,REPEAT2=0,OBR", 4}, {"REPEAT1=1,PID", 3}}},
      {"ORU_R01", {"MSH", "PID", "NTE", "PV1", "ORC", "OBR", "OBX", "NTE"}, "",
       {{"REPEAT1=0,PID=0,NTE=0", 2}, {"REPEAT1=0,PV1", 3}, {"REPEAT1=0,REPEAT2=0,OBR=0,OBX=0,NTE=0", 7},
        {"REPEAT1=0,REPEAT2=0,ORC", 4}}},
      {"ORU_R01", {"MSH", "PID", "OBR", "NTE", "NTE", "OBX", "OBR"}, "",
       {{"REPEAT1=0,REPEAT2=0,OBR=0,NTE=1", 4}, {"REPEAT1=0,REPEAT2=1,OBR", 6}}},
      {"ORU_R01", {"MSH", "PID", "PV1", "DSC"}, "rule: Invalid Segment: DSC  Expecting: REPEAT2 [DSC]",
       {{"REPEAT1=0,PV1", 2}, {"DSC", -1}}},  // what was accepted stays
      {"ORU_R01", {"PID"}, "rule: Missing required Segment: MSH [MSH]", {}},
      {"ORU_R01", {"MSH", "PID", "PV1", "PV2", "ORC", "DSC"}, "rule: Missing required Segment: OBR [OBR]",
       {{"REPEAT1=0,REPEAT2=0,ORC", 4}}},
      {"ORU_R01", {"MSH", "ZZZ"}, "plain: Invalid Segment: ZZZ at index 1", {{"MSH", 0}}},
      {"ORU_R01", {}, "rule: Nothing to validate []", {}},
      {"RQC_Z01", {"MSH", "QRD", "PRD", "PID"}, "", {{"REPEAT1=0,PRD", 2}, {"PID", 3}}},
      {"RQC_Z01", {"MSH", "QRD", "PID"}, "", {{"PID", 2}}},  // a group is passed over like an optional line
      {"ADT_A28", {"MSH"}, "", {{"MSH", 0}}},
      {"ADT_A28", {"MSH", "EVN", "PID", "PD1", "NK1", "NK1", "PV1", "IN1", "IN2", "IN1"}, "",
       {{"PID=0,NK1=1", 5}, {"PID=0,REPEAT2=1,IN1", 9}, {"PID=0,REPEAT2=0,IN1=0,IN2", 8}}},
      {"ADT_A28", {"MSH", "EVN", "PID", "NK1", "DB1"}, "rule: Missing required Segment: PV1 [PV1]", {}},
      {"ACK_", {"MSH", "ERR"}, "rule: Missing required Segment: MSA [MSA]", {}},
      {"MFN_M02", {"MSH", "MFI", "MFE", "STF", "MFE", "STF", "PRA"}, "",
       {{"REPEAT1=1,PRA", 6}, {"REPEAT1=1,STF", 5}}},
      {"MFN_M02", {"MSH", "MFI", "MFE", "MFE"}, "rule: Missing required Segment: STF [STF]", {}},
      {"ORU_R01", {"MSH", "PID", "PV1", "PID"}, "rule: Invalid Segment: PID  Expecting: REPEAT2 [PID]", {}},
  };
  // One store serves all rows, so each validation must also come out right after the parse,
  // accepted or rejected, of the row before.
  THL7Map maps(nullptr);
  LoadBuiltInMaps(maps);
  for (const Row& row : rows) {
    // The number of ids is printed as well, since many rows share a map name.
    EXPECT_EQ(Outcome(maps, row.map, row.ids), row.outcome) << row.map << " " << row.ids.size();
    for (const auto& [path, index] : row.indexes) EXPECT_EQ(maps.SegmentIndex(path), index) << row.map << " " << path;
  }
}

TEST(MessageMaps, PathsWalkTheParseTree) {
  THL7Map maps(nullptr);
  LoadBuiltInMaps(maps);
  // The second OBR, at 4, opens REPEAT2=1 in the same REPEAT1. The second PID, at 5, opens
  // REPEAT1=1, where REPEAT2 starts again at 0 with the OBR at 6.
  maps.ValidateIds("ORU_R01", {"MSH", "PID", "OBR", "OBX", "OBR", "PID", "OBR"});
  struct Row {
    const char* path;
    int32_t index;
    int32_t count;
  };
  // In an index lookup a step without a number means occurrence 0. A count uses its last item as a
  // bare name and counts that name's occurrences under the steps before it, so "REPEAT1=0,REPEAT2"
  // gives 2 and "REPEAT1=1,REPEAT2" gives 1. A segment is not searched for at deeper levels: "OBR"
  // alone finds nothing.
  const std::vector<Row> rows = {
      {"", -1, 0},
      {"MSH", 0, 1},
      {"MSH=0", 0, 0},             // the count takes its last item whole
      {"MSH=x", 0, 0},             // not a number: 0
      {",,MSH,,", 0, 1},           // empty items are skipped
      {"REPEAT1", -1, 2},          // a group has no index
      {"REPEAT1=0,REPEAT2", -1, 2},
      {"REPEAT1=1,REPEAT2", -1, 1},
      {"REPEAT1=2,REPEAT2", -1, 0},  // a missing step
      {"REPEAT1=0,REPEAT2=1,OBR", 4, 1},
      {"REPEAT1=0,REPEAT2=0,OBR=0,OBX", 3, 1},
      {"REPEAT1=0,REPEAT2=0,OBR=0,OBX=1", -1, 0},
      {"OBR", -1, 0},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(maps.SegmentIndex(row.path), row.index) << row.path;
    EXPECT_EQ(maps.SegmentCount(row.path), row.count) << row.path;
  }
  const TebSegmentNode& root = maps.Mapper().ParseRoot();
  // A parse node shows its name and its position in the ids, with -1 for a group, which stands for
  // no segment of its own.
  EXPECT_EQ(root.Child(0)->GetText(), "MSH@0");
  EXPECT_EQ(root.Child(1)->GetText(), "REPEAT1@-1");
  // Each parse node leads back to the map line it matched, so the group named REPEAT1 in the parse
  // shows the map's own text here.
  EXPECT_EQ(static_cast<const TebSegmentNode*>(root.Child(1))->MapNode()->GetText(), "{----}");
  // The place among the parent's children, not the position in the message: REPEAT1 comes second,
  // after MSH. The root has no parent and answers -1.
  EXPECT_EQ(root.Child(1)->IndexInParent(), 1);
  EXPECT_EQ(root.IndexInParent(), -1);
}

}  // namespace
