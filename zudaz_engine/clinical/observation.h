#pragma once
// The ZUDAZ "Observation": one OBX segment of a result message seen as a
// clinical observation (TOCLObservation), with the tree the message's
// observations form. TOCLObservationBase holds what every node of that tree
// shares (date/time, archetype id, components, the weak parent link); the
// report observation over OBR (obrobservation.h) and the structural node
// (structuralnode.h) derive from it too, and ZUDAZ sees all three as
// "Observation".
//
//   Ref<IOCLObservation> o = TOCLObservation::CreateFromOBX(obx, "20240102", 2, 3);
//   o->GetValue();             // OBX-5 converted by OBX-2, made anew each call
//   report->AddComponent(o);   // the creator links both ways:
//   o->SetParent(report);      // the parent link does not count
#include <cstdint>
#include <string>

#include "zudaz_engine/clinical/hl7rim.h"
#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/datatypes/collections.h"
// The types of the typed accessors, complete for their callers.
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/snomedct.h"

namespace Zudaz {

using ZudazCollection::IOCLObservationSequence;
using ZudazDatatypes::IOCLAbsoluteTime;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLPhysicalQuantity;
using ZudazTypes::IOCLReal;
using ZudazTypes::IOCLSnomedUtterance;

// How a parent that goes takes its components' weak links to it away.
struct IOCLObservationParentLink : IInterface {
  static constexpr TGUID IID = MakeGUID("{3E9E019D-ED01-4D96-8E9E-83D94798BCF3}");
  using Parent = IInterface;
  // Clears the parent link when it is parent.
  virtual void ForgetParent(IOCLObservation* parent) = 0;
};

class TOCLObservationBase : public ImplementsValue<THL7RIM, IOCLObservation, IOCLObservationParentLink> {
 public:
  TOCLObservationBase();
  ~TOCLObservationBase() override;

  std::string GetTypeName() override { return "Observation"; }
  Ref<IZudazType> GetZudazType() override;

  // IOCLObservation: what every node answers alike.
  void AddComponent(const Ref<IOCLObservation>& observation) override;
  Ref<IOCLInteger> GetComponentCount() override;
  Ref<IOCLAbsoluteTime> GetAbsoluteTime() override { return dateTime_; }
  Ref<IOCLObservation> GetComponent(const Ref<IOCLInteger>& index) override;
  Ref<IOCLObservation> FindObservation(const Ref<IOCLString>& path) override;
  Ref<IOCLAny> GetArchetypeId() override { return archetypeId_; }
  Ref<IOCLObservationSequence> GetComponents() override { return components_; }
  Ref<IOCLObservation> GetParent() override { return Ref<IOCLObservation>(parent_); }
  void SetArchetypeId(const Ref<IOCLAny>& value) override { archetypeId_ = value; }
  void SetParent(const Ref<IOCLObservation>& parent) override { parent_ = parent.get(); }
  Ref<IOCLAny> GetMarker() override { return {}; }
  void SetMarker(const Ref<IOCLAny>&) override {}

  // IOCLObservationParentLink
  void ForgetParent(IOCLObservation* parent) override;

 protected:
  void SetDateTime(const Ref<IOCLAbsoluteTime>& dateTime) { dateTime_ = dateTime; }

 private:
  Ref<IOCLAbsoluteTime> dateTime_;
  Ref<IOCLAny> archetypeId_;
  Ref<IOCLObservationSequence> components_;
  IOCLObservation* parent_ = nullptr;  // weak: cleared by the parent when it goes
};

// The observation over one OBX segment.
class TOCLObservation : public ImplementsValue<TOCLObservationBase, ZudazCollection::IOCLKeyedValue> {
 public:
  // The date/time text is that of the report the OBX belongs to.
  static Ref<IOCLObservation> CreateFromOBX(const Ref<IOBX>& obx, const std::string& dateTimeText,
                                            int32_t reportSegmentIndex, int32_t segmentIndex);
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  // The message segment index of the OBR this OBX follows, -1 without one.
  int32_t GetReportSegmentIndex() const { return reportSegmentIndex_; }

  std::string AsString() override;
  // Orders by the date/time texts, byte by byte; anything but an
  // observation raises "rhs is not an observation".
  int CompareTo(const Ref<IOCLAny>& other) override;
  Ref<IOCLAny> CallMethod(const std::string& name, const Ref<IZudazList>& arguments) override;
  // Its code's: Equals compares the codes first.
  ZudazCollection::TElementKeys GetElementKeys() override;

  Ref<IOCLAny> GetCode() override;
  Ref<IOBR> GetOBR() override { return {}; }
  Ref<IOBX> GetOBX() override { return obx_; }
  int32_t GetSegmentIndex() override { return segmentIndex_; }
  Ref<IOCLAbsoluteTime> ValueAsAbsoluteTime() override;
  Ref<IOCLCodedValue> ValueAsCodedValue() override;
  Ref<IOCLPhysicalQuantity> ValueAsPQ() override;
  Ref<IOCLReal> ValueAsReal() override;
  Ref<IOCLSnomedUtterance> ValueAsSD() override;
  Ref<IOCLString> ValueAsString() override;
  Ref<IOCLString> GetDisplayString(const Ref<IOCLBoolean>& shortForm) override;
  Ref<IOCLAny> GetReferenceRange() override;
  Ref<IOCLAny> GetValue() override;
  Ref<IOCLString> GetValueType() override;
  // Both write the segment; without one they raise "OBX is nil".
  void SetCode(const Ref<IOCLCodedValue>& value) override;
  void SetValueType(const Ref<IOCLString>& value) override;

 private:
  std::string DisplayText(bool shortForm);
  Ref<IOCLAny> StructuredNumericValue();

  Ref<IOBX> obx_;
  Ref<IOCLAny> code_;
  int32_t reportSegmentIndex_ = -1;
  int32_t segmentIndex_ = -1;
};

inline const TZudazValueClass kOCLObservationClass{"TOCLObservation", &TOCLAny::New<TOCLObservation>};

}  // namespace Zudaz
