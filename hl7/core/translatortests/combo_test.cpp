// The combo base: message and translator kept in step, files, clearing,
// and the stand-alone segment routines.
#include "hl7/core/hl7combobase.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/core/strutils.h"
#include "hl7/core/translatortests/fixtures.h"

namespace {

TEST(THL7ComboBase, TranslatorFollowsTheMessage) {
  THL7ComboBase combo(nullptr);
  EXPECT_TRUE(combo.GetException_on_Error());
  combo.SetMessageText("MSH|^~\\&|A\rZY1|x\r");
  // Fetched once and read again after each change, so the checks show this same translator being
  // brought up to date.
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  EXPECT_EQ(t.GetSegmentCount(), 2);
  EXPECT_EQ(t.GetMessageComponent(), combo.GetHL7Message());
  // A change made on the message itself refreshes the translator.
  Supports<IHL7Message>(combo.GetHL7Message())->InsertSegment(1, "ZY2");
  // Positions count from 0: the insert at 1 moves ZY1 to 2. The count is asserted because the name
  // check below needs that position to exist.
  ASSERT_EQ(t.GetSegmentCount(), 3);
  EXPECT_EQ(t.GetSegmentName(1), "ZY2");
  EXPECT_EQ(combo.GetMessageText(), "MSH|^~\\&|A\rZY2|\rZY1|x\r");

  // The lower-case id is stored as ZY3 and appended at position 3, and the object returned is of
  // the class for that id.
  Ref<IInterface> added = combo.AddSegment("zy3");
  EXPECT_EQ(hl7test::ClassOf(added.get()), "TTestSegmentClass3");
  EXPECT_EQ(t.GetSegmentName(3), "ZY3");
}

TEST(THL7ComboBase, ClearLeavesAnEmptyBoundMessage) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText("MSH|^~\\&|A\rMSH|^~\\&|B\r");
  combo.GetHL7Decoder()->SetIndividualMessages(true);
  // A segment held across the call makes Clear work while something outside the combo still refers
  // to the old content.
  Ref<IInterface> held = combo.GetHL7Decoder()->GetSegment(0);
  combo.Clear();
  EXPECT_FALSE(combo.GetHL7Decoder()->GetIndividualMessages());
  EXPECT_EQ(combo.GetMessageText(), "");
  EXPECT_EQ(combo.GetHL7Decoder()->GetSegmentCount(), 0);
  // Adding after the clear shows that translator and message are still connected: the new segment
  // appears in the combo's text, even without an MSH.
  combo.AddSegment("ZY1");
  EXPECT_EQ(combo.GetMessageText(), "ZY1|\r");
}

TEST(THL7ComboBase, SavesAndLoadsFiles) {
  const std::string file = hl7test::DataDirectory() + "combo.hl7";
  const std::string text = "MSH|^~\\&|A|B\rZY1|a~b\rZY2|\\F\\\r";
  {
    // This combo is gone before the file is read, so the text loaded below can only come from the
    // file.
    THL7ComboBase combo(nullptr);
    combo.SetMessageText(text);
    combo.SaveToFile(file);
  }
  // The escape sequence must reach the file as written, neither decoded nor escaped a second time.
  EXPECT_EQ(LoadFileToString(file), text);
  THL7ComboBase combo(nullptr);
  combo.SetMessageText("MSH|^~\\&|OLD\r");
  // Keeps the old message in use during the load, which may then put a new message in its place.
  // The translator must show the loaded text either way.
  Ref<IInterface> held = combo.GetHL7Decoder()->GetSegment(0);
  combo.LoadFromFile(file);
  EXPECT_EQ(combo.GetHL7Decoder()->GetSegmentCount(), 3);
  EXPECT_EQ(combo.GetHL7Decoder()->GetMessageText(), text);
  EXPECT_THROW(combo.LoadFromFile(hl7test::DataDirectory() + "missing.hl7"), Exception);
}

TEST(CreateHL7Segment, OutlivesItsCombo) {
  Ref<hl7test::ITestFields> made = As<hl7test::ITestFields>(CreateHL7Segment("ZY1", nullptr));
  ASSERT_TRUE(made);
  made->SetField(2, "b");
  EXPECT_EQ(made->GetField(2), "b");
  // Field 1 was never set, so it stays empty between the separators.
  EXPECT_EQ(Supports<IHL7SegmentAccess>(made)->GetSegmentText(), "ZY1||b");

  Ref<IInterface> copy = CreateHL7Segment("ZY2", made.get());
  // The class follows the id passed in, while the field values come from the source segment.
  EXPECT_EQ(hl7test::ClassOf(copy.get()), "TTestSegmentClass2");
  EXPECT_EQ(As<hl7test::ITestFields>(copy)->GetField(2), "b");
  // An id without a segment class gives an empty reference, not an exception.
  EXPECT_FALSE(CreateHL7Segment("ZQ9", nullptr));
}

TEST(CreateHL7Segment, ItsMessageStillParsesInsertsAndDeletes) {
  // The combo and its translator are gone; the message must not call them.
  Ref<IInterface> made = CreateHL7Segment("ZY1", nullptr);
  Ref<IHL7Message> message = Supports<IHL7SegmentAccess>(made)->GetMessage();
  ASSERT_TRUE(message);
  // The handler can be read only from the message class, so the object behind the interface is
  // fetched and cast.
  auto* raw = dynamic_cast<THL7_Message*>(Supports<IebObjectIdentity>(message)->GetObject());
  ASSERT_NE(raw, nullptr);
  EXPECT_FALSE(static_cast<bool>(raw->GetOnNewMessages()));
  message->SetHL7MessageString("MSH|^~\\&|LAB\rZY1|a\r");
  message->InsertSegment(1, "ZY2");
  message->DeleteSegment(0);
  // The insert gives MSH, ZY2, ZY1, and deleting position 0 leaves the last two.
  EXPECT_EQ(message->GetHL7MessageString(), "ZY2|\rZY1|a\r");

  // Nor does a message a reload replaced, held by a segment of before.
  const std::string file = hl7test::DataDirectory() + "outlived.hl7";
  SaveStringToFile(file, "MSH|^~\\&|NEW\r");
  // Declared outside the block so that the replaced message outlives the combo.
  Ref<IHL7Message> kept;
  {
    THL7ComboBase combo(nullptr);
    combo.SetMessageText("MSH|^~\\&|OLD\r");
    Ref<IInterface> held = combo.GetHL7Decoder()->GetSegment(0);
    kept = Supports<IHL7SegmentAccess>(held)->GetMessage();
    combo.LoadFromFile(file);
    EXPECT_EQ(combo.GetMessageText(), "MSH|^~\\&|NEW\r");
  }
  kept->SetHL7MessageString("MSH|^~\\&|LATER\r");
  kept->InsertSegment(1, "ZY1");
  EXPECT_EQ(kept->GetHL7MessageString(), "MSH|^~\\&|LATER\rZY1|\r");
}

TEST(HL7SegmentToText, TextOfTheCopy) {
  Ref<hl7test::ITestFields> made = As<hl7test::ITestFields>(CreateHL7Segment("ZY1", nullptr));
  made->SetField(1, "a|b");
  made->SetField(3, "c");
  // The separator inside field 1 is written as an escape, so it does not split the field. The text
  // starts with the id passed in, not the source's ZY1.
  EXPECT_EQ(HL7SegmentToText("ZY2", made.get()), "ZY2|a\\F\\b||c");
}

TEST(SortOBXSegments, ThroughTheCombo) {
  THL7ComboBase combo(nullptr);
  combo.SetMessageText("MSH|^~\\&|A\rOBX|1|||2\rOBX|2|||1\r");
  SortOBXSegments(combo, 0);
  // The rows now follow their fourth field, 1 before 2. The first field moves with its row and is
  // not renumbered.
  EXPECT_EQ(combo.GetMessageText(), "MSH|^~\\&|A\rOBX|2|||1\rOBX|1|||2\r");
}

}  // namespace
