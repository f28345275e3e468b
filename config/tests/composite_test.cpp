// Composite values kept as HL7 text: absent keys give empty values, codecs
// are stored as their own text, and any other list is copied in first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/tests/config_testing.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/segments/textcodecs.h"

namespace {

using configtest::ConfigTest;
using configtest::Global;

// An HD list that is not a codec: HDs held in memory.
class TPlainHDList : public Implements<TebInterfacedObject, IHL7HDList> {
 public:
  std::vector<Ref<IHL7HD>> items;
  int32_t GetCount() override { return static_cast<int32_t>(items.size()); }
  // Both a negative index, which becomes a huge size_t, and one past the end make at() throw
  // std::out_of_range; asking for an item never adds one here.
  Ref<IHL7HD> GetItem(int32_t index) override { return items.at(static_cast<size_t>(index)); }
  // Copies the three parts into a new HD, so the caller keeps its own object and may change or
  // release it afterwards. The result is the new entry's index, 0 for the first one.
  int32_t Add(IHL7HD* value) override {
    items.push_back(Ref<IHL7HD>(new TDefaultHD(value->GetNameSpaceID(), value->GetUniversalID(),
                                               value->GetUniversalIDType())));
    return GetCount() - 1;
  }
  void Delete(int32_t index) override { items.erase(items.begin() + index); }
  void Swap(int32_t a, int32_t b) override { std::swap(items.at(static_cast<size_t>(a)), items.at(static_cast<size_t>(b))); }
  void RemoveUnassigned() override {}
};

// The test framework builds a new fixture for each test, so config_ is fetched anew each time,
// after ConfigTest's constructor and before any SetUp.
class Composite : public ConfigTest {
 protected:
  Ref<IFrameworkConfig> config_ = GetFrameworkConfig();
};

TEST_F(Composite, AbsentKeysGiveEmptyValues) {
  EXPECT_EQ(config_->GetServerParameters()->GetADTSubscribers()->GetCount(), 0);
  EXPECT_EQ(config_->GetServerParameters()->GetCompletedOrderSubscribers()->GetCount(), 0);
  Ref<ISpecificServerConfig> specific = config_->GetSpecificServerConfig();
  EXPECT_EQ(specific->GetCancerRegHD()->GetCount(), 0);
  EXPECT_EQ(specific->GetCancerRegHD()->GetText(), "");
  EXPECT_EQ(specific->GetCancerRegXCN()->GetCount(), 0);
  EXPECT_EQ(config_->GetHL7Identity()->GetOtherAssigningFacilities()->GetText(), "");
  // An absent single person answers null, where the absent lists above answer an object with no
  // entries.
  EXPECT_EQ(config_->GetGeneralConfig()->GetLastLoggedOnUserXCN(), nullptr);
  // Checked last, because it shows that none of the reads above stored a default.
  EXPECT_EQ(configtest::GlobalKeys(), std::vector<std::string>{});
}

TEST_F(Composite, ListsAreStoredAsTheirHL7Text) {
  Ref<IServerParameters> server = config_->GetServerParameters();
  // "~" parts the entries and "^" the parts of one, so this text holds two HDs, the second with a
  // name space only.
  Global()->WriteString("SERVER", "ADTSUBSCRIBERS", "LAB^1.2^ISO~WARD");
  Ref<IHL7HDList> subscribers = server->GetADTSubscribers();
  ASSERT_EQ(subscribers->GetCount(), 2);
  EXPECT_EQ(subscribers->GetItem(1)->GetNameSpaceID(), "WARD");
  Ref<IHL7HD> extra(new TDefaultHD("GP", "", ""));
  subscribers->Add(extra.get());
  server->SetADTSubscribers(subscribers.get());
  // The added HD has two empty parts, and they leave no trailing "^" behind "GP".
  EXPECT_EQ(Global()->ReadString("SERVER", "ADTSUBSCRIBERS", ""), "LAB^1.2^ISO~WARD~GP");

  // A list that is not a codec is copied into one, entries and all.
  Ref<TPlainHDList> plain(new TPlainHDList);
  plain->Add(extra.get());
  // The temporary Ref lives until the end of the statement, long enough for Add to copy from the
  // raw pointer.
  plain->Add(Ref<IHL7HD>(new TDefaultHD("X", "9", "L")).get());
  config_->GetSpecificServerConfig()->SetCancerRegHD(plain.get());
  EXPECT_EQ(Global()->ReadString("SERVER", "CANCER_REG_HD", ""), "GP~X^9^L");
  server->SetCompletedOrderSubscribers(plain.get());
  EXPECT_EQ(server->GetCompletedOrderSubscribers()->GetCount(), 2);
  config_->GetSpecificServerConfig()->SetCancerRegHD(nullptr);
  // The default "absent" tells the two cases apart: null stored an empty text and did not remove
  // the key.
  EXPECT_EQ(Global()->ReadString("SERVER", "CANCER_REG_HD", "absent"), "");
}

TEST_F(Composite, PersonsAndTheirListsRoundTrip) {
  Ref<ISpecificServerConfig> specific = config_->GetSpecificServerConfig();
  Global()->WriteString("SERVER", "CANCER_REG_XCN", "4410^Okafor^Ada~4411^Brandt");
  Ref<IHL7XCNList> people = specific->GetCancerRegXCN();
  ASSERT_EQ(people->GetCount(), 2);
  // Removing 4410 moves 4411 to index 0, the entry that the last-logged-on user is set from below.
  people->Delete(0);
  specific->SetCancerRegXCN(people.get());
  EXPECT_EQ(Global()->ReadString("SERVER", "CANCER_REG_XCN", ""), "4411^Brandt");

  Ref<IGeneralConfig> general = config_->GetGeneralConfig();
  general->SetLastLoggedOnUserXCN(people->GetItem(0).get());
  EXPECT_EQ(general->GetLastLoggedOnUserXCN()->GetFamilyName(), "Brandt");
  general->SetLastLoggedOnUserXCN(nullptr);
  EXPECT_EQ(Global()->ReadString("GENERAL", "LAST_LOGGED_ON_USER_XCN", "absent"), "");
  // The key now exists with empty text, yet it reads back as null, just as an absent key does.
  EXPECT_EQ(general->GetLastLoggedOnUserXCN(), nullptr);
}

TEST_F(Composite, ThePIDEntityIdentifierFallsBackToTheSiteFacility) {
  Ref<IGeneralConfig> general = config_->GetGeneralConfig();
  auto parts = [](IHL7HD& hd) {
    return std::vector<std::string>{hd.GetNameSpaceID(), hd.GetUniversalID(), hd.GetUniversalIDType()};
  };
  // With neither the identifier nor the site's facility stored, the answer is still an object, its
  // parts empty, so it can be dereferenced.
  EXPECT_EQ(parts(*general->GetPIDEntityIdentifierHD()), (std::vector<std::string>{"", "", ""}));
  Ref<IHL7HD> site(new TDefaultHD("SITE", "1.2.36", "ISO"));
  config_->GetHL7Identity()->SetAssigningFacility(site.get());
  EXPECT_EQ(parts(*general->GetPIDEntityIdentifierHD()), (std::vector<std::string>{"SITE", "1.2.36", "ISO"}));
  Ref<IHL7HD> own(new TDefaultHD("PID", "", ""));
  general->SetPIDEntityIdentifierHD(own.get());
  EXPECT_EQ(Global()->ReadString("CORVANE", "PID_EntityIdentifierHD", ""), "PID");
  // The identifier's own value replaces the facility as a whole: its empty parts are not filled
  // with the site's "1.2.36" and "ISO".
  EXPECT_EQ(parts(*general->GetPIDEntityIdentifierHD()), (std::vector<std::string>{"PID", "", ""}));
}

}  // namespace
