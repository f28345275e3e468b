// The registrar's site settings over the identity and server areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/tests/config_testing.h"
#include "hl7/core/defaultvalues.h"
#include "transport/configsettings.h"

namespace {

using configtest::ConfigTest;
using configtest::Global;

// Checks that a TConfigSiteSettings follows the framework configuration as it changes: each test
// creates the settings object first, changes the configuration afterwards, and expects that same
// object to give the new values.
class SiteSettings : public ConfigTest {};

// Gathers all three components, so one comparison covers the whole HD.
std::vector<std::string> Parts(IHL7HD& hd) { return {hd.GetNameSpaceID(), hd.GetUniversalID(), hd.GetUniversalIDType()}; }

TEST_F(SiteSettings, TheHomeAuthorityTakesTheConfiguredFacility) {
  Ref<TConfigSiteSettings> settings(new TConfigSiteSettings);
  Ref<IHL7HD> home(new TDefaultHD("Unassigned", "04A1", "GUID"));
  settings->ConfigureAuthorities(nullptr, home.get());
  EXPECT_EQ(Parts(*home), (std::vector<std::string>{"Unassigned", "04A1", "GUID"})) << "nothing configured";
  Ref<IHL7HD> site(new TDefaultHD("CLINIC", "1.2.36.1", "ISO"));
  GetFrameworkConfig()->GetHL7Identity()->SetAssigningFacility(site.get());
  // The caller's object is changed in place, and all three parts are replaced together: GUID
  // becomes ISO along with the new ID.
  settings->ConfigureAuthorities(nullptr, home.get());
  EXPECT_EQ(Parts(*home), (std::vector<std::string>{"CLINIC", "1.2.36.1", "ISO"}));
}

TEST_F(SiteSettings, LocalAuthoritiesAreTheOtherFacilitiesAsCopies) {
  Ref<TConfigSiteSettings> settings(new TConfigSiteSettings);
  EXPECT_EQ(settings->GetLocalAuthorityCount(), 0);
  // "~" separates facilities and "^" their components, so this value gives two, at indexes 0 and
  // 1.
  Global()->WriteString("MASTER IDENTIFIERS", "OTHER ASSIGNING FACILITIES", "A^1^ISO~B^2^ISO");
  ASSERT_EQ(settings->GetLocalAuthorityCount(), 2);
  Ref<IHL7HD> first = settings->GetLocalAuthority(0);
  // Fetched before the first is checked: a shared object would make first read B, 2, ISO.
  Ref<IHL7HD> second = settings->GetLocalAuthority(1);
  EXPECT_EQ(Parts(*first), (std::vector<std::string>{"A", "1", "ISO"})) << "not moved by the next fetch";
  EXPECT_EQ(Parts(*second), (std::vector<std::string>{"B", "2", "ISO"}));
  // With a count of 2, index 2 is the first one past the end.
  EXPECT_ANY_THROW(settings->GetLocalAuthority(2));
  EXPECT_ANY_THROW(settings->GetLocalAuthority(-1));
  EXPECT_FALSE(settings->IsLOINCComment("8251-1"));
  EXPECT_EQ(settings->GetFilePrefix(), "");
  GetFrameworkConfig()->GetServerParameters()->SetFilePrefix("S1");
  EXPECT_EQ(settings->GetFilePrefix(), "S1");
}

}  // namespace
