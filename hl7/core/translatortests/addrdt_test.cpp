// AddRDT: a new RDT row through the combo, and the platform's cast error
// when the class registered as the RDT does not answer IRDT.
#include <gtest/gtest.h>

#include "hl7/core/hl7combobase.h"
#include "hl7/core/translatortests/fixtures.h"
#include "platform/classes.h"
#include "platform/sysutils.h"

namespace {

TEST(AddSegmentDefaults, RDTRowThroughItsInterface) {
  THL7ComboBase combo(nullptr);
  Ref<IRDT> row = combo.AddRDT();
  ASSERT_TRUE(row);
  row->SetColumn(0, "a");
  row->SetColumn(2, "c");
  EXPECT_EQ(row->GetColumnCount(), 3);
  EXPECT_EQ(combo.GetMessageText(), "RDT|a||c\r");
}

class TNotARow : public THL7MessageSegment {};

TEST(AddSegmentDefaults, RDTOfAnotherKindRaisesTheCastError) {
  const TClassInfo real = FindClass("THL7RDT");
  UnRegisterClass("THL7RDT");
  RegisterClass<TNotARow>("THL7RDT");
  {
    THL7ComboBase combo(nullptr);
    EXPECT_THROW(combo.AddRDT(), EIntfCastError);
  }
  UnRegisterClass("THL7RDT");
  RegisterClass(real);
  THL7ComboBase combo(nullptr);
  EXPECT_TRUE(combo.AddRDT());
}

}  // namespace
