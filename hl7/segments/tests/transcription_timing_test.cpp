// The transcription test of the timing types: TQ, its order sequencing and
// interval (stand-alone and nested), RI and SCV, written out from the type
// descriptions, independently of the tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/transcription.h"

namespace {

using namespace hl7_transcription;
using V = std::vector<std::string>;

// Entry k names part k+1, so the order of this list carries the positions. It feeds the position
// cases, the published names and the slot order alike; a swapped entry would change all three
// expectations.
const std::vector<const char*> kOrderSequence = {
    "Sequence_Flag",          "Placer_Order_Number_2",  "Placer_Order_Number_3", "Filler_Order_Number_4",
    "Filler_Order_Number_5",  "Sequence_Condition_Value", "Max_Number_Repeats",  "Placer_Order_Number_8",
    "Placer_Order_Number_9",  "Filler_Order_Number_10", "Filler_Order_Number_11"};

// The eleven parts at their own labels: "1".."11", or "n.1".."n.11" nested in n.
TTypeCase OrderSequenceCase(int32_t outer, std::vector<std::string>& labels) {
  // The caller owns the labels and may pass the same vector again. Clearing it ends the use of the
  // case built before, whose expected entries point into these strings.
  labels.clear();
  std::string field;
  // With outer 0 the labels are "1" to "11"; with outer 10 they are "10.1" to "10.11".
  for (int k = 1; k <= 11; ++k) labels.push_back(outer ? std::to_string(outer) + "." + std::to_string(k) : std::to_string(k));
  if (outer) {
    // Fills the components in front of the nested one, so for outer 10 the text starts with
    // "c1^c2^" and reaches "c9^" before the eleven parts, which are then joined by '&'.
    for (int c = 1; c < outer; ++c) field += "c" + std::to_string(c) + "^";
    for (size_t k = 0; k < labels.size(); ++k) field += (k ? "&" : "") + labels[k];
  } else {
    for (size_t k = 0; k < labels.size(); ++k) field += (k ? "^" : "") + labels[k];
  }
  TTypeCase tc{"THL7OrderSequence", outer, "", {}};
  // Only pointers to the label texts are stored. All labels must be in place before this loop, and
  // the vector must stay alive and unchanged until the case has been checked.
  for (size_t k = 0; k < labels.size(); ++k) tc.expected.push_back({kOrderSequence[k], labels[k].c_str()});
  static std::vector<std::string> fields;  // TTypeCase keeps a pointer
  fields.push_back(field);
  tc.field = fields.back().c_str();
  return tc;
}

TEST(HL7TimingTranscription, OrderSequenceAndIntervalStandAloneAndNested) {
  std::vector<std::string> labels;
  CheckType<THL7OrderSequence>(OrderSequenceCase(0, labels));
  // Reuses labels, which is fine because the stand-alone case has already been checked by then.
  CheckType<THL7OrderSequence>(OrderSequenceCase(10, labels));
  CheckType<THL7CM_TQ2>({"THL7CM_TQ2", 0, "1^2", {{"RepeatPattern", "1"}, {"ExplicitTimeInterval", "2"}}});
  CheckType<THL7CM_TQ2>({"THL7CM_TQ2", 2, "a^2.1&2.2^b", {{"RepeatPattern", "2.1"}, {"ExplicitTimeInterval", "2.2"}}});
}

TEST(HL7TimingTranscription, TimingQuantityReadsAndWritesItsOwnPositions) {
  // Seven of the ten properties are plain text and listed here. Quantity, Interval and
  // OrderSequencing are objects and are tested separately. StartDate and EndDate must return only
  // the first subcomponent, 4.1 and 5.1, not the whole component.
  CheckType<THL7TQ>({"THL7TQ", 0, "1.1&1.2^2.1&2.2^3^4.1&4.2^5.1&5.2^6^7^8^9^10.1&10.2",
                     {{"Duration", "3"},
                      {"StartDate", "4.1"},
                      {"EndDate", "5.1"},
                      {"Priority", "6"},
                      {"Condition", "7"},
                      {"Text", "8"},
                      {"Conjunction", "9"}}});
  CheckType<THL7RI>({"THL7RI", 0, "1^2", {{"RepeatPattern", "1"}, {"ExplicitTimeInterval", "2"}}});
  CheckType<THL7SCV>({"THL7SCV", 0, "1^2", {{"ParameterClass", "1"}, {"ParameterValue", "2"}}});
}

// The TQ's children read their parts at the components they are nested in.
TEST(HL7TimingTranscription, TimingQuantityChildrenSitInTheirComponents) {
  std::string order;
  // Builds "10.1&10.2" up to "10.11"; the first part goes without a leading '&', which would shift
  // all the others by one.
  for (int k = 1; k <= 11; ++k) order += (k > 1 ? "&10." : "10.") + std::to_string(k);
  std::string units;
  // Every part has a leading '&' here, because the string is appended directly to "1.1", the
  // quantity itself.
  for (int k = 2; k <= 10; ++k) units += "&1." + std::to_string(k);
  const std::string field = "1.1" + units + "^2.1&2.2^3^4.1^5.1^6^7^8^9^" + order;
  Ref<IHL7Message> message(new THL7_Message);
  message->SetHL7MessageString("MSH|^~\\&|LAB\rZZZ|a|b|" + field + "\r");
  Ref<THolder<THL7TQ>> h = Ref<THolder<THL7TQ>>::adopt(new THolder<THL7TQ>(message, 0));
  // Refers to an object inside the holder, so the holder must outlive each use of tq.
  IHL7TQ& tq = h->value;
  EXPECT_EQ(tq.GetQuantity()->GetQuantity(), "1.1");
  // The quantity object also answers as a CE for its units. Those start one subcomponent later, so
  // CE part n is found at 1.(n+1): Identifier, part 1, gives "1.2", and OriginalText, part 9,
  // gives "1.10".
  Ref<IHL7CE> unitsCE = Supports<IHL7CE>(tq.GetQuantity().get());
  ASSERT_TRUE(unitsCE);
  EXPECT_EQ(unitsCE->GetIdentifier(), "1.2");
  EXPECT_EQ(unitsCE->GetOriginalText(), "1.10");
  EXPECT_EQ(tq.GetInterval()->GetRepeatPattern(), "2.1");
  EXPECT_EQ(tq.GetInterval()->GetExplicitTimeInterval(), "2.2");
  EXPECT_EQ(tq.GetOrderSequencing()->GetSequence_Flag(), "10.1");
  EXPECT_EQ(tq.GetOrderSequencing()->GetMax_Number_Repeats(), "10.7");
  EXPECT_EQ(tq.GetOrderSequencing()->GetFiller_Order_Number_11(), "10.11");
  // Writes through the child object and then looks at the message, which shows that the child is
  // not a detached copy. Part 3 becomes X while its neighbours 10.2 and 10.4 stay in place.
  tq.GetOrderSequencing()->SetPlacer_Order_Number_3("X");
  EXPECT_NE(message->GetSegmentText(1).find("10.2&X&10.4"), std::string::npos) << message->GetSegmentText(1);
}

TEST(HL7TimingTranscription, PublishedProperties) {
  CheckNames("THL7TQ", {"Quantity", "Interval", "Duration", "StartDate", "EndDate", "Priority", "Condition", "Text",
                        "Conjunction", "OrderSequencing"});
  // Converts the list of character pointers into strings, the form that the names check is given
  // elsewhere.
  CheckNames("THL7OrderSequence", V(kOrderSequence.begin(), kOrderSequence.end()));
  CheckNames("THL7CM_TQ2", {"RepeatPattern", "ExplicitTimeInterval"});
  CheckNames("THL7RI", {"RepeatPattern", "ExplicitTimeInterval"});
  CheckNames("THL7SCV", {"ParameterClass", "ParameterValue"});
}

TEST(HL7TimingTranscription, SlotOrders) {
  EXPECT_EQ(Slots<IHL7TQ>(), Pairs({"Quantity", "Interval", "Duration", "StartDate", "EndDate", "Priority",
                                    "Condition", "Text", "Conjunction", "OrderSequencing"}));
  EXPECT_EQ(Slots<IHL7OrderSequence>(), Pairs(kOrderSequence));
  // This interface and IHL7RI have identical slot lists, so only their IIDs, compared below, tell
  // them apart.
  EXPECT_EQ(Slots<IHL7CM_TQ2>(), Pairs({"RepeatPattern", "ExplicitTimeInterval"}));
  EXPECT_EQ(Slots<IHL7RI>(), Pairs({"RepeatPattern", "ExplicitTimeInterval"}));
  EXPECT_EQ(Slots<IHL7SCV>(), Pairs({"ParameterClass", "ParameterValue"}));
  // An IID is the identity by which COM callers ask for an interface. A changed value would still
  // compile, but existing callers would no longer find the interface.
  EXPECT_EQ(IHL7TQ::IID, MakeGUID("{84828B1F-220E-11D2-9803-006097A41EF8}"));
  EXPECT_EQ(IHL7OrderSequence::IID, MakeGUID("{9D64E1E1-6773-11D2-9804-006097A41EF8}"));
  EXPECT_EQ(IHL7CM_TQ2::IID, MakeGUID("{9D64E1E2-6773-11D2-9804-006097A41EF8}"));
  EXPECT_EQ(IHL7RI::IID, MakeGUID("{84828B1D-220E-11D2-9803-006097A41EF8}"));
  EXPECT_EQ(IHL7SCV::IID, MakeGUID("{84828B1E-220E-11D2-9803-006097A41EF8}"));
}

}  // namespace
