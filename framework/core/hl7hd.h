#pragma once
// The hierarchic designator (HD) interface: an assigning authority or
// application as namespace id, universal id and universal id type. The raw
// message hands one out as its stand-alone value; the typed HD classes and
// the stand-alone values implement it.
#include <string>

#include "platform/interface.h"

struct IHL7HD : IInterface {
  static constexpr TGUID IID = MakeGUID("{84828B00-220E-11D2-9803-006097A41EF8}");
  using Parent = IInterface;
  virtual std::string GetNameSpaceID() = 0;
  virtual void SetNameSpaceID(const std::string& value) = 0;
  virtual std::string GetUniversalID() = 0;
  virtual void SetUniversalID(const std::string& value) = 0;
  virtual std::string GetUniversalIDType() = 0;
  virtual void SetUniversalIDType(const std::string& value) = 0;
};
