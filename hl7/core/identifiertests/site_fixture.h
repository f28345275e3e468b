#pragma once
// The site these tests run at: the transport's registrar over settings that
// name a home authority and one further local authority.
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/core/defaultvalues.h"
#include "transport/siteseams.h"

namespace testing_site {

inline const char kHome[] = "NORTH^1.2.36.1^ISO";
inline const char kLocal[] = "EAST^1.2.36.2^ISO";

inline std::string Parts(IHL7HD* hd) {
  return hd->GetNameSpaceID() + "^" + hd->GetUniversalID() + "^" + hd->GetUniversalIDType();
}

class TFixedSiteSettings : public Implements<TebInterfacedObject, IHL7SiteSettings> {
 public:
  void ConfigureAuthorities(IHL7HD*, IHL7HD* home) override {
    home->SetNameSpaceID("NORTH");
    home->SetUniversalID("1.2.36.1");
    home->SetUniversalIDType("ISO");
  }
  int32_t GetLocalAuthorityCount() override { return 1; }
  Ref<IHL7HD> GetLocalAuthority(int32_t) override { return Ref<IHL7HD>(new TDefaultHD("EAST", "1.2.36.2", "ISO")); }
  bool IsLOINCComment(const std::string&) override { return false; }
  std::string GetFilePrefix() override { return ""; }
};

}  // namespace testing_site
