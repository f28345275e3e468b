#pragma once
// The ZUDAZ type "Medication": one pharmacy order (an RXO with the ORC just
// before it and the RXR just after it) converted once, when the observation
// manager meets it: codes as concepts, the ORC-7 timing as a GTS with its
// period, and the RXO doses as quantities in RXO-4's unit.
//
//   Ref<IOCLMedication> m = TOCLMedication::CreateFromOrder(orc, 5, rxr, rxo);
//   m->GetDoseQuantityLow()->AsString();   // RXO-2 in RXO-4's unit
#include <cstdint>

#include "hl7/typed/gen/order-query.h"
#include "zudaz_engine/clinical/hl7rim.h"
#include "zudaz_engine/datatypes/gts.h"
#include "zudaz_engine/terminology/physicalquantity.h"

namespace ZudazTypes {

struct IOCLMedication : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{A4B5F21A-61EF-4D8A-975E-869297E8E227}");
  using Parent = IOCLAny;
  virtual Ref<IOCLAny> GetCode() = 0;
  virtual Ref<IOCLPhysicalQuantity> GetDoseQuantityHigh() = 0;
  virtual Ref<IOCLPhysicalQuantity> GetDoseQuantityLow() = 0;
  virtual Ref<IOCLAny> GetDoseForm() = 0;
  virtual Ref<ZudazDatatypes::IOCLGTS> GetEffectiveTime() = 0;
  virtual Ref<IOCLPhysicalQuantity> GetMaxDoseQuantity() = 0;
  virtual Ref<IOCLAny> GetRoute() = 0;
  // Each replaces what the medication answers; the segment stays as it is.
  virtual void SetDoseQuantityHigh(const Ref<IOCLPhysicalQuantity>& value) = 0;
  virtual void SetDoseQuantityLow(const Ref<IOCLPhysicalQuantity>& value) = 0;
};

}  // namespace ZudazTypes

namespace Zudaz {

using ZudazTypes::IOCLMedication;

class TOCLMedication : public ImplementsValue<THL7RIM, IOCLMedication> {
 public:
  // rxr may be empty: the route is then a coded value without a code.
  static Ref<IOCLMedication> CreateFromOrder(const Ref<IORC>& orc, int32_t segmentNumber, const Ref<IRXR>& rxr,
                                             const Ref<IRXO>& rxo);
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  std::string GetTypeName() override { return "Medication"; }
  Ref<IZudazType> GetZudazType() override;

  int32_t GetSegmentNumber() const { return segmentNumber_; }
  Ref<IRXO> GetRXO() const { return rxo_; }

  Ref<IOCLAny> GetCode() override { return code_; }
  Ref<ZudazTypes::IOCLPhysicalQuantity> GetDoseQuantityHigh() override { return doseHigh_; }
  Ref<ZudazTypes::IOCLPhysicalQuantity> GetDoseQuantityLow() override { return doseLow_; }
  Ref<IOCLAny> GetDoseForm() override { return doseForm_; }
  Ref<ZudazDatatypes::IOCLGTS> GetEffectiveTime() override { return effectiveTime_; }
  Ref<ZudazTypes::IOCLPhysicalQuantity> GetMaxDoseQuantity() override { return maxDose_; }
  Ref<IOCLAny> GetRoute() override { return route_; }
  void SetDoseQuantityHigh(const Ref<ZudazTypes::IOCLPhysicalQuantity>& value) override { doseHigh_ = value; }
  void SetDoseQuantityLow(const Ref<ZudazTypes::IOCLPhysicalQuantity>& value) override { doseLow_ = value; }

 private:
  Ref<IOCLAny> doseForm_;
  Ref<IOCLAny> code_;
  Ref<IOCLAny> route_;
  Ref<ZudazDatatypes::IOCLGTS> effectiveTime_;
  Ref<ZudazTypes::IOCLPhysicalQuantity> maxDose_;
  Ref<ZudazTypes::IOCLPhysicalQuantity> doseLow_;
  Ref<ZudazTypes::IOCLPhysicalQuantity> doseHigh_;
  Ref<IRXO> rxo_;
  int32_t segmentNumber_ = -1;
};

inline const TZudazValueClass kOCLMedicationClass{"TOCLMedication", &TOCLAny::New<TOCLMedication>};

}  // namespace Zudaz
