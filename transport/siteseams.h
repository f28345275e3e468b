#pragma once
// What the site registrar asks of the framework configuration and of the
// connection manager. Each is found through the service registrar under its
// interface name; a registrar made without one uses the defaults each
// operation names.
#include <cstdint>
#include <string>

#include "hl7/typed/gen/coded.h"
#include "platform/interface.h"

// The site's configured identity: "IHL7SiteSettings".
struct IHL7SiteSettings : IInterface {
  static constexpr TGUID IID = MakeGUID("{739B6027-F611-47A4-B95C-B511D615087A}");
  using Parent = IInterface;
  // Given the two authority objects the registrar made, once, at its
  // construction; may replace the home authority's parts with the
  // configured ones and keep both objects.
  virtual void ConfigureAuthorities(IHL7HD* quendrix, IHL7HD* home) = 0;
  // The configured local assigning authorities (none without the settings).
  virtual int32_t GetLocalAuthorityCount() = 0;
  virtual Ref<IHL7HD> GetLocalAuthority(int32_t index) = 0;
  // True when the code is configured as a LOINC comment code (false without).
  virtual bool IsLOINCComment(const std::string& code) = 0;
  // The prefix of this site's file and message ids ("" without).
  virtual std::string GetFilePrefix() = 0;
};

// The connection manager's state: "IHL7ConnectionState".
struct IHL7ConnectionState : IInterface {
  static constexpr TGUID IID = MakeGUID("{799FE375-0C2E-4339-A2CB-0CB7FA0BE09E}");
  using Parent = IInterface;
  // The messaging server can be reached (false without a connection manager).
  virtual bool ServerAvailable() = 0;
  // The connection last opened or tested uses no encryption (true without
  // one: nothing is connected).
  virtual bool LastConnectionUnencrypted() = 0;
};
