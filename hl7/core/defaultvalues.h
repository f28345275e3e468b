#pragma once
// Stand-alone values: HL7 data-type values held in memory, to be filled,
// read and passed wherever the interface is expected (the raw message's
// default HD among them).
#include <string>
#include <utility>

#include "framework/core/ebobject.h"
#include "hl7/core/hl7types_gen.h"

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
