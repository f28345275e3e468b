// The shared pool's limits from THREADING and the defaults left in the store.
#include "framework/app/poolsettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "framework/app/tests/fakes.h"

TEST(PoolSettings, ReadsThreadingAndWritesOnlyMissingDefaults) {
  using Values = std::map<std::string, std::string>;
  const struct {
    const char* name;
    Values stored;
    int32_t minimum, maximum;
    uint32_t timeout;
    Values after;
  } rows[] = {
      {"a new store", {}, 2, 30, 10000, {{"MINIMUMTHREADS", "5"}, {"MAXIMUMTHREADS", "30"}, {"THREADTIMEOUT", "20000"}}},
      {"a full store",
       {{"MINIMUMTHREADS", "4"}, {"MAXIMUMTHREADS", "15"}, {"THREADTIMEOUT", "150000"}},
       4, 15, 150000,
       {{"MINIMUMTHREADS", "4"}, {"MAXIMUMTHREADS", "15"}, {"THREADTIMEOUT", "150000"}}},
      {"one key", {{"MAXIMUMTHREADS", "16"}}, 2, 16, 10000,
       {{"MINIMUMTHREADS", "5"}, {"MAXIMUMTHREADS", "16"}, {"THREADTIMEOUT", "20000"}}},
      {"a negative time-out", {{"THREADTIMEOUT", "-1"}}, 2, 30, 0,
       {{"MINIMUMTHREADS", "5"}, {"MAXIMUMTHREADS", "30"}, {"THREADTIMEOUT", "-1"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<fakes::TFakeStore> store(new fakes::TFakeStore);
    for (const auto& [k, v] : row.stored) store->Global().WriteString("THREADING", k, v);
    const TThreadPoolSettings s = ReadThreadingSettings(*store);
    EXPECT_EQ(s.MinimumThreads, row.minimum);
    EXPECT_EQ(s.MaximumThreads, row.maximum);
    EXPECT_EQ(s.ThreadTimeout, row.timeout);
    Values after;
    for (const char* k : {"MINIMUMTHREADS", "MAXIMUMTHREADS", "THREADTIMEOUT"}) {
      after[k] = store->Global().ReadString("THREADING", k, "(none)");
    }
    EXPECT_EQ(after, row.after);
  }
}
