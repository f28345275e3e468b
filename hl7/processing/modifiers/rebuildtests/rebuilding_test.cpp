// The rebuilding and PIT display modifiers over one fixture batch, whole
// and one message at a time, with their settings on and off; the PIT line
// rules; raw values restored after a failed write; and the registered
// classes, catalogue and presets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "framework/app/tests/fakes.h"
#include "framework/core/checksums.h"
#include "framework/core/framework.h"
#include "hl7/processing/modifiers/rebuilding.h"
#include "hl7/processing/modifiers/rebuildtests/hl7text.h"
#include "hl7/processing/modifiers/removesignature.h"
#include "hl7/processing/readers/refhandler.h"

using namespace rebuild_tests;

namespace {

// Builds a two-message batch, runs it through modifiers made by the factory and compares whole
// segment lists, so an unwanted change to a neighbouring segment fails too. Settings live in the
// framework's global storage, which outlasts a test: Apply writes them and TearDown removes them,
// also between the rows of a table. Some tests call Modify directly to look at the source or the
// output after an exception. The last part checks names and descriptions against the class
// registry and the factory's catalogue.
const std::string kFHS = "FHS|^~\\&|LAB|HOSP|GP|CLINIC|20240102||results.hl7||F77";
const std::string kBHS = "BHS|^~\\&|LAB|HOSP|GP|CLINIC|20240102||||B77";

// A result (OBR-24 "HM") with an RTF display third and a signature last.
const std::vector<std::string> kM1 = {
    "MSH|^~\\&|LAB|HOSP^1.2.36.9^ISO|GP|CLINIC|20240102||ORU^R01|M1|P|2.3.1",
    "PID|1||P1||Citizen^Jane||19700101|F",
    "PV1|1|O|||||||456789BJ^Consult^Carl",
    "ORC|RE|PL1|F1",
    Seg("OBR", {{1, "1"}, {2, "PL1"}, {3, "F1^LAB^1.2.36.9^ISO"}, {4, "FBC^Full blood count^L"}, {7, "20240101"},
                {22, "20240103"}, {24, "HM"}, {25, "F"}}),
    Seg("OBX", {{1, "1"}, {2, "NM"}, {3, "HB^Haemoglobin^L"}, {5, "140"}, {6, "g/L"}, {7, "130-170"}, {11, "F"}}),
    Seg("OBX", {{1, "2"}, {2, "ST"}, {3, "COMMENT^Comment^L"}, {5, "normal"}, {11, "F"}}),
    Seg("OBX", {{1, "3"}, {2, "FT"}, {3, "RTF^^AUSPDI"}, {5, "rtf one"}, {11, "F"}}),
    Seg("OBX", {{1, "4"}, {2, "ST"}, {3, "ZV_SIGNATURE_V2^Signature^L"}, {5, "c2ln"}, {11, "F"}}),
};
// A clinical letter (OBR-24 empty) opening with its RTF display.
const std::vector<std::string> kM2 = {
    "MSH|^~\\&|LAB|HOSP^1.2.36.9^ISO|GP|CLINIC|20240102||ORU^R01|M2|P|2.3.1",
    "PID|1||P2||Doe^John||19800101|M",
    "PV1|1|O",
    "ORC|RE|PL2|F2",
    Seg("OBR", {{1, "1"}, {2, "PL2"}, {3, "F2^LAB^1.2.36.9^ISO"}, {4, "LTR^Clinic letter^L"}, {7, "20240101"},
                {25, "F"}}),
    Seg("OBX", {{1, "1"}, {2, "FT"}, {3, "RTF^^AUSPDI"}, {5, "rtf two"}, {11, "F"}}),
    Seg("OBX", {{1, "2"}, {2, "ST"}, {3, "NOTE^Note^L"}, {5, "letter text"}, {11, "F"}}),
    Seg("OBX", {{1, "3"}, {2, "FT"}, {3, "REPORT^^PIT"}, {5, "pit text"}, {11, "F"}}),
};

// Ends each line with \r, including the last, so joined messages can be put one after the other
// without a separator.
std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

// Strings at namespace scope are initialised in the order they are written, so this must stay
// below the headers and both messages it is built from.
const std::string kBatch = kFHS + "\r" + kBHS + "\r" + Join(kM1) + Join(kM2) + "BTS|2\rFTS|1\r";

struct TSetting {
  const char* section;
  const char* key;
  bool value;
};

class RebuildingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With an empty verifier no signature can be evaluated, which is why the expected text is "PKI
    // Not Available". The journal is cleared so that log checks see entries of the running test
    // alone.
    SetMessageVerifier({});
    fakes::ClearJournal();
  }
  void TearDown() override {
    // Deletes the keys, so later reads fall back to the defaults of the code that reads them. A
    // key that Apply writes but kDefaults does not list would stay set for the tests that follow.
    for (const TSetting& s : kDefaults) GetFramework()->GetGlobalStorage()->DeleteKey(s.section, s.key);
  }
  static void Apply(const std::vector<TSetting>& settings) {
    // Adds to what is already stored; keys not named in settings keep their value from an earlier
    // call.
    for (const TSetting& s : settings) GetFramework()->GetGlobalStorage()->WriteBool(s.section, s.key, s.value);
  }
  // The chain's answer over the batch: the whole batch, or with
  // currentMessageOnly its message at index `message` selected.
  static std::string Run(const std::string& names, bool currentMessageOnly, const std::string& text = kBatch,
                         int32_t message = 1) {
    // combo owns the text the chain reads from. It is declared first and so is destroyed after
    // chain.
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(text);
    THL7MsgTranslator* translator = combo.GetHL7Decoder();
    if (currentMessageOnly) {
      // Narrows the translator to one message. Indexes start at 0, so the default of 1 selects the
      // letter, kM2.
      translator->SetIndividualMessages(true);
      translator->SetCurrentMessage(message);
    }
    Ref<IModifiedMessage> chain = GetMessageModifierFactory()->CreateForTranslatorFromList(translator, names);
    return chain->HL7Response(currentMessageOnly);
  }
  // TearDown reads only the section and key of these entries. The flags beside them are not
  // written anywhere.
  static constexpr TSetting kDefaults[] = {{"PIRROW", "STRIP_RTF_DISPLAY", true},
                                           {"PIRROW", "USE_RTF_DISPLAY", true},
                                           {"PIRROW", "BADRTF", false},
                                           {"SERVER", "CONVERT_TO_PIT", false}};
};

std::vector<std::string> Without(std::vector<std::string> lines, std::initializer_list<size_t> drop) {
  std::vector<size_t> sorted(drop);
  std::sort(sorted.rbegin(), sorted.rend());
  for (size_t at : sorted) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
  return lines;
}

std::vector<std::string> Framed(const std::vector<std::string>& body) {
  // The trailers are copied as they stand, so BTS|2 is expected even when body holds a single
  // message.
  std::vector<std::string> lines = {kFHS, kBHS};
  lines.insert(lines.end(), body.begin(), body.end());
  lines.push_back("BTS|2");
  lines.push_back("FTS|1");
  return lines;
}

std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::string NotAvailable(const std::string& setID) {
  // The Set ID is a parameter because it depends on what ran before: "4" when the signature alone
  // is replaced, "3" when the RTF display was removed first.
  return "OBX|" + setID +
         "|ST|ZV_INTEGRITY_EVALUATION^Quendrix Integrity Evaluation^L||PKI Not Available - Signature not "
         "evaluated|||---|||F";
}

TEST_F(RebuildingTest, ModifiersOverTheFixtureBatch) {
  // In both fixtures the first five lines are MSH, PID, PV1, ORC and OBR, so index 5 is the first
  // observation. In kM1 index 7 is the RTF display and 8 the signature.
  const std::vector<std::string> m1NonOBX(kM1.begin(), kM1.begin() + 5);
  const std::vector<std::string> m2NonOBX(kM2.begin(), kM2.begin() + 5);
  struct TRow {
    const char* name;
    const char* modifiers;
    std::vector<TSetting> settings;
    bool currentMessageOnly;
    std::vector<std::string> expected;
  };
  // Removing the RTF display does not renumber: kM1 keeps Set IDs 1, 2 and 4. Using it does: one
  // observation is left, numbered 1 although it was the third. The last row shows the order of a
  // chain: the removal, listed second, runs first, so two observations precede the evaluation and
  // it becomes 3. Rows that change nothing compare with the full batch.
  const TRow rows[] = {
      {"RTF display dropped unless the first OBX", "TRemoveRTFDisplaySegment", {}, false,
       Framed(Concat(Without(kM1, {7}), kM2))},
      {"the same on the second message alone", "TRemoveRTFDisplaySegment", {}, true, Framed(kM2)},
      {"not stripping: untouched", "TRemoveRTFDisplaySegment", {{"PIRROW", "STRIP_RTF_DISPLAY", false}}, false,
       Lines(kBatch)},
      {"RTF display used when not stripped", "TUseRTFDisplaySegment", {{"PIRROW", "STRIP_RTF_DISPLAY", false}}, false,
       Framed(Concat(Concat(m1NonOBX, {"OBX|1|FT|RTF^^AUSPDI||rtf one||||||F"}),
                     Concat(m2NonOBX, {"OBX|1|FT|RTF^^AUSPDI||rtf two||||||F"})))},
      {"RTF display of the second message alone", "TUseRTFDisplaySegment",
       {{"PIRROW", "STRIP_RTF_DISPLAY", false}}, true,
       Framed(Concat(m2NonOBX, {"OBX|1|FT|RTF^^AUSPDI||rtf two||||||F"}))},
      {"stripping forces USE_RTF_DISPLAY off", "TUseRTFDisplaySegment", {}, false, Lines(kBatch)},
      {"converting to PIT: untouched", "TUseRTFDisplaySegment",
       {{"PIRROW", "STRIP_RTF_DISPLAY", false}, {"SERVER", "CONVERT_TO_PIT", true}}, false, Lines(kBatch)},
      {"signature replaced, the unsigned message as it was", "TReplaceSignatureWithEvaluation", {}, false,
       Framed(Concat(Concat(Without(kM1, {8}), {NotAvailable("4")}), kM2))},
      {"an unsigned message alone", "TReplaceSignatureWithEvaluation", {}, true, Framed(kM2)},
      {"results are no referrals", "TConvertREF2ORU", {}, false, Lines(kBatch)},
      {"two modifiers: the last runs first", "TReplaceSignatureWithEvaluation\nTRemoveRTFDisplaySegment", {}, false,
       Framed(Concat(Concat(Without(kM1, {7, 8}), {NotAvailable("3")}), kM2))},
  };
  for (const TRow& row : rows) {
    Apply(row.settings);
    EXPECT_EQ(Lines(Run(row.modifiers, row.currentMessageOnly)), row.expected) << row.name;
    // Called by hand so that one row's settings do not reach the next. The fixture calls it again
    // after the test, when the keys are already gone.
    TearDown();
  }
}

TEST_F(RebuildingTest, TheFrameAndTheSourcesIndividualMessages) {
  // The current message being the whole batch, headers and trailers are
  // copied once.
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(kBatch);
  Ref<IModifiedMessage> chain =
      GetMessageModifierFactory()->CreateForTranslatorFromList(combo.GetHL7Decoder(), "TRemoveRTFDisplaySegment");
  // The translator is not in individual mode here, so one step sees both messages. The letter
  // still keeps its RTF display, and the outcome equals that of the walk message by message.
  EXPECT_EQ(Lines(chain->HL7Response(true)), Framed(Concat(Without(kM1, {7}), kM2)));

  // The conversions show the whole message again afterwards, also when
  // they fail; the other rebuilding modifiers leave the last one selected.
  const std::string noHistory = Msg({"MSH|^~\\&|GP|CLINIC|LAB|HOSP|20240102||REF^I12|R1|P|2.3.1", "RF1|A|R",
                                     "PRD|RP|Ross", "PID|1||P1"});
  struct TRow {
    const char* name;
    std::unique_ptr<TDecoratorModifier> modifier;
    std::string text;
    bool raises;
    bool individual;
  };
  TRow rows[] = {
      {"results through TConvertREF2ORU", std::make_unique<TConvertREF2ORU>(), kBatch, false, false},
      {"a referral without history", std::make_unique<TConvertREF2ORU>(), noHistory, true, false},
      {"TConvertClinicalORU2REF", std::make_unique<TConvertClinicalORU2REF>(), kBatch, false, false},
      {"TRemoveRTFDisplaySegment", std::make_unique<TRemoveRTFDisplaySegment>(), kBatch, false, true},
  };
  for (TRow& row : rows) {
    THL7ComboBase source(nullptr);
    source.SetMessageText(row.text);
    // Modify takes this pointer by reference and may point it at the modifier's own output, so the
    // variable is not the source afterwards.
    THL7Translator* translator = source.GetHL7Decoder();
    std::string ignored;
    EXPECT_EQ(Raised([&] { row.modifier->Modify(translator, false, ignored); }).empty(), !row.raises) << row.name;
    // Asks the source combo again instead of using translator, which may have been replaced. The
    // row that raises expects false as well: the flag has to be reset on the way out of an
    // exception.
    EXPECT_EQ(source.GetHL7Decoder()->GetIndividualMessages(), row.individual) << row.name;
  }
}

TEST_F(RebuildingTest, PITDisplayIsAddedToEachResult) {
  const std::string out = Run("TAddPITDisplay", false);
  // The result goes from four observations to three plus the new display, the letter from three to
  // two plus the new one. In the flat list below, indexes 0 to 3 are the first message and 4 to 6
  // the letter.
  EXPECT_EQ(Ids(out), "FHS BHS MSH PID PV1 ORC OBR OBX OBX OBX OBX MSH PID PV1 ORC OBR OBX OBX OBX BTS FTS");
  const std::vector<std::string> obx = Segments(out, "OBX");
  // The first result's RTF display gives way (two observations before
  // it); the letter's goes (none before it) but its PIT report stays
  // (exactly one before it).
  EXPECT_EQ(obx[0], kM1[5]);
  EXPECT_EQ(obx[1], kM1[6]);
  EXPECT_EQ(obx[2], kM1[8]);
  // The number comes from the count, three kept observations plus one. Those kept hold on to their
  // own Set IDs, so the signature before it still reads 4.
  EXPECT_EQ(Field(obx[3], 1), "4");
  EXPECT_EQ(Field(obx[3], 2), "FT");
  EXPECT_EQ(Field(obx[3], 3), "^^PIT");
  EXPECT_EQ(Field(obx[3], 11), "F");
  EXPECT_FALSE(Field(obx[3], 5).empty());
  EXPECT_EQ(obx[4], kM2[6]);
  EXPECT_EQ(obx[5], kM2[7]);
  // Two observations remain in the letter, with Set IDs 2 and 3, so by the same count the added
  // one is 3.
  EXPECT_EQ(Field(obx[6], 1), "3");

  // A PIT step that fails is logged; what was copied stays.
  fakes::ClearJournal();
  const std::string bad = "MSH|^~\\&|LAB|HOSP|||20240102||ORU^R01|B1|P|2.3.1\rOBX|1|ST|A||a\r";
  // This result has neither PID nor OBR. The failure must not reach the caller or cost the message
  // its copied segments.
  EXPECT_EQ(Run("TAddPITDisplay", false, bad), bad);
  std::string logged;
  for (const std::string& line : fakes::Journal())
    if (line.rfind("LogException TAddPITDisplay.AddPITSegment", 0) == 0) logged = line;
  EXPECT_FALSE(logged.empty());

  // Anything but a result is copied whole.
  const std::string ack = "MSH|^~\\&|LAB|HOSP|||20240102||ACK^R01|A1|P|2.3.1\rMSA|AA|X\rOBX|1|FT|RTF^^AUSPDI||r\r";
  // The RTF display stays here although it is the first observation, so the removal rule is
  // limited to results too.
  EXPECT_EQ(Run("TAddPITDisplay", false, ack), ack);
}

TEST_F(RebuildingTest, PITAndAcknowledgementPerMessage) {
  const std::string out = Run("TPITAndACKinMessage", false);
  // Each message is reduced to a header, one order and two observations, the report and its
  // acknowledgement. PID and PV1 do not appear as segments; the patient is found inside the
  // encoded report.
  EXPECT_EQ(Ids(out), "FHS BHS MSH OBR OBX OBX MSH OBR OBX OBX BTS FTS");
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(out);
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  // Segments count from 0 over the whole batch: FHS and BHS are 0 and 1, so the first message has
  // MSH at 2, OBR at 3 and the observations at 4 and 5. Lines(out) has the same indexes.
  Ref<IMSH> msh = As<IMSH>(t.GetSegment(2));
  EXPECT_EQ(msh->GetMessage_Type()->GetMessageType(), "ORU");
  EXPECT_EQ(msh->GetMessage_Type()->GetTriggerEvent(), "PIT");
  Ref<IOBR> obr = As<IOBR>(t.GetSegment(3));
  EXPECT_FALSE(obr->GetFiller_Order_No()->GetEntityIdentifier().empty()) << "the PIT file name";
  EXPECT_EQ(obr->GetFiller_Order_No()->GetNameSpaceID(), "NORTH");
  EXPECT_EQ(obr->GetFiller_Order_No()->GetUniversalID(), "1.2.36.1");
  EXPECT_EQ(Field(Lines(out)[3], 4), "PIT^PIT Version of Messages^L");
  EXPECT_EQ(obr->GetSet_ID(), "1");
  EXPECT_FALSE(obr->GetRequested_Date().empty());
  Ref<IOBX> report = As<IOBX>(t.GetSegment(4));
  Ref<IOBX> acknowledgement = As<IOBX>(t.GetSegment(5));
  std::string pit, ack;
  // The report travels encoded in an ED value, so a search for the patient's name works only on
  // the decoded data.
  As<IHL7ED>(report->GetObservationValue(0))->GetDecodedData(pit);
  As<IHL7ED>(acknowledgement->GetObservationValue(0))->GetDecodedData(ack);
  EXPECT_NE(pit.find("Citizen,Jane"), std::string::npos) << pit;
  // The identifier's text is the lower-case MD5 of the decoded report. Any change to the report
  // after that point must also renew this value.
  EXPECT_EQ(report->GetObservation_Identifier()->GetText(), MD5HexLower(pit));
  EXPECT_EQ(report->GetObservation_Identifier()->GetNameOfCodingSystem(), "PIT");
  // 22 characters cover the type and the start of the encoding name and stop before the payload,
  // which varies.
  EXPECT_EQ(Field(Lines(out)[4], 5).substr(0, 22), "^TX^Octet-stream^Base6");
  EXPECT_EQ(Field(Lines(out)[5], 3), "ACK^HL7 ACK^L");
  // The second observation holds a complete acknowledgement batch with its own frame, answering M1
  // alone although the source has two messages.
  EXPECT_EQ(Ids(ack), "FHS BHS MSH MSA BTS FTS");
  EXPECT_EQ(Segments(ack, "MSA")[0], "MSA|AA|M1");
}

TEST_F(RebuildingTest, ReferralsAndResultsConverted) {
  const std::string referral =
      Msg({"MSH|^~\\&|GP|CLINIC|LAB|HOSP|20240102||REF^I12|R1|P|2.3.1", "RF1|A|R", "PRD|RP|Ross^Rita|||||111111AA",
           "PID|1||P1", "OBR|1||F1|ECG^Electro^L", "OBX|1|ST|A||a"});
  // A referral and a result share one batch: the first is converted, the letter is copied with its
  // three observations.
  const std::string out = Run("TConvertREF2ORU", false, kFHS + "\r" + kBHS + "\r" + referral + Join(kM2) + "BTS|2\rFTS|1\r");
  EXPECT_EQ(Ids(out), "FHS BHS MSH PID ORC OBR OBX OBX OBX OBX OBX OBX OBX MSH PID PV1 ORC OBR OBX OBX OBX BTS FTS");
  EXPECT_EQ(Field(Segments(out, "MSH")[0], 9), "ORU^R01");
  const std::vector<std::string> journal = fakes::Journal();
  // The whole entry is compared, so it ends right after the colon and blank. The entry checked
  // next must contain the referral's full text, line ends included.
  EXPECT_NE(std::find(journal.begin(), journal.end(), "Log 3 About to run Conversion to ORU if needed: "),
            journal.end());
  EXPECT_NE(std::find(journal.begin(), journal.end(), "Log 3 About to convert this message to ORU: " + referral),
            journal.end());

  // The letter (OBR-24 empty) becomes a referral, the result stays.
  const std::string converted = Run("TConvertClinicalORU2REF", false);
  // The first message keeps its nine segments in place, and the order of the second changes to
  // that of a referral with PV1 at the end.
  EXPECT_EQ(Ids(converted),
            "FHS BHS MSH PID PV1 ORC OBR OBX OBX OBX OBX MSH RF1 PRD PRD PID ORC OBR OBX OBX OBX PV1 BTS FTS");
  // Index 1 is the letter's order. Its OBR-24 was empty, which marked it as clinical, and the
  // conversion fills in PHY.
  EXPECT_EQ(Field(Segments(converted, "OBR")[1], 24), "PHY");
  EXPECT_EQ(Field(Segments(converted, "MSH")[1], 9), "REF^I12");
  Ref<IMESSAGE_REF_BATCH> batch;
  const std::vector<std::string> lines = Lines(converted);
  // Two header lines and the nine lines of kM1 come first, so the referral starts at index 11. The
  // two trailers are cut off as well, because the reader is given the referral alone.
  NewREFHandler(Join(std::vector<std::string>(lines.begin() + 11, lines.end() - 2)), batch);

  // A result only of laboratory orders is copied whole.
  const std::string lab = Join(kM1);
  // OBR-24 is HM here, so no order counts as clinical.
  EXPECT_EQ(Run("TConvertClinicalORU2REF", false, lab), lab);
}

TEST_F(RebuildingTest, TheRTFTextIsStoredRawWithBadRTFAndRawModeEndsOnError) {
  // BADRTF needs stripping switched off beside it, or TUseRTFDisplaySegment would not run at all.
  Apply({{"PIRROW", "STRIP_RTF_DISPLAY", false}, {"PIRROW", "BADRTF", true}});
  const std::string rtf = "{\\rtf1 \\b bold\\b0}";
  // The value is set through the object, not pasted into the text, so the source message carries
  // its backslashes and line breaks in escaped form.
  auto source = [&rtf](bool lineBreak) {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(Join(kM2));
    Ref<IOBX> obx = As<IOBX>(combo.GetHL7Decoder()->GetSegment(5));
    As<IHL7SimpleTypes>(obx->GetObservationValue(0))->SetSimpleTypeValue(lineBreak ? rtf + "\r\nmore" : rtf);
    return combo.GetMessageText();
  };
  const std::string out = Run("TUseRTFDisplaySegment", false, source(false));
  // The backslashes appear unescaped in the output, which is the point of raw mode.
  EXPECT_EQ(Segments(out, "OBX")[0], "OBX|1|FT|RTF^^AUSPDI||" + rtf + "||||||F");

  // Makes the protected Output public, so the test can read the state of the modifier's own
  // message after an exception.
  class TProbe : public TUseRTFDisplaySegment {
   public:
    using TRebuildingModifier::Output;
  } probe;
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(source(true));
  THL7Translator* translator = combo.GetHL7Decoder();
  std::string ignored;
  // An unescaped CR would end the segment in the middle of the value, so raw mode refuses it.
  EXPECT_EQ(Raised([&] { probe.Modify(translator, false, ignored); }),
            "EHL7ParameterError: A raw value cannot hold a line break (CR or LF)");
  // The output lives as long as the modifier. If raw mode stayed on after the exception, later
  // values would be written there without escaping.
  EXPECT_FALSE(probe.Output().GetHL7Message()->GetRawValues());

  // Changes BADRTF alone; STRIP_RTF_DISPLAY is still false from the call at the top of the test.
  Apply({{"PIRROW", "BADRTF", false}});
  const std::string escaped = Run("TUseRTFDisplaySegment", false, source(true));
  // The brace is left as it is and the backslash after it becomes \E\, so the value starts with
  // {\E.
  EXPECT_EQ(Field(Segments(escaped, "OBX")[0], 5).substr(0, 3), "{\\E") << "escaped when not raw";

  // Two RTF displays, the last empty: not found, copied unchanged.
  const std::string twoDisplays = Join(Concat(Without(kM2, {7}), {"OBX|3|FT|RTF^^AUSPDI||||||F"}));
  // The last display decides: its value is empty, so the one with text before it is not used and
  // the message keeps all its observations.
  EXPECT_EQ(Run("TUseRTFDisplaySegment", false, twoDisplays), twoDisplays);
}

TEST(PITLines, Line110AndBlankLines) {
  struct TRow {
    const char* in;
    const char* line110;
    const char* blanks;
  };
  // In the first row 105 is below 110 and 120 is the first number above it, so the new line goes
  // between them. In the fourth the 110 line opens the text with no line end before it and still
  // counts. In the fifth "abc" has no number and is passed over, and 309 triggers the insertion.
  // For blank lines only the first three characters matter: 3090 matches 309, and the whole line,
  // text included, becomes "301 ".
  const TRow rows[] = {
      {"100 A\r\n105 B\r\n120 C\r\n", "100 A\r\n105 B\r\n110 Your Reference :\r\n120 C\r\n",
       "100 A\r\n105 B\r\n120 C\r\n"},
      {"100 A\r\n110 R\r\n120 C\r\n", "100 A\r\n110 R\r\n120 C\r\n", "100 A\r\n110 R\r\n120 C\r\n"},
      {"100 A\r\n109 B\r\n115 C", "100 A\r\n109 B\r\n110 Your Reference :\r\n115 C\r\n",
       "100 A\r\n109 B\r\n115 C\r\n"},
      {"110 first\r\n200 x", "110 first\r\n200 x\r\n", "110 first\r\n200 x\r\n"},
      {"abc\r\n309\r\n319 text\r\n3090", "abc\r\n110 Your Reference :\r\n309\r\n319 text\r\n3090\r\n", "abc\r\n301 \r\n301 \r\n301 \r\n"},
      {"", "", ""},
  };
  for (const TRow& row : rows) {
    EXPECT_EQ(AddLine110(row.in), row.line110) << row.in;
    EXPECT_EQ(FixPITBlankLines(row.in), row.blanks) << row.in;
  }
}

// A result whose last observation is a PIT display with the given text.
std::string WithPITDisplay(const std::string& pit, const std::string& valueType = "FT") {
  // The text is written through the value object because it contains CR LF, which would otherwise
  // split the segment. The four lines taken from kM1 put the display at index 4.
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(Join({kM1[0], kM1[1], kM1[4], kM1[5], "OBX|2|" + valueType + "|PIT^^PIT"}));
  As<IHL7SimpleTypes>(As<IOBX>(combo.GetHL7Decoder()->GetSegment(4))->GetObservationValue(0))
      ->SetSimpleTypeValue(pit);
  return combo.GetMessageText();
}

std::string PITValue(const std::string& text) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(text);
  // Reads the last segment, so the PIT display has to be the final line. In a text of several
  // messages this is the display of the last one.
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  return As<IHL7SimpleTypes>(As<IOBX>(t.GetSegment(t.GetSegmentCount() - 1))->GetObservationValue(0))
      ->GetSimpleTypeValue(false);
}

TEST_F(RebuildingTest, PITDisplaysRewrittenInPlace) {
  // The second message already has a 110 line and must come out unchanged. The call below puts the
  // message that needs the line second, which shows that the walk goes past the first.
  EXPECT_EQ(PITValue(Run("TAddLine110ToPIT", false, WithPITDisplay("100 A\r\n109 B\r\n115 C\r\n") +
                                                        WithPITDisplay("100 A\r\n110 B\r\n115 C\r\n"), 0)),
            "100 A\r\n110 B\r\n115 C\r\n");
  const std::string twice = Run("TAddLine110ToPIT", false,
                                WithPITDisplay("100 A\r\n110 B\r\n115 C\r\n") + WithPITDisplay("100 A\r\n115 C"));
  EXPECT_EQ(PITValue(twice), "100 A\r\n110 Your Reference :\r\n115 C\r\n") << "every message of the batch";

  EXPECT_EQ(PITValue(Run("TFixMDEncapsulatedPITBlankLines", false, WithPITDisplay("309\r\n100 A"))),
            "301 \r\n100 A\r\n");
  Apply({{"SERVER", "CONVERT_TO_PIT", true}});
  // With conversion to PIT switched on nothing is rewritten, so even the missing final line end
  // stays missing.
  EXPECT_EQ(PITValue(Run("TFixMDEncapsulatedPITBlankLines", false, WithPITDisplay("309\r\n100 A"))), "309\r\n100 A");
  // CONVERT_TO_PIT is removed again before the expansion checks below.
  TearDown();

  // A display that already is a full PIT report stays; another becomes one.
  EXPECT_EQ(PITValue(Run("TExpandPITDisplayToFullPIT", false, WithPITDisplay("001 full"))), "001 full");
  const std::string expanded = PITValue(Run("TExpandPITDisplayToFullPIT", false, WithPITDisplay("short")));
  EXPECT_EQ(expanded.substr(0, 3), "001") << expanded;
  EXPECT_NE(expanded.find("Citizen,Jane"), std::string::npos) << expanded;
}

// ---- Registration, catalogue, presets ------------------------------------

const std::vector<std::string> kRegistered = {
    "TNullDecorator", "TRemoveBatchNumbers", "TSetMSHIDToQuendrix", "TSetMSHSendingFacilityToOBRValue",
    "TSetMSHSendingFacilityToOBRValueNonClinical", "TAddPITDisplay", "TReplaceSignatureWithEvaluation",
    "TPITAndACKinMessage", "TSetClinicalToLetter", "TSetClinicalToResults", "TRemoveOBXUnitCodingSystem",
    "TSetMSHIDUniversalIDToNameSpaceID", "TAddHeaderSegments", "TSetMSHApplicationToQuendrix",
    "TSetMSHIDSendingFacilityToOBRNameSpaceID", "TBlankMSHSendingFacilityUniversalID", "TRestrictCopyDoctorsTo5",
    "TConvertREF2ORU", "TUseXCNFromSTF", "TMedTechPutProviderIDinCheckDigitField", "TConvertOBX_CEtoST",
    "TConvertOBX_TStoST", "TConvert2PITPreserveSendingFacility", "TConvert2PITUseZVSendingFacility",
    "TFixMDEncapsulatedPITBlankLines", "TCopyMedicareNumberToOBRSSNfield", "TCopyPIDSurgeryReferenceToOBRPlacerOrderID",
    "TFormatXCN", "TOverrideOBRFillerOrderHDWithSourceExceptions", "TLineWrapFTFields", "TStripNonFTBoldCodes",
    "TUseRTFDisplaySegment", "TRemoveRTFDisplaySegment", "TConvertClinicalORU2REF", "TExpandPITDisplayToFullPIT",
    "TSetSecurityFieldToQuendrix", "TSetMSHAcceptAckTypeToAlwaysIfUnvalued", "TSetMSHAcceptAckTypeToNeverIfUnvalued",
    "TSetMSHApplicationAckTypeAlwaysIfUnvalued", "TConvertAnd", "TAlwaysAddPITDisplaySegment",
    "TAlwaysAddPITDisplaySegmentDisable", "TSetReportScanningNever", "TSetDetachHTMLOff", "TSetDetachPDFOff",
    "TSetDetachRTFOff", "TSetSaveRTFOnlyMessagesasPITOff", "TAddLine110ToPIT", "TRemoveArchetypeInformation",
    "TBalanceBoldCodes"};

// Holds descriptions for classes the test can create directly; other catalogue entries are
// compared further down, once their classes are registered.
const std::map<std::string, std::string> kOwnDescriptions = {
    {"TAddPITDisplay", "Add PIT Display Segment"},
    {"TPITAndACKinMessage", "PIT Conversion for J-Client"},
    {"TReplaceSignatureWithEvaluation", "Replace PKI Signature with Evaluation"},
    {"TRemoveRTFDisplaySegment", "Remove RTF Display Segment"},
    {"TUseRTFDisplaySegment", "Use RTF Display Segment if Present"},
    {"TConvertREF2ORU", "Convert REF 2 ORU"},
    {"TConvertClinicalORU2REF", "Convert Clinical ORU 2 REF"},
    {"TExpandPITDisplayToFullPIT", "Expand PIT Display to Full PIT Lines"},
    {"TAddLine110ToPIT", "Add Dummy 110 line to PIT"},
    {"TFixMDEncapsulatedPITBlankLines", "Fix MD Encapsulated PIT blank lines"},
    {"TNullDecorator", "No Changes"},
};

std::string Description(const std::string& name) {
  // NewObject hands over ownership, hence the unique_ptr. The cast to a reference throws when the
  // class is not a modifier, where a pointer cast would give null.
  std::unique_ptr<TObject> made(FindClass(name).NewObject());
  return dynamic_cast<TDecoratorModifier&>(*made).GetDescription();
}

TEST_F(RebuildingTest, RegisteredClassesCatalogueAndPresets) {
  EXPECT_EQ(kRegistered.size(), 50u);
  for (const auto& [name, description] : kOwnDescriptions) EXPECT_EQ(Description(name), description) << name;
  TStringList catalogue;
  GetMessageModifierFactory()->GetModifierDescriptions(catalogue);
  // ASSERT, because the loop reads as many entries of ModifierCatalogueNames as the catalogue has.
  ASSERT_EQ(catalogue.Count(), 47);
  for (int32_t i = 0; i < catalogue.Count(); ++i) {
    EXPECT_EQ(catalogue.Names(i), ModifierCatalogueNames()[static_cast<size_t>(i)]);
    const auto own = kOwnDescriptions.find(catalogue.Names(i));
    if (own != kOwnDescriptions.end()) EXPECT_EQ(catalogue.ValueFromIndex(i), own->second);
  }
  // Checks the names against the list above and not against the registry, so a misspelt preset
  // entry is found even when its class is not registered.
  for (const TModifierPreset& preset : BuiltInModifierPresets())
    for (const char* name : preset.Names)
      EXPECT_NE(std::find(kRegistered.begin(), kRegistered.end(), name), kRegistered.end()) << preset.Name << name;

  // The content and header modifiers register themselves beside these;
  // until every class is there, the presets cannot all be built.
  std::string missing;
  for (const std::string& name : kRegistered)
    if (!GetClass(name)) missing += " " + name;
  // Leaves the test at this point; the checks made above still count.
  if (!missing.empty()) GTEST_SKIP() << "classes not registered in this build:" << missing;
  for (int32_t i = 0; i < catalogue.Count(); ++i)
    EXPECT_EQ(catalogue.ValueFromIndex(i), Description(catalogue.Names(i))) << catalogue.Names(i);
  for (const TModifierPreset& preset : BuiltInModifierPresets()) {
    // Declared inside the loop, so a preset that raises leaves out empty and cannot pass on the
    // text of the one before it.
    std::string out;
    EXPECT_EQ(Raised([&] { out = GetMessageModifierFactory()->CreateFromText(kBatch, preset.Name)->HL7Response(false); }),
              "")
        << preset.Name;
    EXPECT_FALSE(out.empty()) << preset.Name;
  }
}

}  // namespace
