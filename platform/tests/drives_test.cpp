// The removable-drive test: the system's answer for places that are never
// on a removable block device, paths that do not exist yet, and the
// replaceable provider.
#include <gtest/gtest.h>

#include <string>

#include "platform/drives.h"

namespace {

TEST(Drives, VirtualFileSystemsAndMissingPathsAreNotRemovable) {
  for (const char* path : {"/proc", "/proc/self", "/sys", "/dev/shm", "/proc/no/such/folder/yet", "relative/name"})
    EXPECT_FALSE(IsRemovablePath(path)) << path;
}

TEST(Drives, TheProviderReplacesTheSystemsAnswerUntilCleared) {
  std::string asked;
  SetRemovablePathProvider([&](const std::string& path) {
    asked = path;
    return true;
  });
  EXPECT_TRUE(IsRemovablePath("/proc"));
  EXPECT_EQ(asked, "/proc");
  SetRemovablePathProvider({});
  EXPECT_FALSE(IsRemovablePath("/proc"));
}

}  // namespace
