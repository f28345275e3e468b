#pragma once
// The framework's narrow view of a hierarchic designator (an assigning
// authority or application: namespace id, universal id and universal id
// type), as the site registrar hands it to the framework. The HL7 core's
// own IHL7HD is declared with the other HL7 data types; its values answer
// this seam too where the framework needs them.
#include <string>

#include "platform/interface.h"

struct IebSiteHD : IInterface {
  static constexpr TGUID IID = MakeGUID("{2262BD21-6A2E-44D4-BB3F-EEF55966782D}");
  using Parent = IInterface;
  virtual std::string GetNameSpaceID() = 0;
  virtual void SetNameSpaceID(const std::string& value) = 0;
  virtual std::string GetUniversalID() = 0;
  virtual void SetUniversalID(const std::string& value) = 0;
  virtual std::string GetUniversalIDType() = 0;
  virtual void SetUniversalIDType(const std::string& value) = 0;
};
