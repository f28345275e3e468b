#pragma once
// TOBXValueDisplay: one OBX's observation value (OBX-5) as display text by
// its value type (OBX-2), the HTML marker of its sub-ID, its abnormal flags
// and its numeric value. ParseReferenceRange turns an OBX-7 reference range
// into numeric limits.
//
//   TOBXValueDisplay display(obx.get());
//   std::string text = display.GetDisplayText();
//   double low = 0, high = 0;
//   if (ParseReferenceRange("3.5-5.0", low, high, 0)) ...   // 3.5 and 5.0
#include <string>

#include "hl7/typed/hl7types_gen.h"
#include "platform/classes.h"

class TOBXValueDisplay : public TObject {
 public:
  explicit TOBXValueDisplay(IOBX* obx) { SetOBX(obx); }
  // Attaches another OBX (the wrap flag set again) and answers the object.
  TOBXValueDisplay& SetOBX(IOBX* obx);

  // The sub-ID marker by the first digit of OBX-4; empty without one.
  virtual std::string GetSubIDMarker();
  std::string GetDisplayText();
  // Every OBX-8 repetition, comma-separated.
  std::string GetAbnormalFlagsText();
  // OBX-8's first repetition, trimmed, is neither empty, "N" nor "S".
  bool IsAbnormal();
  // The display text as a number, 0 when it is not one.
  double GetNumericValue();

 private:
  // OBX-5 as plain text: its simple-text form, the raw text when that read
  // fails, else the "Unsupported Datatype" text.
  std::string SimpleText();

  Ref<IOBX> obx_;
  int32_t wrap_ = 1;
};

// Limits of a reference range: "%" (0 to 100), "a-b", ">a" (offset added,
// no upper limit: 2147483647), "<b" (offset taken off); other texts leave
// low and high as given. True when the limits differ by more than 1e-12.
bool ParseReferenceRange(const std::string& rangeText, double& low, double& high, double offset);
