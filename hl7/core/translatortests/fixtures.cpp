/*
 * Backs the shared test helpers: it counts live test segments, registers their classes, names the
 * class behind an interface and searches the log folder. Registration has to run before a
 * translator looks up a segment class by name. The segments' constructors and destructors then
 * move the one counter kept here.
 */
#include "hl7/core/translatortests/fixtures.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/core/ebobject.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"

namespace hl7test {

std::atomic<int>& SegmentsAlive() {
  static std::atomic<int> n{0};
  return n;
}

void RegisterTestSegments() {
  RegisterClass<TTestSegmentClass<1>>("THL7ZY1");
  RegisterClass<TTestSegmentClass<2>>("THL7ZY2");
  RegisterClass<TTestSegmentClass<3>>("THL7ZY3");
  // Found for the id ZY1 when the prefix X is asked for; 11 tells it apart from class 1.
  RegisterClass<TTestSegmentClass<11>>("THL7XZY1");
}

std::string ClassOf(IInterface* object) {
  Ref<IebObjectIdentity> identity = Supports<IebObjectIdentity>(object);
  return identity ? identity->GetClassName() : std::string();
}

bool LogFileHolds(const std::string& text) {
  // The log writes rotating parts beside its file name: look in all of them.
  const std::filesystem::path folder = std::filesystem::path(GetFramework()->GetLog()->GetLogFileName()).parent_path();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  do {
    // With an error code a folder that cannot be opened gives an empty walk instead of an
    // exception, and the next round tries again.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::ostringstream bytes;
      bytes << in.rdbuf();
      if (bytes.str().find(text) != std::string::npos) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

}  // namespace hl7test
