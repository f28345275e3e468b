// TUseXCNFromSTF against the staff cache of the process, which asks
// python3-hl7's MLLP server running the request tests' master-file script
// on 127.0.0.1 for the providers it does not hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/identifiers.h"
#include "hl7/processing/modifiers/modifier.h"
#include "hl7/processing/requests/tests/mfq_peer.h"
#include "hl7/processing/stfcache.h"
#include "hl7/typed/gen/care.h"
#include "hl7/typed/gen/order-query.h"
#include "hl7/typed/gen/visit.h"
#include "transport/serverdefs.h"

namespace {

// Builds a test number by trying each location and check character after a six-digit stem, so 31
// gives the first valid number that starts with "000031". An empty string means that no pair
// passed the check.
std::string ProviderNumber(int n) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%06d", n);
  for (char location : std::string("0123456789ABCDEFGHJKLMNPQRTUVWXY"))
    for (char check : std::string("ABCDEFGHJKLMNPQRTUVWXY")) {
      const std::string number = std::string(digits) + location + check;
      if (IsValidProviderNumber(number)) return number;
    }
  return {};
}

// Gives the peer one provider and leaves a second unknown, then runs the modifier over PV1, ORC
// and PRD, so that replaced and untouched names can be compared in the same message.
TEST(UseXCNFromSTF, ProviderNamesComeFromTheStaffCache) {
  TMFQPeer peer;
  ASSERT_GT(peer.Port(), 0) << "python3-hl7's MLLP server did not start (scripts/install-deps installs python3-hl7)";
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  const std::string section = std::string(kServerSectionPrefix) + "PEER";
  storage->WriteString(section, "HOST", "127.0.0.1");
  storage->WriteInteger(section, "PORT", peer.Port());
  // Must match the "PEER" suffix of the section written above, since the default server is looked
  // up by that name.
  storage->WriteString(kServersSection, "DEFAULT", "PEER");
  // Released once the settings are in place, so that nothing held from before this test answers
  // the lookups.
  ReleaseSTFCache();

  const std::string known = ProviderNumber(31), unknown = ProviderNumber(32);
  // SMITH^ANN differs from every name in the message, so finding it there proves a replacement.
  peer.Write("staff", known + "|STF|K1|" + known + "^^^AUSHICPR|SMITH^ANN^^^DR\n");
  THL7ComboBase combo(nullptr);
  combo.SetMessageText("MSH|^~\\&|APP|FAC|||||ORU^R01|1|P|2.4\r"
                       "PV1|1|O|||||" + known + "^OLD^NAME~" + unknown + "^KEPT^AS IS|^NOID^PERSON\r"
                       "ORC|RE|||||||||||" + known + "^ORDER\r"
                       "PRD|RP|OLD^PRD|||||" + known + "\r");
  GetMessageModifierFactory()->CreateForTranslatorFromList(combo.GetHL7Decoder(), "TUseXCNFromSTF")->HL7Response(false);

  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  // Segment 0 is the MSH, which puts PV1, ORC and PRD at 1, 2 and 3.
  Ref<IPV1> pv1 = Supports<IPV1>(t.GetSegment(1));
  ASSERT_TRUE(pv1);
  EXPECT_EQ(pv1->GetAttending_Doctor(0)->GetFamilyName(), "SMITH");
  EXPECT_EQ(pv1->GetAttending_Doctor(0)->GetGivenName(), "ANN");
  EXPECT_EQ(pv1->GetAttending_Doctor(0)->GetIDNumber(), known);
  // No record, no ID number: left as they were.
  EXPECT_EQ(pv1->GetAttending_Doctor(1)->GetFamilyName(), "KEPT");
  EXPECT_EQ(pv1->GetReferring_Doctor(0)->GetFamilyName(), "NOID");
  EXPECT_EQ(Supports<IORC>(t.GetSegment(2))->GetOrdering_Provider()->GetFamilyName(), "SMITH");
  Ref<IPRD> prd = Supports<IPRD>(t.GetSegment(3));
  ASSERT_TRUE(prd);
  EXPECT_EQ(prd->GetProvider_Name(0)->GetFamilyName(), "SMITH");
  EXPECT_EQ(prd->GetProvider_Name(0)->GetGivenName(), "ANN");
  // Keeps the provider fetched here from reaching later tests after the peer has gone.
  ReleaseSTFCache();
}

}  // namespace
