// The archetyped message reader: the trees that Sub-IDs build (as golden
// structure texts), archetype markers and FindNode, the order and drug
// nodes, the limits, loading from text and file, reading a referral through
// the proxy translator, and the proxy's refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "framework/app/tests/fakes.h"
#include "hl7/processing/readers/archetypereader.h"
#include "hl7/processing/readers/refhandler.h"
#include "hl7/processing/readers/tests/messages.h"

using namespace reader_tests;

namespace {

// Pins how a message becomes a tree of nodes by feeding in small HL7 texts and comparing the
// results. Text joins segment lines, ReadText loads them into a new reader, and Shape shortens the
// structure text that comes back so that a whole tree fits in one golden string. Failures pass
// through Raised, which turns an exception into a string, so error cases can sit in tables too.
// The referral tests start elsewhere: the REF handler loads the text first, and the proxy and the
// reader then work from its IMESSAGE_REF.
const char* kMSH = "MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|C1|P|2.3.1";

// Whatever the load raises passes straight through, which is why the failure tests wrap this call
// in Raised.
Ref<IArchetypedMessageReader> ReadText(const std::string& text, int32_t index = 0) {
  Ref<IArchetypedMessageReader> reader;
  NewArchetypedMessageReader(reader);
  reader->LoadFromText(text, index);
  return reader;
}

// The structure text with each segment line cut to its id and Sub-ID
// (OBX-4) or first field, so the golden trees stay readable.
std::string Shape(const std::string& structure) {
  std::string shape;
  size_t start = 0;
  while (start < structure.size()) {
    // On a last line without CRLF, end is npos: the substr then runs to the end of the text and
    // start is set to the size, which stops the loop. A trailing CRLF also stops it without
    // yielding an empty line.
    const size_t end = structure.find("\r\n", start);
    std::string line = structure.substr(start, end - start);
    start = end == std::string::npos ? structure.size() : end + 2;
    const size_t indent = line.find_first_not_of(' ');
    // Needs a line with at least one non-blank character; for a blank one indent is npos and
    // substr throws std::out_of_range.
    std::string body = line.substr(indent);
    if (body.rfind("OBX|", 0) == 0) {
      // Splits on the bar with the segment id as item 0, so item n is OBX-n. For
      // "OBX|1|ST|CODE^Code^L|1.1|v" item 4 is "1.1", and the line becomes "OBX 1.1".
      std::vector<std::string> fields;
      size_t s = 0;
      for (;;) {
        const size_t bar = body.find('|', s);
        fields.push_back(body.substr(s, bar - s));
        if (bar == std::string::npos) break;
        s = bar + 1;
      }
      // The blank stays even when the Sub-ID is empty, so the goldens contain "OBX " with a
      // trailing blank.
      body = "OBX " + (fields.size() > 4 ? fields[4] : std::string());
    } else if (body.rfind("Structural-", 0) != 0) {
      // Placeholder lines skip this cut because their number is part of what the goldens check.
      body = body.substr(0, 3);
    }
    // The indent is copied unchanged, so a node at the wrong depth makes the comparison fail.
    shape += line.substr(0, indent) + body + "\n";
  }
  return shape;
}

// The Sub-ID is inserted exactly as given, which lets cases pass blanks, empty items or letters.
std::string Obx(const char* subID, const char* value = "v") {
  return std::string("OBX|1|ST|CODE^Code^L|") + subID + "|" + value;
}

// The archetype name goes into the sixth component of OBX-3, after two empty ones; the value
// "marker" is plain filler.
std::string Marker(const char* subID, const char* archetype) {
  return std::string("OBX|1|ST|ARCHETYPE^Archetype^L^^^") + archetype + "|" + subID + "|marker";
}

// Ends each line with a carriage return, the HL7 segment separator. It takes std::string rather
// than const char* so that the results of Obx and Marker can be listed directly.
std::string Text(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

}  // namespace

TEST(ArchetypeReaderTest, SubIDsBuildTheTree) {
  // In the expected shapes two blanks are one level. Sub-ID "2.3" arriving first shows the
  // filling: the order gets placeholders 1 and 2, placeholder 2 gets its own 1 and 2, and the OBX
  // becomes its third child.
  const struct {
    const char* name;
    std::string text;
    std::string shape;
  } cases[] = {
      {"OBX without Sub-ID hang under the order by position",
       Text({kMSH, "PID|1", "OBR|1", Obx(""), Obx("")}), "MSH\n  PID\n  OBR\n    OBX \n    OBX \n"},
      {"nested Sub-IDs", Text({kMSH, "OBR|1", Obx("1"), Obx("1.1"), Obx("1.2"), Obx("2")}),
       "MSH\n  OBR\n    OBX 1\n      OBX 1.1\n      OBX 1.2\n    OBX 2\n"},
      {"placeholders fill the gaps", Text({kMSH, "OBR|1", Obx("2.3")}),
       "MSH\n  OBR\n    Structural-1\n    Structural-2\n      Structural-1\n      Structural-2\n      OBX 2.3\n"},
      {"a later OBX fills its placeholder", Text({kMSH, "OBR|1", Obx("1.1"), Obx("1")}),
       "MSH\n  OBR\n    OBX 1\n      OBX 1.1\n"},
      {"a later OBX replaces an earlier one", Text({kMSH, "OBR|1", Obx("1", "old"), Obx(" 1 ", "new")}),
       "MSH\n  OBR\n    OBX  1 \n"},
      {"ORC before its OBR", Text({kMSH, "ORC|RE", "OBR|1", Obx("")}), "MSH\n  ORC\n  OBR\n    OBX \n"},
      {"medication orders stay outside the tree", Text({kMSH, "PID|1", "ORC|NW", "RXO|A", "RXR|PO", "RXR|IV"}),
       "MSH\n  PID\n"},
      {"each OBR is the order node of what follows",
       Text({kMSH, "OBR|1", Obx("1"), "PV1|1", "OBR|2", Obx("1"), "NTE|1|ignored"}),
       "MSH\n  OBR\n    OBX 1\n  PV1\n  OBR\n    OBX 1\n"},
      {"plain-text report OBX are passed over", Text({kMSH, "OBR|1", "OBX|1|FT|PIT^Report^AUSPDI||text", Obx("1")}),
       "MSH\n  OBR\n    OBX 1\n"},
      {"referral segments under the root", Text({kMSH, "RF1|A", "PRD|RP", "PRD|CP", "PID|1"}),
       "MSH\n  RF1\n  PRD\n  PRD\n  PID\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<IArchetypedMessageReader> reader = ReadText(c.text);
    // Compares the complete tree, so an extra node fails a case just as a lost one does.
    EXPECT_EQ(Shape(reader->GetStructureText()), c.shape);
  }
}

TEST(ArchetypeReaderTest, NodesCarryTheirSegmentsNamesAndSubIDs) {
  // Segment positions count from zero: MSH 0, PID 1, ORC 2, OBR 3, then the two OBX at 4 and 5.
  // The Sub-IDs expected for nodes without one of their own are these positions.
  Ref<IArchetypedMessageReader> reader = ReadText(Text({kMSH, "PID|1||P1", "ORC|RE", "OBR|1", Obx(""), Obx("3")}));
  ASSERT_EQ(reader->GetNodeCount(), 3);
  TArchetypeNode* orc = reader->GetNode(1);
  TArchetypeNode* obr = reader->GetNode(2);
  EXPECT_EQ(orc->Name(), "ORC");
  EXPECT_EQ(orc->SubID(), "2");
  EXPECT_EQ(obr->SubID(), "3");
  EXPECT_EQ(reader->GetNode(0)->SubID(), "1");
  // Two OBX give three children: the one without a Sub-ID takes the first place, and Sub-ID 3
  // forces a placeholder into the second.
  ASSERT_EQ(obr->GetChildCount(), 3);
  EXPECT_EQ(obr->GetChild(0)->SubID(), "4");  // no Sub-ID: its position
  EXPECT_EQ(obr->GetChild(1)->SubID(), "2");  // a placeholder: its place among its siblings
  EXPECT_TRUE(obr->GetChild(1)->IsStructural());
  EXPECT_FALSE(obr->GetChild(1)->GetOBX());
  EXPECT_EQ(obr->GetChild(1)->GetText(), "Structural-2");
  EXPECT_EQ(obr->GetChild(2)->SubID(), "3");
  EXPECT_EQ(obr->GetChild(2)->GetOBX()->GetObservation_SubID(), "3");
  // Index 3 is one past the last child; a bad index raises instead of answering null.
  EXPECT_EQ(Raised([&] { obr->GetChild(3); }), "EListError: List index out of bounds (3)");
  EXPECT_EQ(Raised([&] { reader->GetNode(-1); }), "EListError: List index out of bounds (-1)");
  EXPECT_EQ(Line(reader->GetPID(), "PID"), "PID|1||P1");
  EXPECT_EQ(Line(reader->GetMSH(), "MSH"), kMSH);
  EXPECT_FALSE(reader->GetPV1());
  // The structure text renders each segment as one line, two blanks a level.
  const std::string text = reader->GetStructureText();
  EXPECT_EQ(text.substr(0, text.find("\r\n")), kMSH);
  // Four blanks are two levels down: the root has none, the OBR two, its children four.
  EXPECT_NE(text.find("\r\n    Structural-2\r\n"), std::string::npos);

  // Medication orders: an ORC node per RXO, outside the tree.
  auto* object = static_cast<TArchetypedMessageReader*>(Supports<IebObjectIdentity>(reader)->GetObject());
  // Loads into the same reader, so the count of zero below also shows that the nodes of the first
  // message are gone.
  reader->LoadFromText(Text({kMSH, "ORC|NW", "RXO|A", "RXR|PO", "RXR|IV", "RXO|B"}), 0);
  EXPECT_EQ(reader->GetNodeCount(), 0);
  ASSERT_EQ(object->DrugGroupCount(), 2u);
  TArchetypeNode* first = object->DrugGroup(0);
  EXPECT_EQ(first->Name(), "ORC");
  EXPECT_EQ(first->SubID(), "1");
  EXPECT_FALSE(first->IsStructural());
  // The group nests three levels: the ORC holds its RXO, and the RXO holds the two RXR.
  ASSERT_EQ(first->GetChildCount(), 1);
  EXPECT_EQ(first->GetChild(0)->GetChildCount(), 2);
  EXPECT_TRUE(object->DrugGroup(1)->IsStructural());  // no ORC came before the second RXO
  EXPECT_EQ(object->DrugGroup(1)->GetChild(0)->GetChildCount(), 0);
}

TEST(ArchetypeReaderTest, FindNodeWalksFromTheArchetypesMarker) {
  // Under the OBR this gives OBX 1, a placeholder 2, and markers 3, 4 and 5. Two of the markers
  // carry names that differ in case alone, which the occurrence cases rely on.
  Ref<IArchetypedMessageReader> reader =
      ReadText(Text({kMSH, "OBR|1", Obx("1"), Marker("3", "CEN-Test.v1"), Obx("3.1", "a"), Obx("3.2", "b"),
                     Obx("3.2.1", "c"), Marker("4", "cen-test.V1"), Obx("4.1", "d"), Marker("5", "Other.v1")}));
  // The first path item stands for the marker and the later ones pick children counted from one:
  // "3.2.1" goes from the marker to its second child and on to that child's first. Occurrence
  // counts from zero among markers whose names match regardless of case, so 1 reaches the marker
  // at Sub-ID 4 and 2 finds none.
  const struct {
    const char* name;
    const char* path;
    int32_t occurrence;
    bool found;
    std::string value;  // OBX-4 of the node found
  } cases[] = {
      {"the marker itself", "3", 0, true, "3"},
      {"its second child", "3.2", 0, true, "3.2"},
      {"a grandchild", "3.2.1", 0, true, "3.2.1"},
      {"the first item is the marker whatever it says", "9.1", 0, true, "3.1"},
      {"a step past the children", "3.3", 0, false, ""},
      {"a step below a leaf", "3.1.1", 0, false, ""},
      {"child zero", "3.0", 0, false, ""},
      {"the second marker of the name", "4.1", 1, true, "4.1"},
      {"no third marker", "4", 2, false, ""},
      {"an empty path is the marker", "", 1, true, "4"},
      {"items are trimmed", "3. 2", 0, true, "3.2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so a pointer left by an earlier one cannot satisfy the check below.
    TArchetypeNode* node = nullptr;
    EXPECT_EQ(reader->FindNode("CEN-TEST.v1", c.path, node, c.occurrence), c.found);
    if (c.found) {
      ASSERT_TRUE(node);
      EXPECT_EQ(node->GetOBX()->GetObservation_SubID(), c.value);
    }
  }
  TArchetypeNode* node = nullptr;
  EXPECT_FALSE(reader->FindNode("Missing.v1", "1", node, 0));
  EXPECT_TRUE(reader->FindNode("Other.v1", "5", node, 0));
  // A path item that is no number raises, unlike a numeric step that leads nowhere, which returns
  // false.
  EXPECT_EQ(Raised([&] { reader->FindNode("CEN-Test.v1", "3.x", node, 0); }).rfind("EConvertError: ", 0), 0u);
  auto* object = static_cast<TArchetypedMessageReader*>(Supports<IebObjectIdentity>(reader)->GetObject());
  // Markers are listed per occurrence, not per distinct name, and keep the spelling of the message
  // although the lookup ignores case.
  ASSERT_EQ(object->Archetypes().size(), 3u);
  EXPECT_EQ(object->Archetypes()[1].first, "cen-test.V1");
}

TEST(ArchetypeReaderTest, BadSubIDsAndOrderFail) {
  // Expected texts are prefixes. Where just the class is given, the message wording is left open.
  const struct {
    const char* name;
    std::string text;
    std::string raisedPrefix;
  } cases[] = {
      {"OBX before any OBR", Text({kMSH, Obx("")}), "EListError: "},
      {"placed OBX before any OBR", Text({kMSH, Obx("1")}), "EListError: "},
      {"a Sub-ID item that is no number", Text({kMSH, "OBR|1", Obx("1.a")}), "EConvertError: "},
      {"an empty item", Text({kMSH, "OBR|1", Obx("1..2")}), "EConvertError: "},
      {"item zero", Text({kMSH, "OBR|1", Obx("0")}), "EListError: "},
      {"an item too large", Text({kMSH, "OBR|1", Obx("10000")}), "EConvertError: Sub-ID item out of range: 10000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string raised = Raised([&] { ReadText(c.text); });
    // With position 0, rfind can match at the start alone, so this is a starts-with test.
    EXPECT_EQ(raised.rfind(c.raisedPrefix, 0), 0u) << raised;
  }
  // Starting at one item and appending kMaxSubIDDepth more gives one item over the limit.
  std::string deep = "1";
  for (size_t i = 0; i < kMaxSubIDDepth; ++i) deep += ".1";
  EXPECT_EQ(Raised([&] { ReadText(Text({kMSH, "OBR|1", Obx(deep.c_str())})); }).rfind("EConvertError: Sub-ID nested", 0),
            0u);
  // Dropping two characters removes the last ".1", which lands exactly on the limit.
  deep.resize(deep.size() - 2);  // kMaxSubIDDepth items are fine
  EXPECT_EQ(Raised([&] { ReadText(Text({kMSH, "OBR|1", Obx(deep.c_str())})); }), "");
  // An item of the largest size makes its placeholders.
  Ref<IArchetypedMessageReader> wide = ReadText(Text({kMSH, "OBR|1", Obx("9999")}));
  // 9998 placeholders plus the OBX itself; 10000 is refused in the table above.
  EXPECT_EQ(wide->GetNode(0)->GetChildCount(), 9999);

  // An RXR before any RXO is passed over with a log line.
  fakes::ClearJournal();
  // The RXR is segment 2 counted from zero, the number the log line must show.
  Ref<IArchetypedMessageReader> reader = ReadText(Text({kMSH, "PID|1", "RXR|PO"}));
  EXPECT_EQ(reader->GetNodeCount(), 1);
  const std::vector<std::string> journal = fakes::Journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(),
                      "Log 2 Archetyped message reader: RXR at segment 2 before any RXO passed over"),
            journal.end());
}

TEST(ArchetypeReaderTest, LoadsMessagesFromTextAndFiles) {
  // Two MSH lines make two messages, selected by an index from zero; 2 is therefore the first
  // invalid one.
  const std::string batch = Text({kMSH, "PID|1||P1", "OBR|1", Obx("1"), kMSH, "PID|1||P2", "PV1|1|I"});
  Ref<IArchetypedMessageReader> reader = ReadText(batch, 1);
  EXPECT_EQ(Line(reader->GetPID(), "PID"), "PID|1||P2");
  EXPECT_EQ(Line(reader->GetPV1(), "PV1"), "PV1|1|I");
  EXPECT_EQ(Raised([&] { reader->LoadFromText(batch, 2); }), "Exception: Invalid Message Index");
  EXPECT_EQ(Raised([&] { reader->LoadFromText(batch, -1); }), "Exception: Invalid Message Index");

  const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "archetyped_message.hl7";
  {
    // Binary mode keeps the bytes as they are, and closing before the load makes sure the buffered
    // text has reached the file.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fwrite(batch.data(), 1, batch.size(), out);
    std::fclose(out);
  }
  reader->LoadFromFile(file.string(), 0);
  EXPECT_EQ(Line(reader->GetPID(), "PID"), "PID|1||P1");
  EXPECT_EQ(Shape(reader->GetStructureText()), "MSH\n  PID\n  OBR\n    OBX 1\n");
  EXPECT_EQ(Raised([&] { reader->LoadFromFile(file.string(), 2); }), "Exception: Invalid Message Index");
  std::filesystem::remove(file);
  // Checks that a missing file raises, without fixing the class or wording of the error.
  EXPECT_NE(Raised([&] { reader->LoadFromFile(file.string(), 0); }), "");

  // Kept segments can be replaced by the caller; a read replaces them again.
  Ref<IArchetypedMessageReader> other = ReadText(Text({kMSH, "PID|1||P7", "PV1|1|O"}));
  // The setter takes a raw pointer; the temporary Ref from GetPID holds the segment until the call
  // is over.
  reader->SetPID(other->GetPID().get());
  reader->SetPV1(nullptr);
  EXPECT_EQ(Line(reader->GetPID(), "PID"), "PID|1||P7");
  EXPECT_FALSE(reader->GetPV1());
}

TEST(ArchetypeReaderTest, ReadsAReferralThroughTheProxy) {
  const std::string referral =
      Text({"MSH|^~\\&|GP|CLINIC|||20240102||REF^I12|R1|P|2.3.1", "RF1|A|R", "PRD|RP|Smith", "PRD|CP|Jones",
            "PID|1||P1", "AL1|1|DA|PEN", "ORC|RE|O1", "OBR|1||F1", Obx("1"), Obx("1.1"), "PV1|1|O", "ORC|NW|D1",
            "RXO|AMOX", "RXR|PO"});
  Ref<IMESSAGE_REF_BATCH> batch;
  NewREFHandler(referral, batch);
  // GetREF answers another face of the handler itself, so ref and batch hold the same object.
  Ref<IMESSAGE_REF> ref = batch->GetREF();

  TProxyTranslator proxy(ref.get());
  std::vector<std::string> ids;
  for (int32_t i = 0; i < proxy.GetSegmentCount(); ++i) ids.push_back(proxy.GetSegmentName(i));
  // The handler stores the referral in groups; the proxy lays them out again as one list, in the
  // order of the original text.
  EXPECT_EQ(ids, (std::vector<std::string>{"MSH", "RF1", "PRD", "PRD", "PID", "AL1", "ORC", "OBR", "OBX", "OBX", "PV1",
                                           "ORC", "RXO", "RXR"}));
  EXPECT_EQ(Line(Supports<IPRD>(proxy.GetSegment(3)), "PRD"), "PRD|CP|Jones");

  Ref<IArchetypedMessageReader> reader;
  NewArchetypedMessageReader(reader);
  reader->ReadREF(ref.get());
  // AL1 and the medication ORC, RXO and RXR are in the proxy's list but have no node in the tree.
  EXPECT_EQ(Shape(reader->GetStructureText()), "MSH\n  RF1\n  PRD\n  PRD\n  PID\n  ORC\n  OBR\n    OBX 1\n      OBX 1.1\n  PV1\n");
  EXPECT_EQ(Line(reader->GetPV1(), "PV1"), "PV1|1|O");
}

TEST(ArchetypeReaderTest, TheProxyIsReadOnly) {
  Ref<IMESSAGE_REF_BATCH> batch;
  NewREFHandler(Text({"MSH|^~\\&|GP|CLINIC|||20240102||REF^I12|R1|P|2.3.1", "RF1|A", "PRD|RP", "PID|1"}), batch);
  // The proxy gets a raw pointer from a Ref that ends with this statement. The pointer stays valid
  // because batch holds the same handler, so batch must outlive the proxy.
  TProxyTranslator proxy(batch->GetREF().get());
  EXPECT_EQ(proxy.GetTranslatorType(), "HL7Interface2Translator");
  EXPECT_EQ(proxy.GetSegmentCount(), 4);
  // An empty expected text means the call returns quietly; Raised answers "" when nothing was
  // thrown.
  const struct {
    const char* name;
    std::function<void()> call;
    std::string raised;
  } cases[] = {
      {"GetMessageIntf", [&] { proxy.GetMessageIntf(); }, "EHL7AccessException: Cannot access message here"},
      {"AddSegment", [&] { proxy.AddSegment("OBX"); }, "EHL7AccessException: Can only read from this atm"},
      {"AddSegmentFrom", [&] { proxy.AddSegmentFrom("OBX", nullptr); }, "EHL7AccessException: Read only Translator"},
      {"GetSegmentEx", [&] { proxy.GetSegmentEx(0, "X"); },
       "Exception: TProxyTranslator.GetSegmentOverloaded is refused: the proxy is read-only"},
      {"ExchangeSegments", [&] { proxy.ExchangeSegments(0, 1); },
       "Exception: SwapSegment is refused by TProxyTranslator: the proxy is read-only"},
      {"GetSegment past the last", [&] { proxy.GetSegment(4); }, "EListError: List index out of bounds (4)"},
      {"Refresh", [&] { proxy.Refresh(); }, ""},
      {"CommitChanges", [&] { proxy.CommitChanges(); }, ""},
      {"NotifyChanged", [&] { proxy.NotifyChanged(); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Raised(c.call), c.raised);
  }
  EXPECT_EQ(proxy.GetMessageText(), "");
  EXPECT_FALSE(proxy.GetFHS());

  // CopyTo appends every segment to a real translator.
  THL7ComboBase target(nullptr);
  // The target starts with an MSH of its own, so four copied segments make five: MSH 0, copied MSH
  // 1, RF1 2, PRD 3, PID 4.
  target.SetMessageText("MSH|^~\\&|X\r");
  proxy.CopyTo(target.GetHL7Decoder());
  EXPECT_EQ(target.GetHL7Decoder()->GetSegmentCount(), 5);
  EXPECT_EQ(target.GetHL7Decoder()->GetSegmentName(4), "PID");
  EXPECT_EQ(target.GetHL7Message()->GetSegmentText(3), "PRD|RP");
  // Unlike the editing calls, Clear is accepted and empties the proxy's list.
  proxy.Clear();
  EXPECT_EQ(proxy.GetSegmentCount(), 0);
}

TEST(ArchetypeReaderTest, TheReaderGoesWithItsLastReference) {
  using TCountedReader = TCounted<TArchetypedMessageReader>;
  Ref<IArchetypedMessageReader> reader(new TCountedReader);
  // Loading a tree with a placeholder first means the reader is released with nodes in it, not
  // empty.
  reader->LoadFromText(Text({kMSH, "OBR|1", Obx("1.2")}), 0);
  EXPECT_EQ(TCountedReader::Alive, 1);
  reader = nullptr;
  EXPECT_EQ(TCountedReader::Alive, 0);
}
