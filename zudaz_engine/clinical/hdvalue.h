#pragma once
// The ZUDAZ type "HD": an HL7 hierarchic designator as a ZUDAZ value. Its
// three parts are published String properties; the same object is an
// IHL7HD wherever HL7 code expects one.
//
//   Ref<THDValue> lab(new THDValue("LAB", "1.2.36.1", "ISO"));
//   Ref<IHL7HD> hd = lab;                     // hd->GetUniversalID() == "1.2.36.1"
#include <span>
#include <string>
#include <utility>

#include "hl7/message/hl7hd.h"
#include "zudaz_engine/datatypes/oclany.h"

namespace Zudaz {

struct IOCLHD : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{4DBBD77C-BA69-4B42-ACAD-53BB4A82C765}");
  using Parent = IOCLAny;
};

class THDValue : public ImplementsValue<TOCLAny, IHL7HD, IOCLHD> {
 public:
  THDValue() = default;
  THDValue(std::string nameSpaceID, std::string universalID, std::string universalIDType)
      : nameSpaceID_(std::move(nameSpaceID)),
        universalID_(std::move(universalID)),
        universalIDType_(std::move(universalIDType)) {}

  // "HD" with the three published properties, read and written through the
  // binding table; the run-time type stays "Any".
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);
  static std::span<const TZudazBinding> PublishedProperties();

  std::string GetTypeName() override { return "HD"; }
  // Over the three parts, which Equals compares.
  uint32_t HashCode() override;

  std::string GetNameSpaceID() override { return nameSpaceID_; }
  void SetNameSpaceID(const std::string& value) override { nameSpaceID_ = value; }
  std::string GetUniversalID() override { return universalID_; }
  void SetUniversalID(const std::string& value) override { universalID_ = value; }
  std::string GetUniversalIDType() override { return universalIDType_; }
  void SetUniversalIDType(const std::string& value) override { universalIDType_ = value; }

 private:
  std::string nameSpaceID_;
  std::string universalID_;
  std::string universalIDType_;
};

inline const TZudazValueClass kHDValueClass{"THDValue", &TOCLAny::New<THDValue>};

}  // namespace Zudaz
