#pragma once
// The site settings the registrar asks for ("IHL7SiteSettings"), read from
// the default framework's configuration: the home authority from the site's
// assigning facility, the local authorities from the other assigning
// facilities, the file prefix from the server parameters. Programs that run
// the configuration register it with RegisterTransportConfigSettings(),
// after RegisterConfig() and RegisterTransport().
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "transport/siteseams.h"

class TConfigSiteSettings : public Implements<TebInterfacedObject, IHL7SiteSettings> {
 public:
  // The home authority's parts become the configured facility's, when one is stored.
  void ConfigureAuthorities(IHL7HD* quendrix, IHL7HD* home) override;
  int32_t GetLocalAuthorityCount() override;
  // A copy, free of the stored list; EHL7FailedMethod outside 0 .. count - 1.
  Ref<IHL7HD> GetLocalAuthority(int32_t index) override;
  // No area holds LOINC comment codes yet: none is one.
  bool IsLOINCComment(const std::string& code) override;
  std::string GetFilePrefix() override;
};

void RegisterTransportConfigSettings();
