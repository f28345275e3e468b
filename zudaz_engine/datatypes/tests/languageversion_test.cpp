/*
 * Checks that the language version and its features belong to one thread, by setting and reading
 * them on threads started for the purpose. A thread that has set nothing runs version 2.
 * SetLanguageVersion answers the version it replaces, so a caller can put it back, and a rejected
 * version raises and leaves 2 in force. The expectations run inside the thread bodies, because the
 * state of the main thread would tell nothing about them.
 */
#include "zudaz_engine/datatypes/languageversion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "zudaz_engine/types/zudaztypes.h"

using namespace Zudaz;

namespace {

// Each case on a fresh thread, whose state starts unset.
template <class F>
void OnFreshThread(F f) {
  std::thread t(f);
  // Joining here makes the cases run one after another. A std::thread destroyed while still
  // joinable would end the program.
  t.join();
}

TEST(LanguageVersion, FreshThreadRunsVersionTwo) {
  OnFreshThread([] {
    EXPECT_TRUE(HasLanguageFeature(kFeatureStrictNumbers));
    EXPECT_FALSE(HasLanguageFeature(kFeatureStrictStatements));
    // Feature numbers that version 2 does not have, a negative one included, answer false instead
    // of raising.
    EXPECT_FALSE(HasLanguageFeature(8));
    EXPECT_FALSE(HasLanguageFeature(-1));
    EXPECT_EQ(GetLanguageState().version, 2);
  });
  OnFreshThread([] {
    // Setting is the first use: the version it replaces is 2, so that a
    // caller restoring it restores a valid version.
    const uint8_t old = SetLanguageVersion(1);
    EXPECT_EQ(old, 2);
    EXPECT_EQ(SetLanguageVersion(old), 1);
  });
}

TEST(LanguageVersion, SetAnswersThePreviousVersion) {
  OnFreshThread([] {
    // Reading the state first covers the other path: here the version is already in place when the
    // setter runs.
    GetLanguageState();
    EXPECT_EQ(SetLanguageVersion(1), 2);
    EXPECT_FALSE(HasLanguageFeature(kFeatureStrictNumbers));
    EXPECT_FALSE(HasLanguageFeature(kFeatureStrictStatements));
    EXPECT_EQ(SetLanguageVersion(2), 1);
    EXPECT_TRUE(HasLanguageFeature(kFeatureStrictNumbers));
  });
}

TEST(LanguageVersion, InvalidVersionsRaiseAndFallBackToTwo) {
  for (uint8_t bad : {uint8_t{0}, uint8_t{3}, uint8_t{255}}) {
    OnFreshThread([bad] {
      // Starting from 1 makes the fallback visible: a failed call that merely kept the old version
      // would leave 1, not 2.
      SetLanguageVersion(1);
      try {
        SetLanguageVersion(bad);
        ADD_FAILURE() << int(bad);
      } catch (const ZudazTypes::EZudazException& e) {
        EXPECT_EQ(e.Message(), "Cannot Set Zudaz Version - invalid version");
      }
      EXPECT_EQ(GetLanguageState().version, 2);
      EXPECT_TRUE(HasLanguageFeature(kFeatureStrictNumbers));
    });
  }
}

TEST(LanguageVersion, ThreadsDoNotShareTheirVersion) {
  std::atomic<int> stage{0};
  // A plain bool will do, since it is read after b has been joined.
  bool otherSawStrict = false;
  std::thread a([&] {
    SetLanguageVersion(1);
    // The stages force an order: a sets version 1, b reads its own features, then a reads again,
    // so both threads hold their state at the same time.
    stage = 1;
    while (stage != 2) std::this_thread::yield();
    EXPECT_FALSE(HasLanguageFeature(kFeatureStrictNumbers));
  });
  std::thread b([&] {
    while (stage != 1) std::this_thread::yield();
    otherSawStrict = HasLanguageFeature(kFeatureStrictNumbers);
    stage = 2;
  });
  a.join();
  b.join();
  EXPECT_TRUE(otherSawStrict);
}

}  // namespace

namespace {

TEST(LanguageVersion, TestsCanGiveAThreadFeaturesNoVersionHas) {
  OnFreshThread([] {
    // The argument and the answer are bit masks, with the feature number as the shift, not
    // versions.
    EXPECT_EQ(SetLanguageFeaturesForTesting(1u << kFeatureStrictStatements), 1u << kFeatureStrictNumbers);
    EXPECT_TRUE(HasLanguageFeature(kFeatureStrictStatements));
    EXPECT_FALSE(HasLanguageFeature(kFeatureStrictNumbers));
    EXPECT_EQ(GetLanguageState().version, 2);
    // Setting a version brings back that version's own features.
    EXPECT_EQ(SetLanguageVersion(2), 2);
    EXPECT_FALSE(HasLanguageFeature(kFeatureStrictStatements));
    EXPECT_TRUE(HasLanguageFeature(kFeatureStrictNumbers));
  });
  // A later thread starts from the features of version 2 again, so the override stays with the
  // thread that made it.
  OnFreshThread([] { EXPECT_FALSE(HasLanguageFeature(kFeatureStrictStatements)); });
}

}  // namespace
