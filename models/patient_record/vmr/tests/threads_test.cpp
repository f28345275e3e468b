// Eight threads making the first call at once get one instance: of the code
// systems and of the term map.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/nhintermmap.h"

namespace {

template <class Get>
auto FromEightThreads(Get get) {
  std::vector<decltype(get())> got(8);
  std::atomic<int> ready{0};
  std::vector<std::thread> threads;
  for (size_t i = 0; i < got.size(); ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (ready.load() < 8) std::this_thread::yield();
      got[i] = get();
    });
  for (std::thread& t : threads) t.join();
  return got;
}

TEST(FirstCalls, EightThreadsGetOneCodeSystemsInstance) {
  auto got = FromEightThreads([] { return kzvmr::GetTermCodeSystems(); });
  ASSERT_TRUE(got[0]);
  for (const auto& g : got) EXPECT_EQ(g, got[0]);
  EXPECT_EQ(kzvmr::GetTermCodeSystems(), got[0]);
  EXPECT_EQ(got[3]->GetLOINCSystemOid(), got[5]->GetLOINCSystemOid());
}

TEST(FirstCalls, EightThreadsGetOneTermMap) {
  kzvmr::SetNhinTermMapForTesting("");  // whatever ran before, the next call reads
  auto got = FromEightThreads([] { return kzvmr::GetNhinTermMap(); });
  ASSERT_TRUE(got[0]);
  for (const auto& g : got) EXPECT_EQ(g, got[0]);
  EXPECT_EQ(kzvmr::GetNhinTermMap(), got[0]);
}

}  // namespace
