// The record cache on a clock of the test's own: expiry around the stored
// time and across the tick count's wrap, most-recently-used order,
// capacity, keys, the registered cache and threads racing on one cache.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "models/patient_record/cache/dorvexvmr.h"

namespace {

struct TClock {
  std::atomic<uint32_t> now{0};
  TVMRTickSource Source() {
    return [this] { return now.load(); };
  }
};

Ref<IOCLString> Id(const std::string& text) { return TOCLString::Create(text); }
Ref<IVMRBase> NewRecord() { return Ref<IVMRBase>(new TDorvex_VMR); }

class VMRCache : public ::testing::Test {
 protected:
  TClock clock;
  Ref<TVMRCacheSingleton> cache{new TVMRCacheSingleton(clock.Source())};

  // Stores ids in the order given, so the last is entry 0.
  void Store(std::initializer_list<const char*> ids) {
    for (const char* id : ids) cache->Insert(Id(id), NewRecord());
  }
};

TEST_F(VMRCache, ARecordLivesItsTimeFromBeingStored) {
  // Stored at tick `at`, looked up `after` ms later; also stored 1000 ms
  // before the 32-bit tick count wraps.
  struct {
    uint32_t at, after;
    bool found;
  } rows[] = {
      {1000, 299999, true},        {1000, 300000, true},        {1000, 300001, false},
      {0xFFFFFC18u, 299999, true}, {0xFFFFFC18u, 300000, true}, {0xFFFFFC18u, 300001, false},
      {0xFFFFFC18u, 999, true},    {0xFFFFFC18u, 1000, true},  // the wrap itself
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.at) + " + " + std::to_string(row.after));
    Ref<TVMRCacheSingleton> c(new TVMRCacheSingleton(clock.Source()));
    clock.now = row.at;
    Ref<IVMRBase> record = NewRecord();
    c->Insert(Id("8"), record);
    clock.now = row.at + row.after;  // wraps as the tick count does
    EXPECT_EQ(c->Lookup(Id("8")), row.found ? record : nullptr);
    EXPECT_EQ(c->Keys().size(), row.found ? 1u : 0u);  // an expired entry is removed
  }
}

TEST_F(VMRCache, AHitMovesToTheFrontAndKeepsItsExpiry) {
  Store({"6", "5", "4", "3", "2", "1", "0"});
  ASSERT_EQ(cache->Keys(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
  clock.now = 200000;
  EXPECT_TRUE(cache->Lookup(Id("4")));  // position 4 of 7
  EXPECT_EQ(cache->Keys(), (std::vector<std::string>{"4", "0", "1", "2", "3", "5", "6"}));
  EXPECT_TRUE(cache->Lookup(Id("4")));  // already in front
  EXPECT_EQ(cache->Keys(), (std::vector<std::string>{"4", "0", "1", "2", "3", "5", "6"}));
  clock.now = 300001;  // the hit did not renew it
  EXPECT_FALSE(cache->Lookup(Id("4")));
  EXPECT_TRUE(cache->Keys().empty());
}

TEST_F(VMRCache, TheHundredAndFirstRecordDropsTheLast) {
  for (int i = 0; i < 100; ++i) cache->Insert(Id(std::to_string(i)), NewRecord());
  EXPECT_TRUE(cache->Lookup(Id("0")));  // "0" to the front: "1" is now the last
  Ref<IVMRBase> newest = NewRecord();
  cache->Insert(Id("100"), newest);
  const std::vector<std::string> keys = cache->Keys();
  ASSERT_EQ(keys.size(), 100u);
  EXPECT_EQ(keys.front(), "100");
  EXPECT_EQ(keys[1], "0");
  EXPECT_EQ(keys.back(), "2");
  EXPECT_FALSE(cache->Lookup(Id("1")));
  EXPECT_EQ(cache->Lookup(Id("100")), newest);
}

// The entries' bytes stay within the byte capacity: the least recently
// used go first; an expired entry gives its bytes back; a record larger
// than the capacity is kept alone.
TEST_F(VMRCache, TheBytesHeldStayWithinTheByteCapacity) {
  cache->SetByteCapacity(1000);
  const struct {
    const char* id;
    int64_t bytes;
    std::vector<std::string> keys;  // afterwards, most recent first
    int64_t held;
  } rows[] = {
      {"a", 400, {"a"}, 400},
      {"b", 400, {"b", "a"}, 800},
      {"c", 200, {"c", "b", "a"}, 1000},
      {"d", 1, {"d", "c", "b"}, 601},
      {"e", 900, {"e", "d"}, 901},
      {"f", 5000, {"f"}, 5000},
      {"g", 0, {"g"}, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    cache->Insert(Id(row.id), NewRecord(), row.bytes);
    EXPECT_EQ(cache->Keys(), row.keys);
    EXPECT_EQ(cache->HeldBytes(), row.held);
  }
  cache->Insert(Id("h"), NewRecord(), 300);
  clock.now += TVMRCacheElement::kLifetime + 1;
  EXPECT_FALSE(cache->Lookup(Id("h")));
  EXPECT_EQ(cache->HeldBytes(), 0);
}

TEST_F(VMRCache, KeysCompareWholeAndCaseSensitive) {
  Ref<IVMRBase> a = NewRecord(), b = NewRecord(), c = NewRecord();
  cache->Insert(Id("12"), a);
  cache->Insert(Id("12 "), b);
  cache->Insert(Id("012"), c);
  EXPECT_EQ(cache->Lookup(Id("12")), a);
  EXPECT_EQ(cache->Lookup(Id("12 ")), b);
  EXPECT_EQ(cache->Lookup(Id("012")), c);
  EXPECT_FALSE(cache->Lookup(Id(" 12")));
  EXPECT_FALSE(cache->Lookup(nullptr));
  EXPECT_THROW(cache->Insert(nullptr, a), EOCLException);
}

TEST_F(VMRCache, AnEntryKeepsItsOwnCopyOfTheId) {
  Ref<IOCLString> pid = Id("12");
  Ref<IVMRBase> record = NewRecord();
  cache->Insert(pid, record);
  pid->SetasString("99");
  EXPECT_EQ(cache->Lookup(Id("12")), record);
  EXPECT_FALSE(cache->Lookup(Id("99")));
}

TEST_F(VMRCache, TheBaseLoadsAnswerFromTheEntriesOnly) {
  EXPECT_FALSE(cache->load(Id("8")));
  EXPECT_FALSE(cache->loadFromFile(Id("8")));
  Ref<IVMRBase> record = NewRecord();
  cache->Insert(Id("8"), record);
  EXPECT_EQ(cache->load(Id("8")), record);
  EXPECT_EQ(cache->loadFromFile(Id("8")), record);
  EXPECT_EQ(cache->Getroot_dir(), "");
  cache->Setroot_dir("/data/records");
  EXPECT_EQ(cache->Getroot_dir(), "/data/records");
}

TEST_F(VMRCache, EightThreadsRaceOnOneCache) {
  // Each thread stores ids under the lock as a derived load does, and
  // loads through the base; the clock moves on meanwhile.
  std::vector<std::thread> threads;
  std::atomic<int> hits{0};
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 400; ++i) {
        const Ref<IOCLString> id = Id(std::to_string((i * 7 + t) % 150));
        cache->Lock();
        if (!cache->Lookup(id)) cache->Insert(id, NewRecord());
        cache->Unlock();
        if (cache->load(id)) ++hits;
        clock.now += 50;
      }
    });
  for (std::thread& th : threads) th.join();
  cache->Lock();
  const std::vector<std::string> keys = cache->Keys();
  cache->Unlock();
  EXPECT_LE(keys.size(), 100u);
  EXPECT_GT(hits.load(), 0);
}

// The cache registered for the process.
class TCountedCache : public TVMRCacheSingleton {
 public:
  explicit TCountedCache(bool& gone) : gone_(gone) {}
  ~TCountedCache() override { gone_ = true; }

 private:
  bool& gone_;
};

TEST(VMRCacheRegistration, OneCacheForTheProcess) {
  SetVMRCache(nullptr);
  EXPECT_FALSE(VMRCacheRegistered());
  try {
    GetVMRCache();
    ADD_FAILURE() << "a cache without registration";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "No VMR cache registered.");
  }
  bool gone = false;
  SetVMRCache(Ref<IVMRCacheSingleton>(new TCountedCache(gone)));
  EXPECT_TRUE(VMRCacheRegistered());
  EXPECT_TRUE(GetVMRCache());
  SetVMRCache(Ref<IVMRCacheSingleton>(new TVMRCacheSingleton));
  EXPECT_TRUE(gone);  // the previous cache is released
  SetVMRCache(nullptr);
  EXPECT_FALSE(VMRCacheRegistered());
}

TEST(VMRTickCount, FollowsTheMonotonicClockInMilliseconds) {
  const uint32_t a = MonotonicTickCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const uint32_t b = MonotonicTickCount();
  EXPECT_GE(static_cast<int32_t>(b - a), 19);
  EXPECT_LT(static_cast<int32_t>(b - a), 5000);
}

}  // namespace
