#pragma once
// The ZUDAZ type "Allergy": one AL1 segment (patient allergy information)
// converted once, when the observation manager meets it: its code as a
// concept, type and severity as coded values of the HL7 tables 0127 and
// 0128, the first reaction and the identification date.
//
//   Ref<IOCLAllergy> a = TOCLAllergy::CreateFromAL1(al1, 7, 0);
//   a->GetAllergyType()->AsString();   // the AL1-2 code, system "HL70127"
#include <cstdint>

#include "hl7/typed/gen/care.h"
#include "zudaz_engine/clinical/hl7rim.h"
#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/terminology/codedvalue.h"

namespace ZudazTypes {

struct IOCLAllergy : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{0FE3CE7B-1700-469A-80A5-D42E7BBF9B05}");
  using Parent = IOCLAny;
  virtual Ref<IOCLCodedValue> GetAllergySeverity() = 0;
  virtual Ref<IOCLCodedValue> GetAllergyType() = 0;
  virtual Ref<IOCLAny> GetCode() = 0;
  virtual Ref<ZudazDatatypes::IOCLAbsoluteTime> GetEffectiveTime() = 0;
  virtual Ref<IOCLString> GetReaction() = 0;
  // Each replaces what the allergy answers; the segment stays as it is.
  virtual void SetAllergySeverity(const Ref<IOCLCodedValue>& value) = 0;
  virtual void SetAllergyType(const Ref<IOCLCodedValue>& value) = 0;
  virtual void SetCode(const Ref<IOCLAny>& value) = 0;
  virtual void SetEffectiveTime(const Ref<ZudazDatatypes::IOCLAbsoluteTime>& value) = 0;
  virtual void SetReaction(const Ref<IOCLString>& value) = 0;
};

}  // namespace ZudazTypes

namespace Zudaz {

using ZudazTypes::IOCLAllergy;

class TOCLAllergy : public ImplementsValue<THL7RIM, IOCLAllergy> {
 public:
  // mshNumber: the segment number of the MSH of the AL1's message, -1 when
  // none came before it.
  static Ref<IOCLAllergy> CreateFromAL1(const Ref<IAL1>& al1, int32_t segmentNumber, int32_t mshNumber);
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  std::string GetTypeName() override { return "Allergy"; }
  Ref<IZudazType> GetZudazType() override;

  int32_t GetSegmentNumber() const { return segmentNumber_; }
  int32_t GetMSHNumber() const { return mshNumber_; }
  Ref<IAL1> GetAL1() const { return al1_; }

  Ref<ZudazTypes::IOCLCodedValue> GetAllergySeverity() override { return severity_; }
  Ref<ZudazTypes::IOCLCodedValue> GetAllergyType() override { return type_; }
  Ref<IOCLAny> GetCode() override { return code_; }
  Ref<ZudazDatatypes::IOCLAbsoluteTime> GetEffectiveTime() override { return effectiveTime_; }
  Ref<IOCLString> GetReaction() override { return reaction_; }
  void SetAllergySeverity(const Ref<ZudazTypes::IOCLCodedValue>& value) override { severity_ = value; }
  void SetAllergyType(const Ref<ZudazTypes::IOCLCodedValue>& value) override { type_ = value; }
  void SetCode(const Ref<IOCLAny>& value) override { code_ = value; }
  void SetEffectiveTime(const Ref<ZudazDatatypes::IOCLAbsoluteTime>& value) override { effectiveTime_ = value; }
  void SetReaction(const Ref<IOCLString>& value) override { reaction_ = value; }

 private:
  Ref<IAL1> al1_;
  int32_t segmentNumber_ = -1;
  int32_t mshNumber_ = -1;
  Ref<ZudazTypes::IOCLCodedValue> severity_;
  Ref<ZudazTypes::IOCLCodedValue> type_;
  Ref<IOCLAny> code_;
  Ref<IOCLString> reaction_;
  Ref<ZudazDatatypes::IOCLAbsoluteTime> effectiveTime_;
};

inline const TZudazValueClass kOCLAllergyClass{"TOCLAllergy", &TOCLAny::New<TOCLAllergy>};

}  // namespace Zudaz
