// The header, setting and content modifiers through chains the factory
// builds from class names: one fixture batch through each in-place
// modifier with and without CurrentMessageOnly, the small cases of each,
// the setting modifiers over the real settings store with their writes
// counted, and the catalogue's descriptions.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "config/frameworkconfig.h"
#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/identifiers.h"
#include "hl7/processing/modifiers/modifier.h"
#include "platform/sysutils.h"

namespace {

// A valid provider number: six digits of serial n, a location and a check character.
std::string ProviderNumber(int n) {
  // Holds the zero-padded serial: 4711 becomes "004711", six characters and the terminator.
  // snprintf is bounded by the buffer, so a serial of more than seven digits would be cut off
  // rather than overrun it.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06d", n);
  // Tries 32 location characters with 22 check characters each, at most 704 candidates, and lets
  // the library's own validator choose. The check character rule is therefore not repeated here,
  // and a change to that rule changes the number found, not this code. Neither alphabet contains
  // I, O, S or Z.
  for (char location : std::string("0123456789ABCDEFGHJKLMNPQRTUVWXY"))
    for (char check : std::string("ABCDEFGHJKLMNPQRTUVWXY")) {
      const std::string number = std::string(digits) + location + check;
      if (IsValidProviderNumber(number)) return number;
    }
  // An empty string means that no combination passed the validator for this serial.
  return {};
}

// Splits at carriage returns, the reverse of Lines. A final carriage return adds no empty segment,
// so "A\rB\r" gives A and B. Two carriage returns in a row do give an empty segment between them,
// which then counts in the size checks of the tests.
std::vector<std::string> Segments(const std::string& text) {
  std::vector<std::string> out;
  for (size_t from = 0; from < text.size();) {
    const size_t end = text.find('\r', from);
    // Without a further carriage return, end is npos and the length end - from is far too large.
    // substr cuts it to the rest of the text, so an unterminated last segment is kept whole.
    out.push_back(text.substr(from, end - from));
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return out;
}

// The whole message after the chain of these class names (one a line) ran
// over it; with currentMessageOnly the translator shows its first message.
std::string Apply(const std::string& names, bool currentMessageOnly, const std::string& text) {
  // Each call has a combo of its own, so no message text passes from one row of a test to the
  // next.
  THL7ComboBase combo(nullptr);
  combo.SetMessageText(text);
  // The translator has to be narrowed to message index 0 before the chain runs. The flag given to
  // HL7Response only tells the modifiers to keep to the current message; which message that is
  // gets decided here.
  if (currentMessageOnly) {
    combo.GetHL7Decoder()->SetIndividualMessages(true);
    combo.GetHL7Decoder()->SetCurrentMessage(0);
  }
  // The chain works in place on the combo's decoder, which is why the result is read back from the
  // combo and the reply of HL7Response is not used. The names are given as one text, one class
  // name a line.
  GetMessageModifierFactory()->CreateForTranslatorFromList(combo.GetHL7Decoder(), names)->HL7Response(currentMessageOnly);
  return combo.GetMessageText();
}

// Ends every line with a carriage return, the last one included, so an expected text built here
// can be compared whole with what Apply returns.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r";
  return text;
}

// Found once and kept, so that the fixture's PRD-7 and the expected texts hold the same number.
// Being a function's static, it is also ready whenever another static, such as the batch, first
// asks for it.
const std::string& Provider() {
  static const std::string number = ProviderNumber(4711);
  return number;
}

// A segment by field number (MSH-1, FHS-1 and BHS-1 being the separator).
struct TSeg {
  std::string id;
  // Ordered by field number, which Text relies on to find the last field. A missing number and an
  // empty value are written alike.
  std::map<int, std::string> fields;
};

// In a header segment, field 1 is the separator that follows the id, so writing starts at field 2.
// The FHS with fields 2, 3, 4 and 11 becomes "FHS|^~\&|LABAPP|LABQ|||||||F11"; with field 11
// emptied it ends at LABQ, without trailing separators.
std::string Text(const TSeg& segment) {
  const bool header = segment.id == "MSH" || segment.id == "FHS" || segment.id == "BHS";
  std::string text = segment.id;
  int last = 0;  // trailing empty fields are not written
  // The map runs in ascending order, so the last non-empty value met has the highest number. An
  // emptied field in the middle still gets its separator: clearing MSH-13 of the first message
  // leaves MSH-15 in its place.
  for (const auto& [field, value] : segment.fields)
    if (!value.empty()) last = field;
  for (int i = header ? 2 : 1; i <= last; ++i) {
    const auto it = segment.fields.find(i);
    text += "|" + (it == segment.fields.end() ? std::string() : it->second);
  }
  return text;
}

// Seven repetitions for OBR-28, and below them the first five of the same list. The limiting
// modifier must keep the leading five in their order, and a field that already has five must stay
// as it is.
const std::string kSeven = "C1^ONE~C2^TWO~C3^THREE~C4^FOUR~C5^FIVE~C6^SIX~C7^SEVEN";
const std::string kFive = "C1^ONE~C2^TWO~C3^THREE~C4^FOUR~C5^FIVE";

// FHS, BHS, two ORU^R01 messages, BTS, FTS. Message 1 has two OBRs (a
// laboratory's, then a clinical document's), so that first-only and "the
// last OBR decides" show within one message.
const std::vector<TSeg>& BatchSegments() {
  // The expected changes name segments by their index here, so inserting or moving one means
  // renumbering the tables below. Segments 2 to 13 are the first message and 14 to 23 the second.
  // Details carry cases: the single blank in MSH-15 of segment 2 has to count as unvalued, MSH-16
  // of segment 14 is already "NE" and has to stay, and the PID of segment 15 has neither an MC nor
  // an SR identifier.
  static const std::vector<TSeg> segments = {
      /* 0*/ {"FHS", {{2, "^~\\&"}, {3, "LABAPP"}, {4, "LABQ"}, {11, "F11"}}},
      /* 1*/ {"BHS", {{2, "^~\\&"}, {3, "LABAPP"}, {4, "LABQ"}, {11, "B11"}}},
      /* 2*/ {"MSH", {{2, "^~\\&"}, {3, "LABAPP"}, {4, "SENDQ^1.9^L"}, {6, "HOME"}, {7, "20260101120000"},
                      {9, "ORU^R01"}, {10, "M1"}, {11, "P"}, {12, "2.4"}, {13, "13"}, {15, " "}}},
      /* 3*/ {"PID", {{1, "1"}, {3, "3141592631^^^AUSHIC^MC~REF77^^^LABQ^SR"}, {5, "SMITH^ANN"}}},
      /* 4*/ {"PV1", {{1, "1"}, {2, "O"}, {7, "0499^ATTEND^ anna^beth^^Dr~X2^SECOND^Carl^Dan^^Prof"},
                      {8, "X3^REFER^Rita^Rose^^Dr"}}},
      /* 5*/ {"ORC", {{1, "RE"}, {3, "O1^LABQ^1.2^L"}, {12, "0498^ORDER^Olive^May^^Dr"}}},
      /* 6*/ {"OBR", {{1, "1"}, {2, "P1"}, {3, "F1^NATA^1.2.36.2^AUSNATA"}, {4, "CODE^Blood^L"}, {24, "CH"}, {28, kSeven}}},
      /* 7*/ {"OBX", {{1, "1"}, {2, "ST"}, {3, "S^Short^L"}, {5, "\\H\\Bold\\N\\ text"}}},
      /* 8*/ {"OBX", {{1, "2"}, {2, "NM"}, {3, "N^Number^L"}, {5, "5.4"}, {6, "mmol/L^^UCUM"}}},
      /* 9*/ {"OBX", {{1, "3"}, {2, "FT"}, {3, "F^Formatted^L"}, {5, "x & y&z"}}},
      /*10*/ {"OBX", {{1, "4"}, {2, "CE"}, {3, "C^Coded^L"}, {5, "POS^\\H\\Positive\\N\\^L~NEG^Negative^L"}}},
      /*11*/ {"OBX", {{1, "5"}, {2, "TS"}, {3, "T^Time^L"}, {5, "202601021030"}}},
      /*12*/ {"OBR", {{1, "2"}, {2, "P2"}, {3, "F2^LABQ^1.2.36.1^ISO"}, {4, "CODE^Report^L"}, {16, "0497^OBR^Otto^Max^^Dr"},
                      {24, "PHY"}, {28, kSeven}}},
      /*13*/ {"OBX", {{1, "1"}, {2, "FT"}, {3, "PIT^Report^PIT"}, {5, "a & b"}}},
      /*14*/ {"MSH", {{2, "^~\\&"}, {3, "LABAPP"}, {4, "nata^x^y"}, {6, "HOME"}, {7, "20260101120000"},
                      {9, "ORU^R01"}, {10, "M2"}, {11, "P"}, {12, "2.4"}, {13, "14"}, {16, "NE"}}},
      /*15*/ {"PID", {{1, "1"}, {3, "999^^^OTHER^XX"}, {5, "JONES^BOB"}}},
      /*16*/ {"PRD", {{1, "RP"}, {2, "PROV^ Gina^Hope^^Dr"}, {7, Provider() + "~BAD^OLD"}}},
      /*17*/ {"ORC", {{1, "RE"}, {3, "O2^LABR^3.4^L"}}},
      /*18*/ {"OBR", {{1, "1"}, {2, "P3"}, {3, "F3^Tallowby GE Centre^^L"}, {4, "CODE^letter^L"}, {24, "PHY"}}},
      /*19*/ {"OBX", {{1, "1"}, {2, "FT"}, {3, "F^Long^L"}, {5, std::string(120, 'w')}}},
      /*20*/ {"OBX", {{1, "2"}, {2, "FT"}, {3, "F^Bold^L"}, {5, "\\N\\x\\H\\a\\H\\b\\N\\"}}},
      /*21*/ {"OBX", {{1, "3"}, {2, "CE"}, {3, "ARCHETYPE^Blood pressure^L"}, {4, "1"}, {5, "BP^Reading^L"}}},
      /*22*/ {"OBX", {{1, "4"}, {2, "NM"}, {3, "SYS^Systolic^LN^E1^Entry^EN 13606"}, {4, "1.1"}, {5, "120"}}},
      /*23*/ {"OBX", {{1, "5"}, {2, "NM"}, {3, "DIA^Diastolic^LN^E2^Entry^EN 13606"}, {4, "2.1"}, {5, "80"}}},
      /*24*/ {"BTS", {{1, "2"}}},
      /*25*/ {"FTS", {{1, "1"}}},
  };
  return segments;
}

const std::vector<std::string>& Batch() {
  // Rendered once from the same Text function that With uses, so input and expected segments
  // cannot differ merely in how they are written.
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    for (const TSeg& segment : BatchSegments()) out.push_back(Text(segment));
    return out;
  }();
  return lines;
}

// Segment index's text with some fields replaced.
std::pair<const size_t, std::string> With(size_t index, std::map<int, std::string> changes) {
  // Works on a copy, leaving the shared fixture as it is. An empty replacement clears a field, and
  // a number the segment did not have adds one, as with PID-19 for the Medicare number. The
  // returned pair has the element type of the map in TBatchRow, so calls can stand directly in its
  // initializer list.
  TSeg segment = BatchSegments()[index];
  for (auto& [field, value] : changes) segment.fields[field] = value;
  return {index, Text(segment)};
}

// One run of one modifier over the whole batch. An empty map expects every segment to come back
// unchanged.
struct TBatchRow {
  const char* name;
  bool currentMessageOnly;
  std::map<size_t, std::string> changed;  // segment index -> its text after; every other segment stays
};

// Every row starts from a fresh copy of the batch and lists only the differences. Since the
// segments it does not list are compared with the input, a modifier that also touches another
// segment, or goes beyond the first message when told to keep to it, fails its row.
TEST(ModifiersOverABatch, EachChangesWhatItsRowSays) {
  // The 120 characters of segment 19 are broken once, after 85, which leaves 35 behind the line
  // break escape.
  const std::string wrapped = std::string(85, 'w') + "\\.br\\" + std::string(35, 'w');
  // Some rows rest on what they leave out. The CE conversion keeps the text of the first
  // repetition alone, so "NEG^Negative^L" disappears. Bold codes are stripped from the ST and CE
  // values but stay in the FT of segment 20. Segment 13 is FT with an ampersand too, yet is
  // expected unchanged under its PIT coding. In the archetype row the archetype has sub-ID 1, so
  // 1.1 in segment 22 is cleared while 2.1 in segment 23 stays.
  const std::vector<TBatchRow> rows = {
      // Header modifiers.
      {"TRemoveBatchNumbers", false, {With(0, {{11, ""}}), With(1, {{11, ""}}), With(2, {{13, ""}}), With(14, {{13, ""}})}},
      {"TRemoveBatchNumbers", true, {With(2, {{13, ""}})}},
      {"TSetMSHIDToQuendrix", false, {With(2, {{4, "Quendrix^Quendrix^L"}}), With(14, {{4, "Quendrix^Quendrix^L"}})}},
      {"TSetMSHIDToQuendrix", true, {With(2, {{4, "Quendrix^Quendrix^L"}})}},
      {"TSetMSHApplicationToQuendrix", false,
       {With(2, {{3, "Quendrix^Quendrix^L"}}), With(14, {{3, "Quendrix^Quendrix^L"}})}},
      {"TSetMSHApplicationToQuendrix", true, {With(2, {{3, "Quendrix^Quendrix^L"}})}},
      {"TSetSecurityFieldToQuendrix", false, {With(2, {{8, "Quendrix"}}), With(14, {{8, "Quendrix"}})}},
      {"TSetSecurityFieldToQuendrix", true, {With(2, {{8, "Quendrix"}})}},
      // The last OBR with a namespace decides: the clinical one in message 1.
      {"TSetMSHSendingFacilityToOBRValue", false,
       {With(2, {{4, "LABQ^1.2.36.1^ISO"}}), With(14, {{4, "Tallowby GE Centre^^L"}})}},
      {"TSetMSHSendingFacilityToOBRValue", true, {With(2, {{4, "LABQ^1.2.36.1^ISO"}})}},
      {"TSetMSHSendingFacilityToOBRValueNonClinical", false,
       {With(2, {{4, "NATA^1.2.36.2^AUSNATA"}}), With(14, {{4, "Tallowby GE Centre^^L"}})}},
      {"TSetMSHSendingFacilityToOBRValueNonClinical", true, {With(2, {{4, "NATA^1.2.36.2^AUSNATA"}})}},
      {"TSetMSHIDUniversalIDToNameSpaceID", false, {With(2, {{4, "SENDQ^SENDQ^L"}})}},
      {"TSetMSHIDUniversalIDToNameSpaceID", true, {With(2, {{4, "SENDQ^SENDQ^L"}})}},
      // Once, on the last MSH and OBR; with the current message the first OBR is NATA's.
      {"TSetMSHIDSendingFacilityToOBRNameSpaceID", false, {With(14, {{4, "Tallowby GE Centre"}})}},
      {"TSetMSHIDSendingFacilityToOBRNameSpaceID", true, {}},
      {"TBlankMSHSendingFacilityUniversalID", false, {With(2, {{4, "SENDQ"}}), With(14, {{4, "nata"}})}},
      {"TBlankMSHSendingFacilityUniversalID", true, {}},
      {"TSetMSHAcceptAckTypeToAlwaysIfUnvalued", false, {With(2, {{15, "AL"}}), With(14, {{15, "AL"}})}},
      {"TSetMSHAcceptAckTypeToAlwaysIfUnvalued", true, {With(2, {{15, "AL"}})}},
      {"TSetMSHAcceptAckTypeToNeverIfUnvalued", false, {With(2, {{15, "NE"}}), With(14, {{15, "NE"}})}},
      {"TSetMSHAcceptAckTypeToNeverIfUnvalued", true, {With(2, {{15, "NE"}})}},
      {"TSetMSHApplicationAckTypeAlwaysIfUnvalued", false, {With(2, {{16, "AL"}})}},
      {"TSetMSHApplicationAckTypeAlwaysIfUnvalued", true, {With(2, {{16, "AL"}})}},
      // Setting modifiers leave the message alone.
      {"TAddHeaderSegments", false, {}},
      {"TConvert2PITPreserveSendingFacility", false, {}},
      {"TConvert2PITUseZVSendingFacility", false, {}},
      {"TAlwaysAddPITDisplaySegment", false, {}},
      {"TAlwaysAddPITDisplaySegmentDisable", false, {}},
      {"TSetReportScanningNever", false, {}},
      {"TSetDetachRTFOff", false, {}},
      {"TSetDetachPDFOff", false, {}},
      {"TSetDetachHTMLOff", false, {}},
      {"TSetSaveRTFOnlyMessagesasPITOff", false, {}},
      // Content modifiers.
      {"TSetClinicalToLetter", false, {With(12, {{4, "CODE^Letter^L"}})}},
      {"TSetClinicalToResults", false, {With(18, {{4, "CODE^Tallowby GE Letter^L"}})}},
      {"TSetClinicalToResults", true, {}},
      {"TRemoveOBXUnitCodingSystem", false, {With(8, {{6, "mmol/L"}})}},
      {"TConvertOBX_CEtoST", false,
       {With(10, {{2, "ST"}, {5, "\\H\\Positive\\N\\"}}), With(21, {{2, "ST"}, {5, "Reading"}})}},
      {"TConvertOBX_TStoST", false, {With(11, {{2, "ST"}, {5, "2.1.2026 10:30"}})}},
      {"TStripNonFTBoldCodes", false, {With(7, {{5, "Bold text"}}), With(10, {{5, "POS^Positive^L~NEG^Negative^L"}})}},
      {"TBalanceBoldCodes", false, {With(20, {{5, "x\\H\\ab\\N\\"}})}},
      {"TBalanceBoldCodes", true, {}},
      {"TLineWrapFTFields", false, {With(19, {{5, wrapped}})}},
      {"TLineWrapFTFields", true, {}},
      {"TConvertAnd", false, {With(9, {{5, "x and yandz"}})}},
      {"TRemoveArchetypeInformation", false,
       {With(21, {{2, "ST"}, {3, "15431-0^Blood pressure^LN"}, {4, ""}, {5, "Reading"}}),
        With(22, {{3, "SYS^Systolic^LN^^Entry"}, {4, ""}})}},
      {"TRemoveArchetypeInformation", true, {}},
      {"TRestrictCopyDoctorsTo5", false, {With(6, {{28, kFive}}), With(12, {{28, kFive}})}},
      {"TRestrictCopyDoctorsTo5", true, {With(6, {{28, kFive}})}},
      {"TMedTechPutProviderIDinCheckDigitField", false, {With(16, {{7, Provider() + "^" + Provider() + "~BAD^OLD"}})}},
      // The lookup by kind appends an identifier of that kind to a PID-3 without one.
      {"TCopyMedicareNumberToOBRSSNfield", false,
       {With(3, {{19, "3141592631"}}), With(15, {{3, "999^^^OTHER^XX~^^^AUSHIC^MC"}})}},
      {"TCopyMedicareNumberToOBRSSNfield", true, {With(3, {{19, "3141592631"}})}},
      {"TCopyPIDSurgeryReferenceToOBRPlacerOrderID", false,
       {With(6, {{2, "REF77"}}), With(12, {{2, "REF77"}}), With(15, {{3, "999^^^OTHER^XX~^^^^SR"}})}},
      {"TCopyPIDSurgeryReferenceToOBRPlacerOrderID", true, {With(6, {{2, "REF77"}})}},
  };
  for (const TBatchRow& row : rows) {
    const std::vector<std::string> after = Segments(Apply(row.name, row.currentMessageOnly, Lines(Batch())));
    // Has to stop the test when the counts differ, because the loop below uses the same index for
    // the result and the fixture.
    ASSERT_EQ(after.size(), Batch().size()) << row.name;
    for (size_t i = 0; i < after.size(); ++i) {
      const auto it = row.changed.find(i);
      EXPECT_EQ(after[i], it == row.changed.end() ? Batch()[i] : it->second)
          << row.name << (row.currentMessageOnly ? " (current message)" : "") << ", segment " << i;
    }
  }
}

// TFormatXCN reads its format at each application.
TEST(ModifiersOverABatch, TheProviderNameFormats) {
  struct TRow {
    int32_t format;
    std::map<size_t, std::string> changed;
  };
  // Formats 0 and 9 leave the names alone. Format 2 drops the middle name and keeps the leading
  // blank of " anna". Format 3 reduces both given names to initials, skipping that blank and
  // keeping the case, so " anna^beth" becomes "a^b". Format 7 does the same and also drops the
  // title, so "^a^b^^Dr" ends as "^a^b". Each applies to every repetition of PV1-7, and to PV1-8,
  // ORC-12, OBR-16 and PRD-2.
  const TRow rows[] = {
      {0, {}},
      {9, {}},
      {2,
       {With(4, {{7, "0499^ATTEND^ anna^^^Dr~X2^SECOND^Carl^^^Prof"}, {8, "X3^REFER^Rita^^^Dr"}}),
        With(5, {{12, "0498^ORDER^Olive^^^Dr"}}), With(12, {{16, "0497^OBR^Otto^^^Dr"}}),
        With(16, {{2, "PROV^ Gina^^^Dr"}})}},
      {3,
       {With(4, {{7, "0499^ATTEND^a^b^^Dr~X2^SECOND^C^D^^Prof"}, {8, "X3^REFER^R^R^^Dr"}}),
        With(5, {{12, "0498^ORDER^O^M^^Dr"}}), With(12, {{16, "0497^OBR^O^M^^Dr"}}),
        With(16, {{2, "PROV^G^H^^Dr"}})}},
      {7,
       {With(4, {{7, "0499^ATTEND^a^b~X2^SECOND^C^D"}, {8, "X3^REFER^R^R"}}), With(5, {{12, "0498^ORDER^O^M"}}),
        With(12, {{16, "0497^OBR^O^M"}}), With(16, {{2, "PROV^G^H"}})}},
  };
  Ref<IServerParameters> server = GetFrameworkConfig()->GetServerParameters();
  for (const TRow& row : rows) {
    // The format is a server setting and not an argument of the modifier, so it has to be set
    // before Apply runs.
    server->SetXCNDrNameDisplayFormat(row.format);
    const std::vector<std::string> after = Segments(Apply("TFormatXCN", false, Lines(Batch())));
    ASSERT_EQ(after.size(), Batch().size()) << row.format;
    for (size_t i = 0; i < after.size(); ++i) {
      const auto it = row.changed.find(i);
      EXPECT_EQ(after[i], it == row.changed.end() ? Batch()[i] : it->second) << "format " << row.format << ", segment " << i;
    }
  }
  // The setting outlives this test, so it is put back to 0, at which the names stay as received.
  server->SetXCNDrNameDisplayFormat(0);
}

// The small cases of each modifier, on messages of their own.
TEST(Modifiers, TheirOwnCases) {
  struct TRow {
    const char* name;
    bool currentMessageOnly;
    std::vector<std::string> input;
    std::vector<std::string> expected;  // empty: unchanged
  };
  // A header with a sender in MSH-4 and nothing in MSH-13, so that a row shows only the change it
  // is about.
  const std::string msh = "MSH|^~\\&|APP|FAC|||||ORU^R01|1|P|2.4";
  // Exactly 100 characters of text, the longest value the rows expect to stay on one line. One
  // more character and it is wrapped: 101 become 85, the line break escape and 16.
  const std::string obx100 = "OBX|1|FT|F^Text^L||" + std::string(100, 'x');
  // The long archetype row marks out what belongs to sub-ID 1. Sub-IDs 1.1 and 1.2.3 are cleared,
  // while a plain 1, 2.1 and 10.1 stay: the match is on "1." and not on the digit alone. The entry
  // identifier goes only where the coding is "EN 13606"; the segment coded OTHER loses its sub-ID
  // but keeps E. From the pointer value "ptr^BloodPressure&1.2&L^AP^Octet" only "BloodPressure"
  // remains.
  const TRow rows[] = {
      {"TSetMSHIDUniversalIDToNameSpaceID", false, {"MSH|^~\\&|APP|LABQ^^"}, {"MSH|^~\\&|APP|LABQ^LABQ^L"}},
      {"TSetMSHIDUniversalIDToNameSpaceID", false, {"MSH|^~\\&|APP|nata^x^y"}, {}},
      {"TSetMSHIDUniversalIDToNameSpaceID", false, {"MSH|^~\\&|APP|NaTa"}, {}},
      // An OBR before any MSH is no producer of that header.
      {"TSetMSHSendingFacilityToOBRValue", false, {"FHS|^~\\&|LAB", "OBR|1||F^LAB^1^L", msh}, {}},
      // AUSNATA passes the producer test whatever the section; so does an empty universal ID.
      {"TSetMSHSendingFacilityToOBRValueNonClinical", false, {msh, "OBR|1||F^LAB^1.2^AUSNATA|||||||||||||||||||||PHY"},
       {"MSH|^~\\&|APP|LAB^1.2^AUSNATA|||||ORU^R01|1|P|2.4", "OBR|1||F^LAB^1.2^AUSNATA|||||||||||||||||||||PHY"}},
      {"TSetMSHSendingFacilityToOBRValueNonClinical", false, {msh, "OBR|1||F^LAB^^L|||||||||||||||||||||PHY"},
       {"MSH|^~\\&|APP|LAB^^L|||||ORU^R01|1|P|2.4", "OBR|1||F^LAB^^L|||||||||||||||||||||PHY"}},
      {"TSetMSHSendingFacilityToOBRValueNonClinical", false, {msh, "OBR|1||F^LAB^1.2^L|||||||||||||||||||||PHY"}, {}},
      {"TSetMSHSendingFacilityToOBRValue", false, {msh, "OBR|1||F^LAB^1.2^L|||||||||||||||||||||PHY"},
       {"MSH|^~\\&|APP|LAB^1.2^L|||||ORU^R01|1|P|2.4", "OBR|1||F^LAB^1.2^L|||||||||||||||||||||PHY"}},
      {"TSetMSHSendingFacilityToOBRValue", false, {msh, "OBR|1||F^ ^1.2^L"}, {}},  // a blank namespace
      {"TSetClinicalToResults", false, {msh, "OBR|1||F^Other^1^L|X^LETTER^L"}, {msh, "OBR|1||F^Other^1^L|X^Clinical Letter^L"}},
      {"TSetClinicalToResults", false, {msh, "OBR|1||F^tallowby ge centre^1^L|X^Letter^L"},
       {msh, "OBR|1||F^tallowby ge centre^1^L|X^Tallowby GE Letter^L"}},
      {"TConvertOBX_TStoST", false, {msh, "OBX|1|TS|T^Time^L||20260102"}, {msh, "OBX|1|ST|T^Time^L||2.1.2026"}},
      {"TLineWrapFTFields", false, {msh, obx100}, {}},
      {"TLineWrapFTFields", false, {msh, obx100 + "y"}, {msh, "OBX|1|FT|F^Text^L||" + std::string(85, 'x') + "\\.br\\" +
                                                          std::string(15, 'x') + "y"}},
      {"TLineWrapFTFields", false, {msh, "OBX|1|FT|RTF^Display^L||" + std::string(101, 'x')}, {}},
      {"TConvertAnd", false, {msh, "OBX|1|FT|F^Text^L||salt & pepper & oil"},
       {msh, "OBX|1|FT|F^Text^L||salt and pepper and oil"}},
      {"TConvertAnd", false, {msh, "OBX|1|ST|F^Text^L||a \\T\\ b"}, {}},
      {"TBalanceBoldCodes", false, {msh, "OBX|1|FT|F^Text^HTML||\\H\\a"}, {}},  // a display OBX
      {"TRestrictCopyDoctorsTo5", false, {msh, "OBR|1||||||||||||||||||||||||||||" + kFive}, {}},
      {"TRemoveArchetypeInformation", false,
       {msh, "OBX|1|RP|ARCHETYPE^Archetype^L|1|ptr^BloodPressure&1.2&L^AP^Octet",
        "OBX|2|NM|A^A^LN^E^e^EN 13606|1.1|1", "OBX|3|NM|B^B^LN^E^e^OTHER|1.2.3|2", "OBX|4|NM|C^C^LN|2.1|3",
        "OBX|5|NM|D^D^LN|1|4", "OBX|6|NM|E^E^LN|10.1|5"},
       {msh, "OBX|1|ST|15431-0^Archetype^LN||BloodPressure", "OBX|2|NM|A^A^LN^^e||1", "OBX|3|NM|B^B^LN^E^e^OTHER||2",
        "OBX|4|NM|C^C^LN|2.1|3", "OBX|5|NM|D^D^LN|1|4", "OBX|6|NM|E^E^LN|10.1|5"}},
      // An archetype OBX without a sub-ID is the prefix of nothing.
      {"TRemoveArchetypeInformation", false, {msh, "OBX|1|ST|ARCHETYPE^A^L||x", "OBX|2|NM|A^A^LN|1.1|1"},
       {msh, "OBX|1|ST|15431-0^A^LN", "OBX|2|NM|A^A^LN|1.1|1"}},
      // Sub-IDs group the OBXs of one message: the next message of the batch is left alone.
      {"TRemoveArchetypeInformation", false,
       {msh, "OBX|1|CE|ARCHETYPE^A^L|1|BP^Reading^L", "OBX|2|NM|A^A^LN^E1^e^EN 13606|1.1|1", msh,
        "OBX|1|NM|B^B^LN^E2^e^EN 13606|1.1|2"},
       {msh, "OBX|1|ST|15431-0^A^LN||Reading", "OBX|2|NM|A^A^LN^^e||1", msh, "OBX|1|NM|B^B^LN^E2^e^EN 13606|1.1|2"}},
      {"TMedTechPutProviderIDinCheckDigitField", false, {msh, "PRD|RP|||||||" + Provider() + "^" + Provider()}, {}},
  };
  for (const TRow& row : rows) {
    const std::string after = Apply(row.name, row.currentMessageOnly, Lines(row.input));
    // Compares the whole text, so an added or lost segment shows as well. The last input segment
    // is printed because several rows share a modifier name.
    EXPECT_EQ(after, Lines(row.expected.empty() ? row.input : row.expected)) << row.name << " on " << row.input.back();
  }
}

// ---- Setting modifiers ---------------------------------------------------

struct TSetting {
  const char* section;
  const char* key;
  const char* defaultText;  // as a write would store it
};
// The default texts have to agree with what the server parameters answer for an absent key.
// WriteOnlyWhatDiffers takes an absent key as correct when the modifier's target equals this text.
const TSetting kHeaderSegments{"PIRROW", "USE_HL7_HEADER_SEGMENTS", "1"};
const TSetting kPreserveSender{"PIRROW", "PRESERVE_SENDING_FACILITY_IN_PIT_HEADER", "0"};
const TSetting kConvertToPIT{"SERVER", "CONVERT_TO_PIT", "0"};
const TSetting kPITDisplayAlways{"SERVER", "ADD_PIT_DISPLAY_ALWAYS", "0"};
const TSetting kDetachRTF{"SERVER", "DETACH_RTF_DISPLAY", "1"};
const TSetting kDetachPDF{"SERVER", "DETACH_PDF_DISPLAY", "1"};
const TSetting kDetachHTML{"SERVER", "DETACH_HTML_DISPLAY", "1"};
const TSetting kSaveRTFAsPIT{"SERVER", "SAVE_RTF_ONLY_AS_PIT", "1"};
const TSetting kScanTypes{"SCAN_SECTION", "SCAN_REPORT_TYPES", "srtImagesLink"};

// The store is shared by the whole process, so a test that writes a key deletes it again before it
// ends.
Ref<IebStorage> Global() { return GetFramework()->GetGlobalStorage(); }

// A stored text a write would not produce, read as the same value ("01"
// for true, a type name in capitals): a write shows as a changed text.
std::string Disguised(const std::string& text) {
  // Gives "01" for "1" and "00" for "0"; a type name such as "srtNone" becomes "SRTNONE".
  if (text == "1" || text == "0") return "0" + text;
  return UpperCase(text);
}

// The marker keeps a missing key apart from one stored with empty text, and makes the first write
// to a missing key count as a change.
std::string Raw(const TSetting& s) {
  return Global()->ValueExists(s.section, s.key) ? Global()->ReadString(s.section, s.key, "") : "(absent)";
}

// A null text deletes the key, after which readers get the default again.
void Seed(const TSetting& s, const char* text) {
  if (text) Global()->WriteString(s.section, s.key, text);
  else Global()->DeleteKey(s.section, s.key);
}

// The stored texts that changed while the modifier ran once.
int Writes(const char* modifier, const std::vector<TSetting>& settings) {
  // Compares the texts before and after, so it counts changed keys and not calls: two writes to
  // one key count once, and writing the text already stored counts as nothing. Callers therefore
  // seed disguised texts where an unneeded write has to be noticed.
  std::vector<std::string> before;
  for (const TSetting& s : settings) before.push_back(Raw(s));
  Apply(modifier, false, "MSH|^~\\&|APP\r");
  int writes = 0;
  for (size_t i = 0; i < settings.size(); ++i) writes += Raw(settings[i]) != before[i];
  return writes;
}

// Runs each modifier from three starting points: key absent, default stored in disguise, and
// another value stored. After each it checks the number of writes and the resulting value, then
// runs the modifier again and expects no write at all.
TEST(SettingModifiers, WriteOnlyWhatDiffers) {
  struct TTarget {
    TSetting setting;
    const char* target;  // as written
  };
  struct TRow {
    const char* modifier;
    std::vector<TTarget> targets;
    int writesFromDefault;  // absent or holding its default
  };
  // The number is that of the targets which differ from their default.
  // TConvert2PITUseZVSendingFacility has two targets, but only CONVERT_TO_PIT goes from 0 to 1;
  // the sender setting is already 0, so it counts 1, while the preserving variant changes both and
  // counts 2.
  const TRow rows[] = {
      {"TAddHeaderSegments", {{kHeaderSegments, "1"}}, 0},
      {"TConvert2PITPreserveSendingFacility", {{kConvertToPIT, "1"}, {kPreserveSender, "1"}}, 2},
      {"TConvert2PITUseZVSendingFacility", {{kConvertToPIT, "1"}, {kPreserveSender, "0"}}, 1},
      {"TAlwaysAddPITDisplaySegment", {{kPITDisplayAlways, "1"}}, 1},
      {"TAlwaysAddPITDisplaySegmentDisable", {{kPITDisplayAlways, "0"}}, 0},
      {"TSetReportScanningNever", {{kScanTypes, "srtNone"}}, 1},
      {"TSetDetachRTFOff", {{kDetachRTF, "0"}}, 1},
      {"TSetDetachPDFOff", {{kDetachPDF, "0"}}, 1},
      {"TSetDetachHTMLOff", {{kDetachHTML, "0"}}, 1},
      {"TSetSaveRTFOnlyMessagesasPITOff", {{kSaveRTFAsPIT, "0"}}, 1},
  };
  for (const TRow& row : rows) {
    std::vector<TSetting> settings;
    for (const TTarget& t : row.targets) settings.push_back(t.setting);
    // The other value of each: the opposite Boolean, another type name.
    auto other = [](const TTarget& t) -> std::string {
      // "00" and "01" are already disguised, and "srtAllReports" is neither the default nor the
      // target. From this state each target has to be written, so the expected number is simply
      // the number of targets.
      const std::string target = t.target;
      return target == "1" ? "00" : target == "0" ? "01" : "srtAllReports";
    };
    struct TState {
      const char* name;
      std::function<void(const TTarget&)> seed;
      int writes;
    };
    // The third seed refers to the helper above by reference, which holds because the states live
    // no longer than the pass over this row.
    const TState states[] = {
        {"absent", [](const TTarget& t) { Seed(t.setting, nullptr); }, row.writesFromDefault},
        {"default", [](const TTarget& t) { Seed(t.setting, Disguised(t.setting.defaultText).c_str()); },
         row.writesFromDefault},
        {"changed", [&](const TTarget& t) { Seed(t.setting, other(t).c_str()); }, static_cast<int>(row.targets.size())},
    };
    for (const TState& state : states) {
      for (const TTarget& t : row.targets) state.seed(t);
      EXPECT_EQ(Writes(row.modifier, settings), state.writes) << row.modifier << " from " << state.name;
      // Each now reads as its target; a second run writes nothing.
      for (const TTarget& t : row.targets) {
        const std::string raw = Raw(t.setting);
        // Three texts are right: the target as written, no key at all if the target is the
        // default, and the disguised target if the stored value already meant the same and was
        // left alone.
        EXPECT_TRUE(raw == t.target || (raw == "(absent)" && std::string(t.target) == t.setting.defaultText) ||
                    raw == Disguised(t.target))
            << row.modifier << " from " << state.name << ": " << t.setting.key << " = " << raw;
        // Disguises the value just written before the second run. Otherwise a modifier that always
        // writes would store the same text again and Writes would return 0 for it.
        if (raw == t.target) Seed(t.setting, Disguised(t.target).c_str());
      }
      EXPECT_EQ(Writes(row.modifier, settings), 0) << row.modifier << " again from " << state.name;
    }
    // Rows share keys, as the two PIT conversions do, so each row removes its own and the next
    // starts from the defaults.
    for (const TTarget& t : row.targets) Seed(t.setting, nullptr);
  }
  // A stored name that is no type is replaced too.
  Seed(kScanTypes, "srtEverything");
  // Here the stored text cannot be taken for a disguised target, so the one write shows that an
  // unknown name is not accepted as the wanted value.
  EXPECT_EQ(Writes("TSetReportScanningNever", {kScanTypes}), 1);
  EXPECT_EQ(Raw(kScanTypes), "srtNone");
  Seed(kScanTypes, nullptr);
}

// A setting modifier changes the stored setting for every later message,
// and two messages at once may both write it: the result is the same value.
TEST(SettingModifiers, TheChangeHoldsForLaterMessagesAndTwoThreadsAgree) {
  Ref<IServerParameters> server = GetFrameworkConfig()->GetServerParameters();
  // Starts from the absent key, whose default is false; the assertion that follows makes sure that
  // the true value seen later comes from the threads.
  Seed(kPITDisplayAlways, nullptr);
  ASSERT_FALSE(server->GetAddPITDisplayAlways());
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i)
    threads.emplace_back([] {
      // Each Apply builds its own combo and chain, so what the two threads have in common is the
      // factory and the settings store. Twenty rounds each give the check and the write of both
      // threads a chance to overlap.
      for (int n = 0; n < 20; ++n) Apply("TAlwaysAddPITDisplaySegment", false, "MSH|^~\\&|APP\r");
    });
  // Both threads must have ended before the setting is read, or the result could be seen before
  // either had written it.
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(server->GetAddPITDisplayAlways());
  EXPECT_EQ(Raw(kPITDisplayAlways), "1");
  // A later message through another chain finds it set.
  Apply("TAlwaysAddPITDisplaySegmentDisable", false, "MSH|^~\\&|APP\r");
  EXPECT_FALSE(server->GetAddPITDisplayAlways());
  Seed(kPITDisplayAlways, nullptr);
}

// ---- The catalogue and chains ---------------------------------------------

TEST(Modifiers, DescriptionsAreTheCatalogueTexts) {
  struct TRow {
    const char* name;
    const char* description;
  };
  const TRow rows[] = {
      {"TRemoveBatchNumbers", "Remove batch Numbers"},
      {"TSetMSHIDToQuendrix", "Set MSH Sending facility to Quendrix"},
      {"TSetMSHApplicationToQuendrix", "Set MSH Sending Application to Quendrix"},
      {"TSetSecurityFieldToQuendrix", "Set MSH Security field To Quendrix"},
      {"TSetMSHSendingFacilityToOBRValue", "Set MSH Sending facility to Producer of Result"},
      {"TSetMSHSendingFacilityToOBRValueNonClinical", "Set Non Clinical MSH Sender to Producers ID"},
      {"TSetMSHIDUniversalIDToNameSpaceID", "Copy MSH-Sending facility to NameSpace ID to Universal ID"},
      {"TSetMSHIDSendingFacilityToOBRNameSpaceID",
       "Copy OBR-Sending facility to MSH-NameSpace ID (leave Universal ID blank)"},
      {"TBlankMSHSendingFacilityUniversalID", "Blank MSH Sending Facility Universal ID"},
      {"TSetMSHAcceptAckTypeToAlwaysIfUnvalued", "Set MSH Accept-Ack type to Always if unvalued"},
      {"TSetMSHAcceptAckTypeToNeverIfUnvalued", "Set MSH Accept-Ack type to Never if unvalued"},
      {"TSetMSHApplicationAckTypeAlwaysIfUnvalued", "Set MSH Application Ack Type to Always if unvalued"},
      {"TAddHeaderSegments", "Add header segments"},
      {"TConvert2PITPreserveSendingFacility", "Convert to PIT Preserve Sending Facility"},
      {"TConvert2PITUseZVSendingFacility", "Convert to PIT Set Quendrix as Sender"},
      {"TAlwaysAddPITDisplaySegment", "Always add PIT display"},
      {"TAlwaysAddPITDisplaySegmentDisable", "Disable Always add PIT display"},
      {"TSetReportScanningNever", "Disable Report Scanning"},
      {"TSetDetachRTFOff", "Disable Detaching RTF Display Segments"},
      {"TSetDetachPDFOff", "Disable Detaching PDF Display Segments"},
      {"TSetDetachHTMLOff", "Disable Detaching HTML Display Segments"},
      {"TSetSaveRTFOnlyMessagesasPITOff", "Disable Saving RTF Only messages as PIT"},
      {"TSetClinicalToLetter", "Direct Clinical Letters to MD Letters"},
      {"TSetClinicalToResults", "Direct MD Clinical Documents to Results"},
      {"TRemoveOBXUnitCodingSystem", "Simplify OBX Units"},
      {"TConvertOBX_CEtoST", "Convert OBX CE to ST"},
      {"TConvertOBX_TStoST", "Convert OBX TS to ST"},
      {"TStripNonFTBoldCodes", "Strip Bold Codes in Non FT text"},
      {"TBalanceBoldCodes", "Balance FT Bold Codes"},
      {"TLineWrapFTFields", "Line wrap FT fields"},
      {"TConvertAnd", "Convert \"&\" to \"and\""},
      {"TRemoveArchetypeInformation", "Remove Archetype information"},
      {"TRestrictCopyDoctorsTo5", "Limit 5 OBR copy doctors"},
      {"TFormatXCN", "Format Provider Name fields"},
      {"TUseXCNFromSTF", "Use XCNs from provider directory"},
      {"TMedTechPutProviderIDinCheckDigitField", "MedTech put provider ID in check digit field"},
      {"TCopyMedicareNumberToOBRSSNfield", "Copy Medicare Number to PID SSN"},
      {"TCopyPIDSurgeryReferenceToOBRPlacerOrderID", "Copy PID Surgery Reference To OBR Placer Order ID"},
      {"TOverrideOBRFillerOrderHDWithSourceExceptions", "Replace Filler HD with Src Exceptions"},
  };
  // Ties the table to the literal 39 and 38 used below. When a modifier is added to the table,
  // those numbers have to change with it.
  ASSERT_EQ(std::size(rows), 39u);
  TStringList catalogue;
  GetMessageModifierFactory()->GetModifierDescriptions(catalogue);
  std::string names;
  for (const TRow& row : rows) {
    // The catalogue holds name=description entries. A negative index means that the name has no
    // entry, which is expected of one row only.
    const int32_t at = catalogue.IndexOfName(row.name);
    // TBalanceBoldCodes is registered but not in the catalogue.
    EXPECT_EQ(at < 0 ? std::string("(none)") : catalogue.ValueFromIndex(at),
              std::string(row.name) == "TBalanceBoldCodes" ? "(none)" : row.description)
        << row.name;
    names += std::string(row.name) + "\n";
  }
  // One chain of all 39, innermost (last) first.
  THL7ComboBase combo(nullptr);
  combo.SetMessageText("MSH|^~\\&|APP\r");
  // Only builds the chain and asks it about itself; HL7Response is not called, so no modifier runs
  // on the message.
  Ref<IModifiedMessage> chain = GetMessageModifierFactory()->CreateForTranslatorFromList(combo.GetHL7Decoder(), names);
  TStringList descriptions, classes;
  Supports<IModifierChainInfo>(chain)->ListDescriptions(descriptions);
  Supports<IModifierChainInfo>(chain)->ListClassNames(classes);
  // Checked before the loop, which reads both lists up to index 38.
  ASSERT_EQ(descriptions.Count(), 39);
  for (int32_t i = 0; i < 39; ++i) {
    // The chain lists itself in reverse of the name list: entry 0 is the last row of the table and
    // entry 38 the first. TBalanceBoldCodes has to give its description here even though the
    // catalogue has none for it.
    const TRow& row = rows[38 - i];
    EXPECT_EQ(descriptions[i], row.description);
    EXPECT_EQ(classes[i], row.name);
  }
}

// A chain runs its list from the last name to the first, each modifier on
// what the one before left.
TEST(Modifiers, AChainOfSeveral) {
  // MSH-4 shows the order. In the first chain "LABQ^1.2^L" becomes "LAB^1.2^AUSNATA" from OBR-3
  // and then "LAB^LAB^L". In the second it becomes "LABQ^LABQ^L" first and is then replaced by
  // "LAB^1.2^AUSNATA", so the copy leaves no trace. The 77 in MSH-13 goes only where
  // TRemoveBatchNumbers is in the list.
  const std::string text = Lines({"MSH|^~\\&|APP|LABQ^1.2^L|||||ORU^R01|1|P|2.4|77",
                                  "OBR|1||F^LAB^1.2^AUSNATA|X^Letter^L", "OBX|1|CE|C^C^L||P^Positive^L"});
  // Innermost first: the sender from the OBR, then its universal ID from its
  // namespace, then the sequence number cleared, the CE made ST.
  EXPECT_EQ(Apply("TConvertOBX_CEtoST\nTRemoveBatchNumbers\nTSetMSHIDUniversalIDToNameSpaceID\n"
                  "TSetMSHSendingFacilityToOBRValue",
                  false, text),
            Lines({"MSH|^~\\&|APP|LAB^LAB^L|||||ORU^R01|1|P|2.4", "OBR|1||F^LAB^1.2^AUSNATA|X^Letter^L",
                   "OBX|1|ST|C^C^L||Positive"}));
  // The other way round the namespace is copied before the OBR's sender replaces it.
  EXPECT_EQ(Apply("TSetMSHSendingFacilityToOBRValue\nTSetMSHIDUniversalIDToNameSpaceID", false, text),
            Lines({"MSH|^~\\&|APP|LAB^1.2^AUSNATA|||||ORU^R01|1|P|2.4|77", "OBR|1||F^LAB^1.2^AUSNATA|X^Letter^L",
                   "OBX|1|CE|C^C^L||P^Positive^L"}));
}

}  // namespace
