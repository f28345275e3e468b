// The plug-in stopped and started again while another thread loads records
// through the registered cache and converts them: a load may fail (no cache
// registered, say), but the program survives. Run in a child process, since
// a read of a freed class registry ends the whole program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexcache.h"
#include "models/patient_record/plugin.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"
#include "platform/tests/tempfolder.h"

#ifndef NHIN_SAMPLE
#error NHIN_SAMPLE names the sample extract
#endif

namespace {

Ref<IOCLString> S(const std::string& text) { return Supports<IOCLString>(TOCLString::Create(text)); }

#ifdef ZUDAZ_SANITIZED
// Each stop waits for the load in progress, which takes most of a second
// under ThreadSanitizer.
constexpr int kRestarts = 20;
#else
constexpr int kRestarts = 100;
#endif

// Loads a new patient id from the registered cache over and over (each id
// its own link to the sample, so every load reads) and reads the record's
// allergies, while the plug-in stops and starts kRestarts times; 0 when all
// of it ended, 3 when no load got through.
int LoadWhileRestarting() {
  const testing_files::TTempFolder folder("plugin_restart_");
  const std::string dir = folder.Path();
  SetDiagnosticHook([](const std::string&) {});
  InitOCLClassRegistry();
  RegisterVMRPlugin();
  std::atomic<bool> stop{false};
  std::atomic<int> loaded{0};
  std::thread loader([&] {
    for (int id = 0; !stop; ++id) {
      const std::string name = dir + "getNHINdata." + std::to_string(id) + ".xml";
      if (link(NHIN_SAMPLE, name.c_str()) != 0) continue;
      try {
        Ref<IVMRCacheSingleton> cache = GetVMRCache();
        cache->Setroot_dir(dir);
        Ref<IVMRBase> record = cache->loadFromFile(S(std::to_string(id)));
        if (Ref<kzvmr::TSinglePatient> patient{dynamic_cast<kzvmr::TSinglePatient*>(record.get())}) {
          patient->GetAllergies();  // the record in use, as a program would
          ++loaded;
        }
      } catch (const std::exception&) {
      }
      std::remove(name.c_str());
    }
  });
  for (int i = 0; i < kRestarts; ++i) {
    UnregisterVMRPlugin();
    RegisterVMRPlugin();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // At least one load after the last start.
  const int before = loaded;
  for (int i = 0; i < 1000 && loaded == before; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  stop = true;
  loader.join();
  UnregisterVMRPlugin();
  ReleaseOCLClassRegistry();
  return loaded > before ? 0 : 3;
}

TEST(PluginRestart, AStopAndStartBesideALoadingThreadLeavesTheProgramRunning) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(LoadWhileRestarting()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
