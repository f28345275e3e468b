// Read-modify-writes inside one write guard lose nothing, from any number
// of threads; the server-kept order names are fetched outside every lock.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/remotelist.h"
#include "config/tests/config_testing.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/identifiers.h"
#include "hl7/segments/textcodecs.h"

namespace {

using configtest::ConfigTest;

// Runs real threads against the process's one framework configuration and counts what survives. In
// the first two tests eight threads append to one stored list and are joined before it is read
// back. The order-name tests put their own fetch function in place of the transport and run the
// callers through std::async, with bounded waits so that a blocked thread shows as a failed
// assertion. Their fixture takes that function out again after each test.
class Concurrency : public ConfigTest {};

TEST_F(Concurrency, EightThreadsAddingOneFacilityEachTimeKeepAll800) {
  constexpr int kThreads = 8, kAdds = 100;
  Ref<IHL7Identity> identity = GetFrameworkConfig()->GetHL7Identity();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&identity, t] {
      for (int i = 0; i < kAdds; ++i) {
        // Held to the end of the pass, so the read, the Add and the write back count as one step.
        // Without it two threads could read the same list, and the later write would drop the
        // other's facility.
        Ref<IInterface> guard = BeginConfigWrite();
        Ref<IHDDecoder> list = identity->GetOtherAssigningFacilities();
        Ref<IHL7HD> hd(new TDefaultHD("T" + std::to_string(t) + "N" + std::to_string(i), "", ""));
        list->Add(hd.get());
        identity->SetOtherAssigningFacilities(list.get());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  Ref<IHDDecoder> all = identity->GetOtherAssigningFacilities();
  ASSERT_EQ(all->GetCount(), kThreads * kAdds);
  // The count alone would accept one name stored twice in place of a lost one; 800 different
  // names, T0N0 to T7N99, rule that out.
  std::set<std::string> names;
  for (int32_t i = 0; i < all->GetCount(); ++i) names.insert(all->GetItem(i)->GetNameSpaceID());
  EXPECT_EQ(names.size(), static_cast<size_t>(kThreads * kAdds));
}

TEST_F(Concurrency, EightThreadsAddingDistinctReportRecipientsKeepAll) {
  constexpr int kThreads = 8, kAdds = 5;
  Ref<IDeliveryConfig> delivery = GetFrameworkConfig()->GetDeliveryConfig();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&delivery, t] {
      for (int i = 0; i < kAdds; ++i) {
        Ref<TXCNDecoder> codec(new TXCNDecoder);
        Ref<IHL7XCN> person = codec->GetItem(0);
        person->SetIDNumber(configtest::ProviderNumber(100000 + t * kAdds + i));
        // No guard is taken here, so AddUserForReport has to keep its own read and write together.
        // The serials run from 100000 to 100039 in blocks of five per thread, so no id is dropped
        // as a repeat.
        delivery->AddUserForReport(person.get());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  Ref<IHL7XCNList> all = delivery->GetUsersForReport();
  std::set<std::string> ids;
  for (int32_t i = 0; i < all->GetCount(); ++i) ids.insert(all->GetItem(i)->GetIDNumber());
  EXPECT_EQ(ids.size(), static_cast<size_t>(kThreads * kAdds));
  EXPECT_EQ(all->GetCount(), kThreads * kAdds);
}

class OrderNames : public ConfigTest {
 protected:
  void TearDown() override {
    // The slow test's fetch refers to a promise on that test's stack, so it must not stay
    // installed once the test has ended.
    SetRemoteableStringListTransport({});
    ConfigTest::TearDown();
  }
};

// The transport's fetch asks for a configuration on the fetching thread,
// as the transport's queries do.
TEST_F(OrderNames, AFetchThatAsksForTheConfigurationCompletes) {
  SetRemoteableStringListTransport({[](const std::string&, TStringList& lines) {
                                      lines.Add("PORT=" +
                                                std::to_string(GetFrameworkConfig()->GetServerParameters()->GetPort()));
                                      lines.Add("CHEM=Na,K");
                                    },
                                    {}});
  auto fetched = std::async(std::launch::async, [] {
    TStringList names;
    GetFrameworkConfig()->GetOrderConfig()->GetOrderNames(names);
    TStringList chem;
    GetFrameworkConfig()->GetOrderConfig()->GetOrderNamesFor("CHEM", chem);
    return std::make_pair(names.Values("PORT"), chem.Count());
  });
  ASSERT_EQ(fetched.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(fetched.get(), std::make_pair(std::string("9999"), 2));
}

TEST_F(OrderNames, ASlowFetchDoesNotHoldUpOtherThreadsReads) {
  // The fetch may run just once in this test, because a second set_value on started would throw.
  std::promise<void> started, release;
  std::shared_future<void> released = release.get_future().share();
  SetRemoteableStringListTransport({[&started, released](const std::string&, TStringList& lines) {
                                      started.set_value();
                                      released.wait();
                                      lines.Add("CHEM=Na");
                                    },
                                    {}});
  Ref<IFrameworkConfig> config = GetFrameworkConfig();
  auto slow = std::async(std::launch::async, [config] {
    TStringList names;
    config->GetOrderConfig()->GetOrderNames(names);
    return names.Count();
  });
  // Makes sure the fetch is under way before the reader starts; otherwise the reader could finish
  // first and prove nothing.
  started.get_future().wait();
  auto reader = std::async(std::launch::async, [config] {
    config->GetGeneralConfig()->SetLogLevel(4);
    return config->GetOrderConfig()->GetOldCount() + config->GetGeneralConfig()->GetLogLevel();
  });
  const bool done = reader.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Comes before the assertion: on an early return the destructor of slow would wait for a fetch
  // that is itself still waiting for release.
  release.set_value();
  ASSERT_TRUE(done) << "a read waited for the fetch";
  // The empty store gives an old count of 10, and the log level just set adds 4.
  EXPECT_EQ(reader.get(), 14);
  EXPECT_EQ(slow.get(), 1);
}

}  // namespace
