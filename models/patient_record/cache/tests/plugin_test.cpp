// The plug-in's start and stop: the registered cache, the classes, the
// units of measure and the term map's wizard lookup.
#include <gtest/gtest.h>

#include <cmath>

#include "models/patient_record/cache/dorvexcache.h"
#include "models/patient_record/plugin.h"
#include "models/patient_record/vmr/nhintermmap.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/units/registry.h"
#include "zudaz/wizardlookup.h"

namespace {

// Looks the package up among the registry's globals, then the class inside it. A package that
// isn't there gives a null scope and the answer is false, so the tests can ask before the start
// and after the stop.
bool Resolves(const std::string& package, const std::string& name) {
  Ref<IRTTIScope> scope = Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup(package, IRTTIElement::IID));
  return scope && Supports<IRTTIClass>(scope->FindMember(name, IRTTIClass::IID));
}

// Gives "" while a cache is registered, otherwise the text that GetVMRCache raises.
std::string CacheError() {
  try {
    GetVMRCache();
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

// Converts a measure of 1, so the result is the factor between the units: In("ft", "in") is 12.
long double In(const std::string& from, const std::string& to) {
  return NewZudazMeasure(from, 1)->Convert(GetZudazUnits(to).get())->GetValue();
}

class VMRPlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});
    InitOCLClassRegistry();
  }
  void TearDown() override {
    // Stops twice because a test here starts the plug-in up to twice, and a failed ASSERT may
    // leave before its own stops. A stop with nothing left to undo must therefore do no harm.
    UnregisterVMRPlugin();
    UnregisterVMRPlugin();
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }

 private:
  TDiagnosticHook saved_;
};

TEST_F(VMRPlugin, StartRegistersEverythingAndStopUndoesIt) {
  EXPECT_FALSE(VMRCacheRegistered());
  EXPECT_FALSE(Resolves("Dorvex_Cache", "Dorvex_VMRCache"));
  // The units stay for the process once loaded: unknown here unless a test
  // before this one in the same process registered the plug-in's classes.
  if (!FindZudazUnits("year")) EXPECT_FALSE(FindZudazUnits("G/DL"));
  // The lookup is asked only when a term map exists; without a map the check passes.
  EXPECT_FALSE(kzvmr::GetNhinTermMap() && FindZudazWizardLookup("NHIN_term_mapper"));

  RegisterVMRPlugin();
  ASSERT_TRUE(VMRCacheRegistered());
  Ref<IDorvex_VMRCacheSingleton> cache = Supports<IDorvex_VMRCacheSingleton>(GetVMRCache());
  ASSERT_TRUE(cache);
  EXPECT_EQ(cache->Getroot_dir(), "./nhin");
  EXPECT_TRUE(Supports<IVMRLoadProgress>(GetVMRCache()));
  for (const char* name : {"Dorvex_VMR", "Dorvex_VMRCache"}) EXPECT_TRUE(Resolves("Dorvex_Cache", name)) << name;
  EXPECT_TRUE(Resolves("KZVMR", "SinglePatient"));
  EXPECT_TRUE(Resolves("NHIN", "results"));
  EXPECT_TRUE(Resolves("iso_21090_datatypes", "CD"));
  EXPECT_TRUE(FindZudazWizardLookup("NHIN_term_mapper"));
  EXPECT_NEAR(static_cast<double>(In("year", "day")), 365.25, 1e-9);
  EXPECT_NEAR(static_cast<double>(In("ft", "in")), 12, 1e-9);
  EXPECT_NEAR(static_cast<double>(In("st", "lb")), 14, 1e-9);
  // The upper-case spelling is a unit name of its own with the same size, hence the factor 1.
  EXPECT_NEAR(static_cast<double>(In("G/DL", "g/dL")), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(In("MG/DL", "mg/dL")), 1, 1e-12);
  EXPECT_NEAR(static_cast<double>(In("meq", "Eq")), 1e-3, 1e-15);
  // Once per minute is 1/60 Hz, about 0.01667.
  EXPECT_NEAR(static_cast<double>(In("min^-1", "Hz")), 1.0 / 60, 1e-12);
  // A view made by the registry's factory reaches the cache.
  Ref<IRTTIScope> scope =
      Supports<IRTTIScope>(OCLClassRegistry().Globals()->Lookup("Dorvex_Cache", IRTTIElement::IID));
  Ref<IRTTIClass> cls = Supports<IRTTIClass>(scope->FindMember("Dorvex_VMRCache", IRTTIClass::IID));
  EXPECT_EQ(cls, TDorvex_VMRCache::ClassSymbol);

  UnregisterVMRPlugin();
  // A stop takes away the cache, the classes and the lookup, but not the units, so a later start
  // in this process finds them already loaded.
  EXPECT_EQ(CacheError(), "No VMR cache registered.");
  EXPECT_FALSE(Resolves("iso_21090_datatypes", "CD"));
  EXPECT_FALSE(Resolves("Dorvex_Cache", "Dorvex_VMRCache"));
  EXPECT_FALSE(FindZudazWizardLookup("NHIN_term_mapper"));
  EXPECT_TRUE(FindZudazUnits("year"));  // the units stay
}

TEST_F(VMRPlugin, ASecondStartReplacesTheCacheAndListsTheMapTwice) {
  RegisterVMRPlugin();
  // Holding the first cache keeps it alive, so the second can't be given the same address and the
  // comparison means what it says.
  Ref<IVMRCacheSingleton> first = GetVMRCache();
  RegisterVMRPlugin();
  EXPECT_NE(GetVMRCache(), first);
  // The two starts left one cache but two listings of the map. The first stop removes the cache
  // and one listing, so the lookup still succeeds; the second stop removes the other.
  UnregisterVMRPluginClasses();
  EXPECT_TRUE(FindZudazWizardLookup("NHIN_term_mapper"));  // the second listing
  EXPECT_FALSE(VMRCacheRegistered());
  UnregisterVMRPluginClasses();
  EXPECT_FALSE(FindZudazWizardLookup("NHIN_term_mapper"));
}

}  // namespace
