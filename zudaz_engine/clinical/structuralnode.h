#pragma once
// A structural node of the observation tree: a placeholder without segment
// or value that only carries components, so that the observations of an
// archetype keep their exact dotted positions when a position on the way
// has no observation of its own. ZUDAZ sees it as an "Observation" whose
// code is "STRUCTURAL" in "L" and whose value and value type are the empty
// String.
//
//   Ref<IOCLObservation> node = TOCLObservationStrucuralNode::Create();
//   node->AsString();   // "<structural>"
#include <cstdint>
#include <string>

#include "zudaz_engine/clinical/observation.h"

namespace Zudaz {

// The class name is spelt so.
class TOCLObservationStrucuralNode : public TOCLObservationBase {
 public:
  // Keeps the moment of its construction as its date/time.
  TOCLObservationStrucuralNode();
  static Ref<IOCLObservation> Create() {
    return Ref<IOCLObservation>(static_cast<IOCLObservation*>(new TOCLObservationStrucuralNode));
  }

  std::string AsString() override { return "<structural>"; }
  Ref<IOCLAny> CallMethod(const std::string& name, const Ref<IZudazList>& arguments) override;

  Ref<IOCLAny> GetCode() override { return code_; }
  Ref<IOBR> GetOBR() override { return {}; }
  Ref<IOBX> GetOBX() override { return {}; }
  int32_t GetSegmentIndex() override { return -1; }
  Ref<IOCLAbsoluteTime> ValueAsAbsoluteTime() override;
  Ref<IOCLCodedValue> ValueAsCodedValue() override;
  Ref<IOCLPhysicalQuantity> ValueAsPQ() override;
  Ref<IOCLReal> ValueAsReal() override;
  Ref<IOCLSnomedUtterance> ValueAsSD() override;
  Ref<IOCLString> ValueAsString() override;
  Ref<IOCLString> GetDisplayString(const Ref<IOCLBoolean>& shortForm) override;
  Ref<IOCLAny> GetMarker() override;
  Ref<IOCLAny> GetReferenceRange() override;
  Ref<IOCLAny> GetValue() override;
  Ref<IOCLString> GetValueType() override;
  void SetCode(const Ref<IOCLCodedValue>&) override {}
  void SetValueType(const Ref<IOCLString>&) override {}

 private:
  Ref<IOCLAny> code_;
};

inline const TZudazValueClass kOCLObservationStrucuralNodeClass{"TOCLObservationStrucuralNode",
                                                                &TOCLAny::New<TOCLObservationStrucuralNode>};

}  // namespace Zudaz
