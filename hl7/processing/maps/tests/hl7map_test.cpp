// The map store: maps found by name, by alias or from a custom handler, the
// built-in REF^I12 structure, validation of parsed messages, and the
// handler list in the settings store.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/processing/maps/hl7map.h"

namespace {

// Asks the framework for the store on each call, so no reference to it is kept between tests.
Ref<IebStorage> Storage() { return GetFramework()->GetGlobalStorage(); }

// Section names are read into a list of their own before the first erase, so erasing does not
// disturb the walk. Both sides are upper-cased for the prefix test, which also removes a section
// such as "customhandler/LOWER_A".
void EraseHandlers() {
  TStringList sections;
  Storage()->ReadSections(sections);
  for (int32_t i = 0; i < sections.Count(); ++i)
    if (UpperCase(sections[i]).rfind(UpperCase(kCustomHandlerPrefix), 0) == 0) Storage()->EraseSection(sections[i]);
}

// Touches only the store. A handler list that was already built does not pick the new section up
// until ReleaseCustomHandlerList drops it and the next GetCustomHandlerList reads the store again.
void WriteHandler(const std::string& section, const std::vector<std::pair<std::string, std::string>>& keys) {
  for (const auto& [key, value] : keys) Storage()->WriteString(section, key, value);
}

// Lets a whole call be checked in one EXPECT_EQ: the message when an Exception was raised, "" when
// f returned normally. An exception of an unrelated type passes through to the test framework.
std::string Raised(const std::function<void()>& f) {
  try {
    f();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

class MapStoreTest : public ::testing::Test {
 protected:
  // The settings store is global and outlives a test, so leftovers go first. Erasing comes before
  // the release, so that the next list is built from the emptied store.
  void SetUp() override {
    EraseHandlers();
    ReleaseCustomHandlerList();
    LoadBuiltInMaps(maps_);
  }
  void TearDown() override {
    EraseHandlers();
    ReleaseCustomHandlerList();
  }
  // The framework builds a new fixture for each test, so maps registered by one test are not yet
  // registered in the next.
  THL7Map maps_{nullptr};
};

TEST_F(MapStoreTest, AliasesLoadTheirTargetsLinesUnderTheirOwnName) {
  // This name ends in the letter O and a one, while its target ORU_R01 has a zero there. The two
  // look alike but are separate keys.
  maps_.SetTemplateName("ORU_RO1");
  EXPECT_EQ(maps_.TemplateName(), "ORU_RO1");
  EXPECT_TRUE(maps_.Mapper().HasMap("ORU_RO1"));
  EXPECT_FALSE(maps_.Mapper().HasMap("ORU_R01"));
  // A copy of the text, because CurrentTemplate shows other lines once the next name is set.
  const std::string lines = maps_.CurrentTemplate().Text();
  EXPECT_EQ(maps_.CurrentTemplate()[0], "MSH");
  maps_.SetTemplateName("ORU_R01");
  EXPECT_TRUE(maps_.Mapper().HasMap("ORU_R01"));
  EXPECT_EQ(maps_.CurrentTemplate().Text(), lines);
  maps_.SetTemplateName("oru_ro1");  // registered: served without loading
  // The mapper still names the map loaded last: setting a name that is already registered does not
  // switch the mapper to it.
  EXPECT_EQ(maps_.Mapper().MapName(), "ORU_R01");
  EXPECT_EQ(Raised([&] { maps_.SetCurrentTemplate(TStringList()); }), "Can not set them via this - only view them");

  // Every alias points at a map of the text, REF_Z16 at REF_I12's empty section.
  const TStringList& aliases = MessageMapAliases();
  // The positions below pin whole runs. Indexes 5 to 17 are the thirteen names SIU_S12 to SIU_S24,
  // and index 18 is already SIU_S26, so SIU_S25 has no alias; NamesWithoutMapAskTheCustomHandlers
  // relies on that gap. Indexes 19 to 29 are SRM_S01 to SRM_S11.
  EXPECT_EQ(aliases.Count(), 33);
  EXPECT_EQ(aliases[0], "ORU_RO1=ORU_R01");
  EXPECT_EQ(aliases[5], "SIU_S12=SIU_");
  EXPECT_EQ(aliases[17], "SIU_S24=SIU_");
  EXPECT_EQ(aliases[18], "SIU_S26=SIU_");
  EXPECT_EQ(aliases[19], "SRM_S01=SRM_");
  EXPECT_EQ(aliases[29], "SRM_S11=SRM_");
  EXPECT_EQ(aliases[32], "OUL_R21=ORU_R01");
  for (int32_t i = 0; i < aliases.Count(); ++i) EXPECT_EQ(Raised([&] { maps_.SetTemplateName(aliases.Names(i)); }), "");
}

TEST_F(MapStoreTest, CommentLinesAreLeftOut) {
  THL7Map maps(nullptr);
  maps.AllTemplates().SetText(
      "$$$T_1\r\nMSH\r\n# a note\r\n   / another\r\n; and one more\r\n\r\n  \r\n{\r\n    PID\r\n}\r\n$$$T_2\r\nMSH\r\n");
  // The section is headed T_1, so this also shows that section names are found without regard to
  // case.
  maps.SetTemplateName("t_1");
  // Blank lines go together with the comment lines, even indented ones, but the four blanks before
  // PID must survive because indentation decides the nesting. CommaText puts that item in quotes
  // for the sake of its blanks.
  EXPECT_EQ(maps.CurrentTemplate().CommaText(), "MSH,{,\"    PID\",}");
  maps.SetTemplateName("T_2");
  EXPECT_EQ(maps.CurrentTemplate().CommaText(), "MSH");
}

TEST_F(MapStoreTest, REFI12IsTheBuiltInStructureAndItsAliasAnEmptyMap) {
  maps_.SetTemplateName("ref_i12");
  EXPECT_TRUE(maps_.UseStructure());
  maps_.ValidateIds("REF_I12", {"MSH", "RF1", "PRD", "PID", "PRB", "VAR", "ROL", "OBX"});
  // Positions count from MSH at 0, so PRB is 4 and VAR is 5. VAR is looked up below PRB, whereas
  // ROL and OBX hang directly below the PROBLEMS group, beside PRB.
  EXPECT_EQ(maps_.SegmentIndex("PROBLEMS=0,PRB=0,VAR=0"), 5);
  EXPECT_EQ(maps_.SegmentIndex("PROBLEMS=0,ROL=0"), 6);
  EXPECT_EQ(maps_.SegmentIndex("PROBLEMS=0,OBX=0"), 7);
  EXPECT_EQ(maps_.SegmentCount("PRD"), 1);
  // A structure never rejects a message.
  EXPECT_EQ(Raised([&] { maps_.ValidateIds("REF_I12", {"PID"}); }), "");
  // With a structure, the absence of an error says nothing about what was matched. Only a lookup
  // shows that PID found no place.
  EXPECT_EQ(maps_.SegmentIndex("PID"), -1);

  // Aliases are not followed to structures: REF_Z16 gets the text section,
  // which holds no map lines, so nothing is accepted.
  EXPECT_EQ(Raised([&] { maps_.ValidateIds("REF_Z16", {"MSH", "RF1"}); }), "Invalid Segment: MSH at index 0");
  EXPECT_FALSE(maps_.UseStructure());
  EXPECT_EQ(maps_.CurrentTemplate().Count(), 0);
}

TEST_F(MapStoreTest, NamesWithoutMapAskTheCustomHandlers) {
  // Both names fail while the store holds no handlers. "ADT" is accepted further down, once a
  // handler for that type has been written.
  EXPECT_EQ(Raised([&] { maps_.SetTemplateName("SIU_S25"); }), "No Message map defined for \"SIU_S25\"");
  EXPECT_EQ(Raised([&] { maps_.SetTemplateName("ADT"); }), "No Message map defined for \"ADT\"");

  WriteHandler("Customhandler/ZQA_Z99", {{"InMessageType", "ZQA"}, {"InTriggerEvent", "Z99"}, {"Map", "MSH,EVN"},
                                         {"OutputPath", "/tmp/out"}, {"OutMessageType", "ADT"}});
  // No trigger event is given, so this handler answers to the bare type: "ADT" finds it below.
  WriteHandler("Customhandler/ADT_", {{"InMessageType", "ADT"}, {"Map", "MSH,\"    PID\""}, {"OutputPath", "/x"}});
  // Of the five sections two are loaded. This one lacks an output path and the next lacks a
  // message type, and either is enough to leave a section out.
  WriteHandler("Customhandler/NOPATH_A", {{"InMessageType", "NOPATH"}, {"InTriggerEvent", "A"}, {"Map", "MSH"}});
  WriteHandler("Customhandler/NOTYPE", {{"InTriggerEvent", "A"}, {"Map", "MSH"}, {"OutputPath", "/x"}});
  // The lower-case prefix keeps this one out. The absent Map would not, as
  // SaveWritesEveryHandlerAndErasesTheRest loads a section without one.
  WriteHandler("customhandler/LOWER_A", {{"InMessageType", "LOWER"}, {"InTriggerEvent", "A"}, {"OutputPath", "/x"}});
  // Makes the next request read the sections just written instead of a list built earlier.
  ReleaseCustomHandlerList();
  EXPECT_EQ(GetCustomHandlerList()->Count(), 2);

  maps_.ValidateIds("zqa_z99", {"MSH", "EVN"});
  EXPECT_EQ(maps_.CurrentTemplate().CommaText(), "MSH,EVN");
  EXPECT_EQ(maps_.SegmentIndex("EVN"), 1);
  maps_.ValidateIds("ADT", {"MSH", "PID"});
  // The blanks in front of PID in the handler's Map put it under MSH, so its path needs the MSH
  // step.
  EXPECT_EQ(maps_.SegmentIndex("MSH=0,PID"), 1);
  EXPECT_EQ(Raised([&] { maps_.SetTemplateName("NOPATH_A"); }), "No Message map defined for \"NOPATH_A\"");
  EXPECT_EQ(Raised([&] { maps_.SetTemplateName("LOWER_A"); }), "No Message map defined for \"LOWER_A\"");

  Ref<ICustomHandler> handler;
  ASSERT_TRUE(GetCustomHandlerList()->Find("zqa", "z99", handler));
  EXPECT_EQ(handler->GetOutMessageType(), "ADT");
  EXPECT_EQ(handler->GetOutputPath(), "/tmp/out");
}

TEST_F(MapStoreTest, SaveWritesEveryHandlerAndErasesTheRest) {
  WriteHandler("Customhandler/ZQA_Z99", {{"InMessageType", "ZQA"}, {"InTriggerEvent", "Z99"}, {"OutputPath", "/a"}});
  WriteHandler("Customhandler/ZQB_Z98", {{"InMessageType", "ZQB"}, {"InTriggerEvent", "Z98"}, {"OutputPath", "/b"},
                                         {"Map", "MSH,PID"}, {"OutTriggerEvent", "A01"}});
  WriteHandler("Customhandler/BROKEN", {{"InTriggerEvent", "X"}});  // not loaded, so gone after a save
  Ref<ICustomHandlerList> list = GetCustomHandlerList();
  ASSERT_EQ(list->Count(), 2);
  // Removes ZQA_Z99 from the list only; its section stays in the store until Save.
  list->Delete(0);
  list->Save();
  EXPECT_FALSE(Storage()->SectionExists("Customhandler/ZQA_Z99"));
  EXPECT_FALSE(Storage()->SectionExists("Customhandler/BROKEN"));
  EXPECT_EQ(Storage()->ReadString("Customhandler/ZQB_Z98", "Map", ""), "MSH,PID");
  EXPECT_EQ(Storage()->ReadString("Customhandler/ZQB_Z98", "OutTriggerEvent", ""), "A01");
  // The section was written without this key, so Save stores empty values too.
  EXPECT_TRUE(Storage()->ValueExists("Customhandler/ZQB_Z98", "OutMessageType"));

  // The temporary Ref keeps the new handler alive until the end of this statement. After that the
  // list's own reference has to hold it for Save.
  list->Add(Ref<ICustomHandler>(new TCustomHandler("ZQC", "", "MSH", "/c", "", "")).get());
  list->Save();
  ReleaseCustomHandlerList();
  Ref<ICustomHandler> found;
  EXPECT_TRUE(GetCustomHandlerList()->Find("ZQC", "", found));
  EXPECT_TRUE(GetCustomHandlerList()->Find("ZQB", "Z98", found));
  // ZQB and the added ZQC. The second list comes from the store alone, so an empty trigger event
  // survives the round trip.
  EXPECT_EQ(GetCustomHandlerList()->Count(), 2);
}

TEST_F(MapStoreTest, ValidatesTheTranslatorsMessage) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(
      "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||ORU^R01|1|P|2.4\rPID|1||123\rOBR|1\rOBX|1|ST|x||y\rNTE|1||z\r");
  maps_.Validate("ORU_R01", *combo.GetHL7Decoder());
  // The segments are numbered MSH 0, PID 1, OBR 2, OBX 3, NTE 4, and this NTE belongs to the OBX
  // before it.
  EXPECT_EQ(maps_.SegmentIndex("REPEAT1=0,REPEAT2=0,OBR=0,OBX=0,NTE"), 4);

  combo.SetMessageText("MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||ORU^R01|1|P|2.4\rOBR|1\r");
  // No line at the top can take OBR: the group that could begins with PID.
  EXPECT_EQ(Raised([&] { maps_.Validate("ORU_R01", *combo.GetHL7Decoder()); }), "Invalid Segment: OBR at index 1");
  combo.SetMessageText("MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101||ORU^R01|1|P|2.4\rPID|1\rPV1|1\rDSC|1\r");
  // Written out instead of using Raised, because the segment and the class name are checked as
  // well as the message.
  try {
    maps_.Validate("ORU_R01", *combo.GetHL7Decoder());
    ADD_FAILURE() << "an OBR is required";
  } catch (const EHL7MessageRuleException& e) {
    EXPECT_EQ(e.Message(), "Invalid Segment: DSC  Expecting: REPEAT2");
    EXPECT_EQ(e.Segment(), "DSC");
    EXPECT_EQ(ExceptionClassName(e), "EHL7MessageRuleException");
  }
  // A failed parse is not kept: the message that passed before passes again
  // and gives its own indexes, also after a rejected one of the same ids.
  const std::vector<std::string> good = {"MSH", "PID", "OBR", "OBX", "NTE"}, bad = {"MSH", "OBR"};
  maps_.ValidateIds("ORU_R01", good);
  EXPECT_EQ(Raised([&] { maps_.ValidateIds("ORU_R01", bad); }), "Invalid Segment: OBR at index 1");
  // The same path gave 4 after the accepted message, so the lookup must no longer see that earlier
  // parse.
  EXPECT_EQ(maps_.SegmentIndex("REPEAT1=0,REPEAT2=0,OBR=0,OBX=0,NTE"), -1);
  // Repeating the rejected ids must raise again; a remembered failure would let them through
  // silently.
  EXPECT_EQ(Raised([&] { maps_.ValidateIds("ORU_R01", bad); }), "Invalid Segment: OBR at index 1");
  maps_.ValidateIds("ORU_R01", good);
  EXPECT_EQ(maps_.SegmentIndex("REPEAT1=0,REPEAT2=0,OBR=0,OBX=0,NTE"), 4);
  // The same ids under another map, and the first map again after its parse was handed out.
  maps_.ValidateIds("REF_I12", good);
  EXPECT_TRUE(maps_.UseStructure());
  // Equal ids are not enough to reuse a parse, since the map may have changed in between.
  maps_.ValidateIds("ORU_R01", good);
  EXPECT_FALSE(maps_.UseStructure());
  // Once the parse is cleared, equal map and ids must lead to a new parse, or the lookup below
  // would find nothing.
  maps_.Mapper().ClearParse();
  maps_.ValidateIds("ORU_R01", good);
  EXPECT_EQ(maps_.SegmentIndex("REPEAT1=0,REPEAT2=0,OBR=0,OBX=0,NTE"), 4);

  // The factory makes it by name, so it crosses a process boundary as its own class.
  std::unique_ptr<EHL7Exception> byName = E_Factory()->CreateByClassName("EHL7MessageRuleException", "x");
  EXPECT_NE(dynamic_cast<EHL7MessageRuleException*>(byName.get()), nullptr);
}

}  // namespace
