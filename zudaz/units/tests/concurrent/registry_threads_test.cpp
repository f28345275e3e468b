// Threads that meet the units registry for the first time together: one of
// them loads the built-in definitions while the others wait, and all of
// them then add units and substances at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "zudaz/units/registry.h"
#include "zudaz/units/unitsparser.h"

TEST(RegistryThreads, FirstUseAndAdditionsFromManyThreads) {
  static int runs = 0;
  const std::string run = "r" + std::to_string(++runs) + "_";
  constexpr int kThreads = 8;
  struct TSeen {
    Ref<IZudazMeasureUnits> mg, shared, own, product, read;
    Ref<IZudazSubstance> substance;
    long double grams = 0;
    std::string error;
  };
  std::vector<TSeen> seen(kThreads);
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      while (!go.load()) std::this_thread::yield();
      TSeen& s = seen[t];
      try {
        s.mg = GetZudazUnits("mg");
        s.grams = NewZudazMeasure("mg", 1500)->Convert(GetZudazUnits("g").get())->GetValue();
        s.shared = GetZudazUnits(run + "shared");
        s.own = GetZudazUnits(run + "own" + std::to_string(t));
        Ref<IZudazMeasure> m = NewZudazMeasure(run + "shared", 2)->Multiply(NewZudazMeasure(run + "shared", 3).get());
        s.product = m->GetUnits();
        s.substance = DefineZudazSubstance(run + "Salt", 58.44L);
        // A units text parsed in every thread at once is interned once.
        s.read = ReadZudazUnits(run + "shared.mg.s^-1");
      } catch (const Exception& e) {
        s.error = e.Message();
      }
    });
  }
  go = true;
  for (std::thread& t : threads) t.join();

  for (int t = 0; t < kThreads; ++t) {
    const TSeen& s = seen[t];
    ASSERT_EQ(s.error, "") << t;
    EXPECT_EQ(s.mg.get(), seen[0].mg.get()) << t;
    EXPECT_EQ(s.mg->GetName(), "mg");
    EXPECT_LE(std::fabs(s.grams - 1.5L), 1e-15L) << t;
    EXPECT_EQ(s.shared.get(), seen[0].shared.get()) << t;
    EXPECT_EQ(s.product.get(), seen[0].product.get()) << t;
    EXPECT_EQ(s.substance.get(), seen[0].substance.get()) << t;
    EXPECT_EQ(s.read.get(), seen[0].read.get()) << t;
    EXPECT_EQ(FindZudazUnits(run + "own" + std::to_string(t)).get(), s.own.get()) << t;
  }
  EXPECT_EQ(seen[0].product->GetExponent(seen[0].shared->GetBaseUnit(0).get()), 2);
  EXPECT_EQ(seen[0].read->GetText(), "10^-6." + run + "shared.kg.s^-1");
  EXPECT_EQ(FindZudazUnits("MM:" + run + "Salt").get(), seen[0].substance->GetUnits().get());
}
