// Header and trailer defaults written by AddSegment, read back through the
// segment interfaces and in the raw text; the file and batch finders; the
// message summary; typed segments made outside a combo.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>

#include "hl7/core/hl7combobase.h"
#include "hl7/core/hl7reg.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/core/translatortests/fixtures.h"

namespace {

using hl7test::kApplicationNamespace;
using hl7test::kApplicationUniversalID;
using hl7test::kHomeNamespace;
using hl7test::kHomeUniversalID;

// Seconds precision with the local zone: "yyyymmddhhnnss" and the zone.
void ExpectNowStamp(const std::string& stamp) {
  // regex_match needs the whole stamp to fit, so a missing zone or added milliseconds fails. The
  // fourteen digits take positions 0 to 13, which is why the zone is cut out from position 14.
  EXPECT_TRUE(std::regex_match(stamp, std::regex("[0-9]{14}[+-][0-9]{4}"))) << stamp;
  EXPECT_EQ(stamp.substr(14), GetLocalTimeZone()) << stamp;
}

TEST(AddSegmentDefaults, MSH) {
  THL7ComboBase combo(nullptr);
  Ref<IMSH> msh = combo.AddMSH();
  // Read after AddMSH: the registrar raises its counter before it builds an id, so the counter now
  // holds the number given to this header. A fixed number would depend on which tests ran earlier
  // in the same process.
  const std::string id = "TESTID-" + std::to_string(hl7test::MessageIDsIssued().load());
  EXPECT_EQ(msh->GetField_Separator(), "|");
  EXPECT_EQ(msh->GetEncoding_Characters(), "^~\\&");
  EXPECT_EQ(msh->GetSending_Facility()->GetNameSpaceID(), kHomeNamespace);
  EXPECT_EQ(msh->GetSending_Facility()->GetUniversalID(), kHomeUniversalID);
  EXPECT_EQ(msh->GetSending_Facility()->GetUniversalIDType(), "GUID");
  EXPECT_EQ(msh->GetSending_Application()->GetNameSpaceID(), kApplicationNamespace);
  EXPECT_EQ(msh->GetSending_Application()->GetUniversalID(), kApplicationUniversalID);
  EXPECT_EQ(msh->GetSending_Application()->GetUniversalIDType(), "L");
  EXPECT_EQ(msh->GetMessage_Control_ID(), id);
  ExpectNowStamp(msh->GetDate_Of_Message());
  EXPECT_EQ(msh->GetVersion_ID_Text(), "2.3.1");
  EXPECT_EQ(msh->GetVersionID()->GetInternationalization_Code()->GetIdentifier(), "AUS");
  EXPECT_EQ(msh->GetVersionID()->GetInternationalization_Code()->GetNameOfCodingSystem(), "ISO");
  EXPECT_EQ(msh->GetVersionID()->GetInternational_VersionID()->GetIdentifier(), "AS4700.2");
  EXPECT_EQ(msh->GetVersionID()->GetInternational_VersionID()->GetNameOfCodingSystem(), "L");
  EXPECT_EQ(msh->GetCountry_Code(), "AUS");
  EXPECT_EQ(msh->GetProcessing_ID()->GetProcessingID(), "P");

  // The whole text is compared, so a default written into a field that should stay empty fails
  // too. The date comes from the header itself, as the clock moves on. In the version field the
  // coding system is the third subcomponent, hence "AUS&&ISO", and the four empty fields 13 to 16
  // stand before the country in field 17.
  EXPECT_EQ(combo.GetMessageText(), std::string("MSH|^~\\&|") + kApplicationNamespace + "^" + kApplicationUniversalID +
                                        "^L|" + kHomeNamespace + "^" + kHomeUniversalID + "^GUID|||" +
                                        msh->GetDate_Of_Message() + "|||" + id +
                                        "|P|2.3.1^AUS&&ISO^AS4700.2&&L|||||AUS\r");
  // Each new MSH takes a new control id.
  Ref<IMSH> second = combo.AddMSH();
  EXPECT_NE(second->GetMessage_Control_ID(), id);
}

// A header's text with its date and control id emptied: the rest is the
// same for every header written under the same settings.
std::string HeaderWithoutStamps(THL7ComboBase& combo) {
  Ref<IMSH> msh = combo.AddMSH();
  msh->SetDate_Of_Message("");
  msh->SetMessage_Control_ID("");
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  // The header just added is the last segment, so its index is the count minus one. Each call
  // leaves one more header in the combo. The count and the raw message's index agree only while
  // the translator shows the whole message and not a single one.
  return t.GetMessageIntf()->GetSegmentText(t.GetSegmentCount() - 1);
}

// The expected text is never spelled out: a new combo under the same settings supplies it. A combo
// that kept header text from an earlier call and missed a change of the authorities, the
// separators or the raw mode would differ from it.
TEST(AddSegmentDefaults, EachHeaderFollowsTheAuthoritiesAndTheMessageOfItsTime) {
  // A combo that wrote headers before writes the next one as a new combo
  // does, after each change of what the defaults come from.
  Ref<IHL7HD> home = GetHL7Registrar()->GetHomeAuthority();
  // The registrar returns the objects it holds, not copies, so a change made through these
  // references reaches headers written later by other combos too. That is why each such row has to
  // put the old value back.
  Ref<IHL7HD> application = GetHL7Registrar()->GetApplicationHD();
  // Saved as strings before a row runs, since the objects themselves are about to change. The undo
  // functions capture these strings by reference, which holds because both live until the end of
  // the test.
  const std::string homeName = home->GetNameSpaceID(), applicationType = application->GetUniversalIDType();
  // Both functions take the combo because some settings belong to one message (separators, raw
  // values) and others to the shared registrar. Rows of the second kind ignore the argument.
  const struct {
    const char* change;
    std::function<void(THL7ComboBase&)> apply;
    std::function<void(THL7ComboBase&)> undo;
  } rows[] = {
      {"nothing", [](THL7ComboBase&) {}, [](THL7ComboBase&) {}},
      {"home name with delimiters", [&](THL7ComboBase&) { home->SetNameSpaceID("A^B&C"); },
       [&](THL7ComboBase&) { home->SetNameSpaceID(homeName); }},
      {"application type cleared", [&](THL7ComboBase&) { application->SetUniversalIDType(""); },
       [&](THL7ComboBase&) { application->SetUniversalIDType(applicationType); }},
      {"raw values", [](THL7ComboBase& c) { c.GetHL7Message()->SetRawValues(true); }, [](THL7ComboBase&) {}},
      {"component separator", [](THL7ComboBase& c) { c.GetHL7Message()->SetComponent_Sep("#"); },
       [](THL7ComboBase& c) { c.GetHL7Message()->SetComponent_Sep("^"); }},
      {"field separator", [](THL7ComboBase& c) { c.GetHL7Message()->SetField_Sep("!"); },
       [](THL7ComboBase& c) { c.GetHL7Message()->SetField_Sep("|"); }},
  };
  THL7ComboBase warm(nullptr);
  // Besides giving the text to return to, this makes warm a combo that has already written a
  // header before the first change.
  const std::string before = HeaderWithoutStamps(warm);
  for (const auto& row : rows) {
    row.apply(warm);
    THL7ComboBase fresh(nullptr);
    // The settings of a message must be made on each combo. For the registrar rows this only sets
    // the same value a second time.
    row.apply(fresh);
    const std::string expected = HeaderWithoutStamps(fresh);
    // The first header after the change shows whether the change was noticed; the second shows
    // that writing a header under the new settings leaves nothing behind that alters the next.
    EXPECT_EQ(HeaderWithoutStamps(warm), expected) << row.change;
    EXPECT_EQ(HeaderWithoutStamps(warm), expected) << row.change << ", twice";
    row.undo(warm);
    // Done for every row, which is why the raw values row has an empty undo. For the other rows it
    // changes nothing.
    warm.GetHL7Message()->SetRawValues(false);
    EXPECT_EQ(HeaderWithoutStamps(warm), before) << row.change << ", undone";
  }
  // The checks in the loop only compare headers with each other and would also pass if all were
  // empty. This one proves that the home authority's defaults really were in the text.
  EXPECT_NE(before.find("^GUID|"), std::string::npos) << before;
}

TEST(AddSegmentDefaults, FileAndBatchSegments) {
  THL7ComboBase combo(nullptr);
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  // The order matters, as AddSegment writes the defaults while the segment is added: two MSH stand
  // before the batch trailer, which gives the count 2, and one batch before the file trailer,
  // which gives 1. The lower-case ids must come out in capitals, as the raw texts below show.
  for (const char* id : {"fhs", "bhs", "MSH", "PID", "OBR", "MSH", "PID", "bts", "fts"}) t.AddSegment(id);
  ASSERT_EQ(t.GetSegmentCount(), 9);

  // ASSERT ends the test when a header was not found, before the calls below go through its
  // reference.
  for (const Ref<IInterface>& header : {Ref<IInterface>(t.GetFHS()), Ref<IInterface>(t.GetBHS())}) {
    ASSERT_TRUE(header);
  }
  Ref<IFHS> fhs = t.GetFHS();
  Ref<IBHS> bhs = t.GetBHS();
  EXPECT_EQ(fhs->GetField_Separator(), "|");
  EXPECT_EQ(fhs->GetEncoding_Char(), "^~\\&");
  // In the file and batch headers the facility and application are plain strings holding the
  // universal id alone, unlike the three-part values of the MSH.
  EXPECT_EQ(fhs->GetSending_Facility(), kHomeUniversalID);
  EXPECT_EQ(fhs->GetSending_App(), kApplicationUniversalID);
  ExpectNowStamp(fhs->GetCreation_Date());
  EXPECT_EQ(bhs->GetEncoding_Char(), "^~\\&");
  EXPECT_EQ(bhs->GetSending_Facility(), kHomeUniversalID);
  EXPECT_EQ(bhs->GetSending_App(), kApplicationUniversalID);
  ExpectNowStamp(bhs->GetCreation_Date());
  EXPECT_EQ(t.GetBTS()->GetBatch_Message_Count(), "2");
  EXPECT_EQ(t.GetFTS()->GetFile_Batch_Count(), "1");
  EXPECT_EQ(t.GetFTS()->GetFile_Trailer_Comment(), "Created by the ZUDAZ messaging framework");

  THL7_Message& raw = *combo.GetHL7Message()->MessageObject();
  // What both headers have in common up to the date. The three bars after the facility leave
  // fields 5 and 6 empty, so the date that follows is field 7.
  const std::string frame = std::string("|^~\\&|") + kApplicationUniversalID + "|" + kHomeUniversalID + "|||";
  EXPECT_EQ(raw.GetSegmentText(0), "FHS" + frame + fhs->GetCreation_Date());
  EXPECT_EQ(raw.GetSegmentText(1), "BHS" + frame + bhs->GetCreation_Date());
  EXPECT_EQ(raw.GetSegmentText(7), "BTS|2");
  EXPECT_EQ(raw.GetSegmentText(8), "FTS|1|Created by the ZUDAZ messaging framework");

  // The batch splits into messages 2-4 and 5-6, and the finders ignore the view.
  t.SetIndividualMessages(true);
  // Building the map leaves the last message current, so the count of 2 is its MSH and PID at 5
  // and 6; the trailers at 7 and 8 belong to no message.
  EXPECT_EQ(t.GetMessageCount(), 2);
  EXPECT_EQ(t.GetSegmentCount(), 2);
  t.SetCurrentMessage(0);
  EXPECT_EQ(t.GetSegmentCount(), 3);
  EXPECT_EQ(t.MessageIndex(0), 2);
  EXPECT_TRUE(t.GetFHS() && t.GetBHS() && t.GetBTS() && t.GetFTS());
}

TEST(FrameFinders, WhereTheyLook) {
  struct TCase {
    const char* text;
    bool fhs, bhs, bts, fts;
    int32_t btsIndex;
  };
  // The finders do not ask for a complete frame: the second row has a BTS without a BHS, and the
  // third a BHS that comes after an MSH.
  const TCase cases[] = {
      {"FHS|^~\\&|A\rBHS|^~\\&|B\rMSH|^~\\&|C\rBTS|1\rFTS|1\r", true, true, true, true, 3},
      {"MSH|^~\\&|C\rPID|1\rBTS|1\r", false, false, true, false, 2},
      {"MSH|^~\\&|C\rBHS|^~\\&|B\r", false, true, false, false, -1},
      {"MSH|^~\\&|C\r", false, false, false, false, -1},
  };
  for (const TCase& c : cases) {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(c.text);
    THL7MsgTranslator& t = *combo.GetHL7Decoder();
    EXPECT_EQ(static_cast<bool>(t.GetFHS()), c.fhs) << c.text;
    EXPECT_EQ(static_cast<bool>(t.GetBHS()), c.bhs) << c.text;
    EXPECT_EQ(static_cast<bool>(t.GetFTS()), c.fts) << c.text;
    Ref<IBTS> bts = t.GetBTS();
    ASSERT_EQ(static_cast<bool>(bts), c.bts) << c.text;
    if (bts) EXPECT_EQ(Supports<IHL7SegmentAccess>(bts)->GetSegmentText(), "BTS|1");
  }
}

TEST(GetHL7MessageSummary, FileAndMessage) {
  const THL7MessageSummary file = GetHL7MessageSummary(
      "FHS|^~\\&|APP|FAC|||20240102||F-9|comment|F-11\rMSH|^~\\&|A|B|||20240103||ORU^R01|M-10\r"
      "MSH|^~\\&|A|B|||20240104||ADT^A08|M-20\r");
  // With a file header the control id is its field 9 and the file control id its field 11, while
  // date, type and trigger come from the first MSH. So 20240102, M-10 and the whole second message
  // do not show up.
  EXPECT_EQ(file.ControlID, "F-9");
  EXPECT_EQ(file.FileControlID, "F-11");
  EXPECT_EQ(file.DateOfMessage, "20240103");
  EXPECT_EQ(file.MessageType, "ORU");
  EXPECT_EQ(file.TriggerEvent, "R01");

  const THL7MessageSummary one = GetHL7MessageSummary("MSH|^~\\&|A|B|||20240103||ACK^R01|M-10\rMSA|AA|1\r");
  // Without a file header the control id falls back to field 10 of the MSH, and the file control
  // id stays empty.
  EXPECT_EQ(one.ControlID, "M-10");
  EXPECT_EQ(one.FileControlID, "");
  EXPECT_EQ(one.MessageType, "ACK");
}

TEST(CreateHL7Segment, HeaderOutlivesItsCombo) {
  Ref<IMSH> msh = As<IMSH>(CreateHL7Segment("MSH", nullptr));
  ASSERT_TRUE(msh);
  // The defaults are filled in for a segment made on its own too. The reference in msh is all the
  // test holds, and the segment must still take and return values through it.
  EXPECT_EQ(msh->GetCountry_Code(), "AUS");
  msh->SetSecurity("S");
  EXPECT_EQ(msh->GetSecurity(), "S");
  Ref<IMSA> msa = As<IMSA>(CreateHL7Segment("MSA", nullptr));
  msa->SetAcknowledgement_Code("AA");
  msa->SetMessage_Control_ID("7");
  EXPECT_EQ(HL7SegmentToText("MSA", msa.get()), "MSA|AA|7");
}

}  // namespace
