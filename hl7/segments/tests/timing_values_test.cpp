// The timing values: reading a TQ, moving it with its children, and the copy
// policies of the five timing routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hl7/segments/hl7classes_gen.h"
#include "hl7/segments/tests/holder.h"
#include "hl7/segments/tests/values.h"

namespace {

using namespace hl7_values;

TEST(HL7TimingQuantity, ReadsItsComponentsAndChildren) {
  auto m = Message("2&TAB^BID&0900^^200905011000^200905021000^S");
  auto h = Hold<THL7TQ>(m);
  IHL7TQ& tq = h->value;
  EXPECT_EQ(tq.GetQuantity()->GetQuantity(), "2");
  EXPECT_EQ(Supports<IHL7CE>(tq.GetQuantity())->GetIdentifier(), "TAB");
  EXPECT_EQ(tq.GetInterval()->GetRepeatPattern(), "BID");
  EXPECT_EQ(tq.GetInterval()->GetExplicitTimeInterval(), "0900");
  EXPECT_EQ(tq.GetDuration(), "");
  EXPECT_EQ(tq.GetStartDate(), "200905011000");
  EXPECT_EQ(tq.GetEndDate(), "200905021000");
  EXPECT_EQ(tq.GetPriority(), "S");
  // The children are created once: every read hands out the same object.
  EXPECT_EQ(tq.GetQuantity().get(), tq.GetQuantity().get());
  EXPECT_EQ(tq.GetOrderSequencing().get(), tq.GetOrderSequencing().get());
}

// A new field number or repetition of the TQ is its five children's too.
TEST(HL7TimingQuantity, MovingTheValueMovesItsChildren) {
  Ref<IHL7Message> m(new THL7_Message);
  m->SetHL7MessageString(
      "MSH|^~\\&|LAB\rZZZ|a|b|1&U^R&1^^S1^E1^P^^^^F1|2&V^Q&2^^S2^E2^Q^^^^F2~3&W^T&3^^S3^E3^R^^^^F3\r");
  auto h = Hold<THL7TQ>(m);
  IHL7TQ& tq = h->value;
  struct TRow {
    int32_t field, repetition;
    const char *quantity, *units, *pattern, *start, *end, *flag;
  } rows[] = {{3, 0, "1", "U", "R", "S1", "E1", "F1"},
              {4, 0, "2", "V", "Q", "S2", "E2", "F2"},
              {4, 2, "3", "W", "T", "S3", "E3", "F3"}};
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.field * 10 + r.repetition);
    h->value.SetFieldNo(r.field);
    h->value.SetRepetition(r.repetition);
    EXPECT_EQ(tq.GetQuantity()->GetQuantity(), r.quantity);
    EXPECT_EQ(Supports<IHL7CE>(tq.GetQuantity())->GetIdentifier(), r.units);
    EXPECT_EQ(tq.GetInterval()->GetRepeatPattern(), r.pattern);
    EXPECT_EQ(tq.GetStartDate(), r.start);
    EXPECT_EQ(tq.GetEndDate(), r.end);
    EXPECT_EQ(tq.GetOrderSequencing()->GetSequence_Flag(), r.flag);
  }
}

TEST(HL7TimingCopyRoutines, PolicyMatrix) {
  const char* tq = "2&TAB^BID&0900^1D^200905011000^200905021000^S^C^T^J^Y&P2&P3&F4&F5&V&3&P8&P9&F10&F11";
  const std::vector<TPolicyRow> rows = {
      // No source empties the seven texts and leaves the three children.
      {Policy<THL7TQ, IHL7TQ>("AssignTQ", AssignTQ, tq, "5&ML^Q1H&1^2D^2001^2002^R^c^t^j^N&x", tq,
                              "5&ML^Q1H&1^^^^^^^^N&x"),
       HoldAny<THL7TQ>},
      {Policy<THL7OrderSequence, IHL7OrderSequence>("AssignOrderSequence", AssignOrderSequence,
                                                    "Y^P2^P3^F4^F5^V^3^P8^P9^F10^F11", "N^a^b", "Y^P2^P3^F4^F5^V^3^P8^P9^F10^F11",
                                                    "N^a^b"),
       HoldAny<THL7OrderSequence>},
      {Policy<THL7CM_TQ2, IHL7CM_TQ2>("AssignCM_TQ2", AssignCM_TQ2, "BID^0900", "Q6H^0800", "BID^0900", "Q6H^0800"),
       HoldAny<THL7CM_TQ2>},
      {Policy<THL7RI, IHL7RI>("AssignRI", AssignRI, "BID^0900", "Q6H", "BID^0900", "Q6H"), HoldAny<THL7RI>},
      {Policy<THL7SCV, IHL7SCV>("AssignSCV", AssignSCV, "PREFSTART^0800", "x^y", "PREFSTART^0800", "x^y"),
       HoldAny<THL7SCV>},
  };
  CheckCopyPolicies(rows);
}

// Copied into a TQ, the order sequencing and interval land nested in their components.
TEST(HL7TimingCopyRoutines, StandAloneValuesCopyIntoTheNestedChildren) {
  auto sm = Message("Y^P2^P3");
  auto order = Hold<THL7OrderSequence>(sm);
  auto im = Message("Q6H^0800");
  auto interval = Hold<THL7CM_TQ2>(im);
  auto dm = Message("");
  auto dest = Hold<THL7TQ>(dm);
  dest->value.SetOrderSequencing(&order->value);
  dest->value.SetInterval(&interval->value);
  EXPECT_EQ(Field3(dm), "^Q6H&0800^^^^^^^^Y&P2&P3");
}

}  // namespace
