// Modifier chains and the process's factory: recording modifiers of the
// tests' own, registered by name, the built-in presets against the lists
// written here, and presets from a real settings store.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/framework.h"
#include "hl7/processing/modifiers/modifier.h"

// Recording modifiers, outside any namespace so that their class names
// are their registered names.
std::vector<std::string>& Ran() {
  static std::vector<std::string> ran;
  return ran;
}

// Notes its letter and whether the translator showed the whole message.
class TRecord : public TDecoratorModifier {
 public:
  explicit TRecord(char letter) : letter_(letter) {}
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    auto* messages = dynamic_cast<THL7MsgTranslator*>(translator);
    Ran().push_back(std::string(1, letter_) + (messages && messages->GetIndividualMessages() ? " one" : " all"));
  }
  std::string GetDescription() override { return std::string("Records ") + letter_; }

 private:
  char letter_;
};

class TRecA : public TRecord {
 public:
  TRecA() : TRecord('A') {}
};
class TRecB : public TRecord {
 public:
  TRecB() : TRecord('B') {}
};
class TRecC : public TRecord {
 public:
  TRecC() : TRecord('C') {}
};

namespace {

// Builds a message of its own and hands its translator on.
class TReplaceMessage : public TDecoratorModifier {
 public:
  void Modify(THL7Translator*& translator, bool, std::string&) override {
    own_.SetMessageText("MSH|^~\\&|REPLACED\r");
    translator = own_.GetHL7Decoder();
  }

 private:
  THL7ComboBase own_{nullptr};
};

class ChainTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterClass<TRecA>("TRecA");
    RegisterClass<TRecB>("TRecB");
    RegisterClass<TRecC>("TRecC");
    RegisterClass<TReplaceMessage>("TReplaceMessage");
  }
  void SetUp() override {
    Ran().clear();
    fakes::ClearJournal();
  }
  Ref<IMessageModifierFactory> factory_ = GetMessageModifierFactory();
};

const std::string kTwo = "MSH|^~\\&|A|||||||ORU^R01|1|P|2.4\rPID|1\rMSH|^~\\&|B|||||||ORU^R01|2|P|2.4\rPID|2\r";

TEST_F(ChainTest, TheLastNameRunsFirstAndSeesTheWholeMessage) {
  Ref<IModifiedMessage> chain = factory_->CreateFromTextWithList(kTwo, "TRecA\nTRecB\nTRecC");
  EXPECT_EQ(chain->HL7Response(false), kTwo);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"C all", "B all", "A all"}));
  TStringList names, descriptions;
  Supports<IModifierChainInfo>(chain)->ListClassNames(names);
  Supports<IModifierChainInfo>(chain)->ListDescriptions(descriptions);
  EXPECT_EQ(names.CommaText(), "TRecC,TRecB,TRecA");
  EXPECT_EQ(descriptions.CommaText(), "\"Records C\",\"Records B\",\"Records A\"");
  const std::vector<std::string> journal = fakes::Journal();
  EXPECT_NE(std::find(journal.begin(), journal.end(), "Log 3 Message after Modification: " + kTwo), journal.end());
}

TEST_F(ChainTest, IndividualMessagesIsRestoredAndTheCurrentMessageAnswered) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(kTwo);
  THL7MsgTranslator* translator = combo.GetHL7Decoder();
  translator->SetIndividualMessages(true);
  translator->SetCurrentMessage(1);
  Ref<IModifiedMessage> chain = factory_->CreateForTranslatorFromList(translator, "TRecA\nTRecB");
  EXPECT_EQ(chain->HL7Response(true), "MSH|^~\\&|B|||||||ORU^R01|2|P|2.4\rPID|2\r");
  EXPECT_EQ(Ran(), (std::vector<std::string>{"B one", "A one"}));
  EXPECT_TRUE(translator->GetIndividualMessages());
  Ran().clear();
  EXPECT_EQ(chain->HL7Response(false), kTwo);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"B all", "A all"}));
  EXPECT_TRUE(translator->GetIndividualMessages());
}

TEST_F(ChainTest, AModifierMayHandOnAMessageOfItsOwn) {
  Ref<IModifiedMessage> chain = factory_->CreateFromTextWithList(kTwo, "TRecA\nTReplaceMessage");
  EXPECT_EQ(chain->HL7Response(false), "MSH|^~\\&|REPLACED\r");
  EXPECT_EQ(Ran(), (std::vector<std::string>{"A all"}));
}

TEST_F(ChainTest, NullChainsAndUnknownNames) {
  struct TRow {
    const char* preset;
    const char* text;
    const char* expected;
  };
  const TRow rows[] = {
      {"", "", "MSH|^~\\&\r"},  // the one-segment message "MSH|^~\&|" as written
      {"No Such Preset", "MSH|^~\\&|X\rPID|1\r", "MSH|^~\\&|X\rPID|1\r"},
  };
  for (const TRow& row : rows) {
    Ref<IModifiedMessage> chain = factory_->CreateFromText(row.text, row.preset);
    TStringList names;
    Supports<IModifierChainInfo>(chain)->ListClassNames(names);
    EXPECT_EQ(names.CommaText(), "TNullDecorator") << row.preset;
    EXPECT_EQ(chain->HL7Response(false), row.expected) << row.preset;
  }
  try {
    factory_->CreateFromTextWithList(kTwo, "TRecA\nTFoo");
    ADD_FAILURE() << "a name without a class";
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TFoo not found");
  }
  EXPECT_TRUE(Ran().empty());
}

// The built-in presets as listed for the product: name, kind, how many
// names, the first and the last.
struct TPresetRow {
  const char* name;
  int32_t kind;
  int32_t count;
  const char* first;
  const char* last;
};
const TPresetRow kPresets[] = {
    {"Medical Director MSH Fixup", 2, 9, "TSetMSHIDToQuendrix", "TReplaceSignatureWithEvaluation"},
    {"Medical Director Fixup (Results)", 2, 9, "TSetMSHIDToQuendrix", "TReplaceSignatureWithEvaluation"},
    {"Medical Director Fixup (Letters)", 2, 9, "TSetMSHIDToQuendrix", "TReplaceSignatureWithEvaluation"},
    {"Standard HL72PIT", 11, 5, "TPITAndACKinMessage", "TReplaceSignatureWithEvaluation"},
    {"Medical Director HL72PIT (Results)", 2, 7, "TPITAndACKinMessage", "TRemoveRTFDisplaySegment"},
    {"Medical Director HL72PIT (Letters)", 2, 7, "TPITAndACKinMessage", "TRemoveRTFDisplaySegment"},
    {"Halvost Modifier", 12, 5, "TRemoveBatchNumbers", "TReplaceSignatureWithEvaluation"},
    {"Spectrum HL7 Modifier", 10, 7, "TSetMSHIDToQuendrix", "TReplaceSignatureWithEvaluation"},
    {"Standard Pirrow Modifier", 12, 5, "TRemoveBatchNumbers", "TReplaceSignatureWithEvaluation"},
    {"MD Results - Batch hack", 2, 14, "TCopyPIDSurgeryReferenceToOBRPlacerOrderID", "TReplaceSignatureWithEvaluation"},
    {"MD Letters - Batch Hack", 2, 14, "TCopyPIDSurgeryReferenceToOBRPlacerOrderID", "TReplaceSignatureWithEvaluation"},
    {"Add PIT Display Segment", 12, 5, "TAddPITDisplay", "TRemoveRTFDisplaySegment"},
    {"Total Care", 8, 12, "TSetSecurityFieldToQuendrix", "TReplaceSignatureWithEvaluation"},
    {"Totalcare 2", 8, 11, "TSetSecurityFieldToQuendrix", "TReplaceSignatureWithEvaluation"},
    {"Genie", 3, 14, "TLineWrapFTFields", "TReplaceSignatureWithEvaluation"},
    {"PractiX HL7 Modifier", 9, 12, "TOverrideOBRFillerOrderHDWithSourceExceptions", "TReplaceSignatureWithEvaluation"},
    {"MD Results - Change MSH ID", 2, 16, "TCopyPIDSurgeryReferenceToOBRPlacerOrderID",
     "TReplaceSignatureWithEvaluation"},
    {"MD Letters - Change MSH ID", 2, 16, "TCopyPIDSurgeryReferenceToOBRPlacerOrderID",
     "TReplaceSignatureWithEvaluation"},
    {"MD3 Results - Change MSH ID", 2, 18, "TCopyPIDSurgeryReferenceToOBRPlacerOrderID",
     "TReplaceSignatureWithEvaluation"},
    {"MD3 Letters - Change MSH ID", 2, 18, "TCopyPIDSurgeryReferenceToOBRPlacerOrderID",
     "TReplaceSignatureWithEvaluation"},
    {"MedTech32", 5, 16, "TBlankMSHSendingFacilityUniversalID", "TReplaceSignatureWithEvaluation"},
    {"Halvost PIT Preserve Sender", 11, 2, "TConvert2PITPreserveSendingFacility", "TReplaceSignatureWithEvaluation"},
    {"Halvost PIT Quendrix Sender", 11, 2, "TConvert2PITUseZVSendingFacility", "TReplaceSignatureWithEvaluation"},
    {"Best Practice", 4, 9, "TUseXCNFromSTF", "TReplaceSignatureWithEvaluation"},
    {"ZedMed Modifier", 6, 6, "TRemoveRTFDisplaySegment", "TReplaceSignatureWithEvaluation"},
    {"Genie REF", 3, 13, "TConvertClinicalORU2REF", "TReplaceSignatureWithEvaluation"},
    {"Halvost REF Modifier", 12, 6, "TConvertClinicalORU2REF", "TReplaceSignatureWithEvaluation"},
    {"Monet", 7, 3, "TConvert2PITPreserveSendingFacility", "TReplaceSignatureWithEvaluation"},
    {"VIP Modifier", 12, 7, "TConvertClinicalORU2REF", "TReplaceSignatureWithEvaluation"},
    {"Shexie Modifier", 12, 6, "TBalanceBoldCodes", "TReplaceSignatureWithEvaluation"},
};

TEST_F(ChainTest, TheBuiltInPresets) {
  TStringList listed;
  factory_->ListPresetNames(listed, 0);
  TStringList fromSix;
  factory_->ListPresetNames(fromSix, 6);
  ASSERT_GE(listed.Count(), 27);
  EXPECT_EQ(listed[0], "Standard HL72PIT");
  EXPECT_EQ(fromSix[0], "Halvost Modifier");
  for (size_t i = 0; i < std::size(kPresets); ++i) {
    const TPresetRow& row = kPresets[i];
    TStringList names;
    ASSERT_TRUE(dynamic_cast<TMessageModifierFactory*>(factory_.get())->FindPreset(row.name, names)) << row.name;
    EXPECT_EQ(factory_->GetPresetKind(row.name), row.kind) << row.name;
    ASSERT_EQ(names.Count(), row.count) << row.name;
    EXPECT_EQ(names[0], row.first) << row.name;
    EXPECT_EQ(names[row.count - 1], row.last) << row.name;
    if (i >= 3) EXPECT_EQ(listed[static_cast<int32_t>(i - 3)], row.name);
  }
  // The letters' variants differ from the results' in one name; two lists hold a name twice.
  TStringList results, letters, medTech;
  auto* factory = dynamic_cast<TMessageModifierFactory*>(factory_.get());
  factory->FindPreset("MD3 Results - Change MSH ID", results);
  factory->FindPreset("md3 letters - change msh id", letters);
  EXPECT_EQ(results[6], "TSetClinicalToResults");
  results.Put(6, "TSetClinicalToLetter");
  EXPECT_EQ(results.CommaText(), letters.CommaText());
  factory->FindPreset("MedTech32", medTech);
  EXPECT_EQ(medTech[8], "TConvertOBX_CEtoST");
  EXPECT_EQ(medTech[14], "TConvertOBX_CEtoST");
  EXPECT_EQ(factory_->GetPresetKind("No Such Preset"), 0);
}

TEST_F(ChainTest, TheCatalogueListsFortySevenClassesWithTheirDescriptions) {
  TStringList catalogue;
  catalogue.Add("stale");
  factory_->GetModifierDescriptions(catalogue);
  ASSERT_EQ(catalogue.Count(), 47);
  EXPECT_EQ(catalogue.Names(0), "TSetMSHAcceptAckTypeToAlwaysIfUnvalued");
  EXPECT_EQ(catalogue.Names(5), "TPITAndACKinMessage");
  EXPECT_EQ(catalogue.Names(23), "TConvertOBX_CEtoST");
  EXPECT_EQ(catalogue.Names(46), "TRemoveArchetypeInformation");
  EXPECT_EQ(catalogue.IndexOfName("TExpandPITDisplayToFullPIT"), -1);
  EXPECT_EQ(catalogue.IndexOfName("TBalanceBoldCodes"), -1);
}

TEST_F(ChainTest, PresetsFromTheSettings) {
  Ref<IModifierConfig> config = GetFrameworkConfig()->GetModifierConfig();
  config->SetCustomModifier("Genie", "TRecA");                    // a built-in's name
  config->SetCustomModifier("Mine", "TRecB,TRecA");
  factory_->ReloadPresets();
  auto* factory = dynamic_cast<TMessageModifierFactory*>(factory_.get());
  TStringList names;
  ASSERT_TRUE(factory->FindPreset("genie", names));
  EXPECT_EQ(names.Count(), 14);  // the built-in comes first
  ASSERT_TRUE(factory->FindPreset("Mine", names));
  EXPECT_EQ(names.CommaText(), "TRecB,TRecA");
  factory_->CreateFromText(kTwo, "MINE")->HL7Response(false);
  EXPECT_EQ(Ran(), (std::vector<std::string>{"A all", "B all"}));

  struct TKindRow {
    const char* halvost;
    int32_t kind;
  };
  for (const TKindRow& row : {TKindRow{"", 1}, TKindRow{"Genie", 3}, TKindRow{"Mine", 0}}) {
    GetFramework()->GetGlobalStorage()->WriteString("SERVER", "HALVOST_MODIFIER", row.halvost);
    EXPECT_EQ(factory_->GetConfiguredPresetKind(), row.kind) << row.halvost;
  }
  GetFramework()->GetGlobalStorage()->WriteString("SERVER", "HALVOST_MODIFIER", "");
  config->DeleteCustomModifier("Genie");
  config->DeleteCustomModifier("Mine");
  factory_->ReloadPresets();
  EXPECT_FALSE(factory->FindPreset("Mine", names));
}

// The error texts of the processing driver are comma text: a line with a
// blank or a quote is quoted, its quotes doubled.
TEST(CommaText, QuotesWhatTheErrorTextsNeed) {
  struct TRow {
    const char* line;
    const char* expected;
  };
  const TRow rows[] = {
      {"No processing defined for \"ORU_R01\"", "\"No processing defined for \"\"ORU_R01\"\"\""},
      {"plain", "plain"},
      {"a,b", "\"a,b\""},
  };
  for (const TRow& row : rows) {
    TStringList lines;
    lines.SetText(row.line);
    EXPECT_EQ(lines.CommaText(), row.expected) << row.line;
  }
}

}  // namespace
