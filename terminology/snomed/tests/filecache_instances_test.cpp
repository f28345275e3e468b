// Two program instances share one data directory, so one reply file cache
// folder. Each instance lists the folder once, when it opens it; what the
// other instance writes or clears afterwards must not be lost or kept wrongly.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/core/checksums.h"
#include "terminology/snomed/smfilecache.h"
#include "terminology/snomed/tests/fixture.h"

namespace {

namespace fs = std::filesystem;

class FileCacheInstances : public snomedtest::TerminologyTest {};

// A newer release clears every reply of the older one, also those another
// instance stored after this one listed the folder.
TEST_F(FileCacheInstances, ANewerReleaseClearsTheRepliesAnotherInstanceStored) {
  const std::string folder = SMFileCacheFolder();
  snomedtest::Record("20250731");  // the release the stored replies came from
  Ref<ISMFileCache> first(new TSMFileCache);
  first->Open(folder);
  Ref<ISMFileCache> second(new TSMFileCache);  // the other instance
  second->Open(folder);
  const std::string key = MD5HexLower(NewId());
  second->Store(key, "reply of the older release");
  ASSERT_TRUE(fs::exists(folder + key + ".smc"));

  // The server now reports 20260131 (the fixture's script): the first
  // instance's first look-up finds the newer release and clears the cache.
  std::string text;
  first->Lookup(MD5HexLower(NewId()), text);
  EXPECT_EQ(snomedtest::Recorded(), "20260131");
  EXPECT_FALSE(fs::exists(folder + key + ".smc"))
      << "a reply of the older release is left, and every later run answers it from the cache";
}

// After another instance cleared the folder, a new answer for a key this
// instance had stored is stored again.
TEST_F(FileCacheInstances, AReplyIsStoredAgainAfterAnotherInstanceCleared) {
  const std::string folder = SMFileCacheFolder();
  Ref<ISMFileCache> first(new TSMFileCache);
  first->Open(folder);
  const std::string key = MD5HexLower(NewId());
  first->Store(key, "first answer");

  Ref<ISMFileCache> second(new TSMFileCache);
  second->Open(folder);
  second->ClearAll();

  std::string text;
  EXPECT_FALSE(first->Lookup(key, text));  // a miss: the file has gone
  first->Store(key, "answer asked again");
  EXPECT_TRUE(fs::exists(folder + key + ".smc")) << "the new answer was not written: every repeat asks the server";
  EXPECT_TRUE(first->Lookup(key, text));
  EXPECT_EQ(text, "answer asked again");
}

// A reply write killed between its temporary file and the rename leaves that
// file; the next open removes it. A temporary file of a live writer (this
// process stands for one) is left to its rename.
TEST_F(FileCacheInstances, OpenRemovesTheTemporaryFilesOfAKilledWrite) {
  const std::string folder = SMFileCacheFolder();
  fs::create_directories(folder);
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);  // a process that has gone
  const std::string key = MD5HexLower(NewId());
  const std::string killed = folder + key + ".smc.~" + std::to_string(child) + "_1_1";
  const std::string live = folder + key + ".smc.~" + std::to_string(getpid()) + "_1_1";
  for (const std::string& name : {killed, live}) std::ofstream(name) << "half a reply";

  Ref<ISMFileCache> cache(new TSMFileCache);
  cache->Open(folder);
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(live));
  std::string text;
  EXPECT_FALSE(cache->Lookup(key, text));  // never taken for a reply
  fs::remove(live);
}

}  // namespace
