// Read-modify-writes inside one write guard lose nothing, from any number
// of threads.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "config/tests/config_testing.h"
#include "hl7/core/defaultvalues.h"

namespace {

using configtest::ConfigTest;

class Concurrency : public ConfigTest {};

TEST_F(Concurrency, EightThreadsAddingOneFacilityEachTimeKeepAll800) {
  constexpr int kThreads = 8, kAdds = 100;
  Ref<IHL7Identity> identity = GetFrameworkConfig()->GetHL7Identity();
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&identity, t] {
      for (int i = 0; i < kAdds; ++i) {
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
  std::set<std::string> names;
  for (int32_t i = 0; i < all->GetCount(); ++i) names.insert(all->GetItem(i)->GetNameSpaceID());
  EXPECT_EQ(names.size(), static_cast<size_t>(kThreads * kAdds));
}

}  // namespace
