#pragma once
// The hierarchic designator (HD): its interface and the stand-alone value
// that holds one in memory. Declared here by hand, not generated, because
// the raw message keeps a TDefaultHD as its default HD and stands on the
// framework core alone; the HL7 tables name IHL7HD as an outside interface
// (hl7/tables/coded.tsv), whose rows give the same operations in the same
// slots.
//
//   Ref<IHL7HD> lab(new TDefaultHD("LAB", "1.2.36.1", "ISO"));
#include <array>
#include <string>
#include <utility>

#include "framework/core/ebobject.h"
#include "platform/interface.h"

struct IHL7HD : IInterface {
  static constexpr TGUID IID = MakeGUID("{84828B00-220E-11D2-9803-006097A41EF8}");
  using Parent = IInterface;
  static constexpr std::array<const char*, 6> kOperations{"GetNameSpaceID",   "SetNameSpaceID",
                                                          "GetUniversalID",   "SetUniversalID",
                                                          "GetUniversalIDType", "SetUniversalIDType"};
  virtual std::string GetNameSpaceID() = 0;
  virtual void SetNameSpaceID(const std::string& value) = 0;
  virtual std::string GetUniversalID() = 0;
  virtual void SetUniversalID(const std::string& value) = 0;
  virtual std::string GetUniversalIDType() = 0;
  virtual void SetUniversalIDType(const std::string& value) = 0;
};

// A hierarchic designator of three stored texts, all empty at creation.
class TDefaultHD : public Implements<TebInterfacedObject, IHL7HD> {
 public:
  TDefaultHD() = default;
  TDefaultHD(std::string nameSpaceID, std::string universalID, std::string universalIDType)
      : nameSpaceID_(std::move(nameSpaceID)),
        universalID_(std::move(universalID)),
        universalIDType_(std::move(universalIDType)) {}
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
