// The default sender address, made from the site registrar that the HL7
// core installs in the framework.
#include <gtest/gtest.h>

#include "framework/app/framework.h"
#include "framework/app/servicetests/servicefakes.h"
#include "framework/core/checksums.h"

namespace {

TEST(DefaultEmailAddress, JoinsTheReducedSiteAndApplicationIds) {
  struct Row {
    const char* site;
    const char* application;
    std::string address;
  };
  const std::string domain = kDefaultEmailDomain;
  for (const Row& row : {Row{"North Clinic", "ZUDAZ IDE", "NorthClinic@ZUDAZIDE." + domain},
                         Row{"St. Mary's_1", "ide-2", "St.Marys_1@ide-2." + domain},
                         Row{"", "ZUDAZ IDE", "unknown@" + domain},       // no site part
                         Row{"North", "", "unknown@" + domain},           // "North@." is no address
                         Row{"#*!", "ZUDAZ", "unknown@" + domain}}) {     // nothing left of the site
    SetHL7RegistrarProvider(
        [&] { return Ref<IFrameworkHL7Registrar>(new fakes::TSiteRegistrar(row.site, row.application)); });
    EXPECT_EQ(DefaultEmailAddress(), row.address) << row.site << " / " << row.application;
  }
  SetHL7RegistrarProvider(nullptr);
  EXPECT_EQ(DefaultEmailAddress(), UnknownSenderAddress());  // no HL7 core
  EXPECT_EQ(UnknownSenderAddress(), "unknown@" + domain);
}

}  // namespace
