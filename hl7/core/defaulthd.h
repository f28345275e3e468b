#pragma once
// The stand-alone hierarchic designator: an HD held in memory, bound to no
// message, that the other stand-alone values hold as their HDs and the raw
// message keeps as its default HD.
//
//   Ref<IHL7HD> lab(new TDefaultHD("LAB", "1.2.36.1", "ISO"));
#include <string>
#include <utility>

#include "framework/core/ebobject.h"
#include "hl7/core/gen/coded.h"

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
