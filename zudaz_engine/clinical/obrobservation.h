#pragma once
// A report observation: one OBR segment (the head of a report or panel) as
// a ZUDAZ "Observation" under which the observations of the OBX segments
// that follow it hang. Its code is the data-group concept "DATAGROUP" in
// "L", its value the ordered service (OBR-4) as a concept, its date/time the
// OBR's observation date in the site's zone. The setters of code, value type
// and marker change nothing.
//
//   Ref<IOCLObservation> report = TOCLOBRObservation::CreateFromOBR(obr, 2);
//   report->GetValueType()->AsString();   // "CE"
#include <cstdint>
#include <string>

#include "zudaz_engine/clinical/observation.h"

namespace Zudaz {

class TOCLOBRObservation : public TOCLObservationBase {
 public:
  static Ref<IOCLObservation> CreateFromOBR(const Ref<IOBR>& obr, int32_t segmentIndex);

  std::string AsString() override;

  Ref<IOCLAny> GetCode() override { return code_; }
  Ref<IOBR> GetOBR() override { return obr_; }
  Ref<IOBX> GetOBX() override { return {}; }
  int32_t GetSegmentIndex() override { return segmentIndex_; }
  Ref<IOCLAbsoluteTime> ValueAsAbsoluteTime() override;
  Ref<IOCLCodedValue> ValueAsCodedValue() override;
  Ref<IOCLPhysicalQuantity> ValueAsPQ() override;
  Ref<IOCLReal> ValueAsReal() override;
  Ref<IOCLSnomedUtterance> ValueAsSD() override;
  Ref<IOCLString> ValueAsString() override;
  Ref<IOCLString> GetDisplayString(const Ref<IOCLBoolean>& shortForm) override;
  Ref<IOCLAny> GetReferenceRange() override;
  Ref<IOCLAny> GetValue() override { return value_; }
  Ref<IOCLString> GetValueType() override;
  void SetCode(const Ref<IOCLCodedValue>&) override {}
  void SetValueType(const Ref<IOCLString>&) override {}

 private:
  std::string DisplayText(bool shortForm);

  Ref<IOBR> obr_;
  Ref<IOCLAny> code_;
  Ref<IOCLAny> value_;
  int32_t segmentIndex_ = -1;
};

inline const TZudazValueClass kOCLOBRObservationClass{"TOCLOBRObservation", &TOCLAny::New<TOCLOBRObservation>};

}  // namespace Zudaz
