#include "ide/launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "ide/about.h"
#include "ide/tests/testfolder.h"
#include "platform/dialogs.h"
#include "platform/mainthread.h"
#include "platform/process.h"

namespace {

// Puts a folder first on PATH for the test's life.
struct TPathFirst {
  std::string before;
  explicit TPathFirst(const std::string& dir) : before(std::getenv("PATH") ? std::getenv("PATH") : "") {
    setenv("PATH", (dir + ":" + before).c_str(), 1);
  }
  ~TPathFirst() { setenv("PATH", before.c_str(), 1); }
};

std::string WriteScript(const TTestFolder& folder, const std::string& name, const std::string& body) {
  const std::string file = folder.Write(name, "#!/bin/sh\n" + body);
  chmod(file.c_str(), 0755);
  return file;
}

// Waits up to 5 s for a file a child writes.
std::string AwaitFile(const std::string& file) {
  for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return TTestFolder::Read(file);
}

TEST(IdeLaunch, AssistanceWithoutTheToolOpensTheDownloadAddress) {
  TTestFolder bin, data;
  WriteScript(bin, "xdg-open", "printf '%s' \"$1\" > \"" + bin.File("opened") + "\"\n");
  TPathFirst path(bin.Dir());
  RunRemoteAssistance(data.Dir());
  EXPECT_EQ(AwaitFile(bin.File("opened")), kAssistanceDownload);
}

TEST(IdeLaunch, AssistanceToolStartsInItsFolder) {
  TTestFolder data;
  WriteScript(data, kAssistanceTool, "pwd > started\n");
  RunRemoteAssistance(data.Dir());
  EXPECT_EQ(AwaitFile(data.File("started")), std::filesystem::canonical(data.Dir()).string() + "\n");
}

// A data directory named relative to the current folder: the tool is the
// file found there, not one under the folder it is started in.
TEST(IdeLaunch, ARelativeProgramPathStartsTheFileItNames) {
  TTestFolder data;
  WriteScript(data, kAssistanceTool, "pwd > started\n");
  const std::filesystem::path here = std::filesystem::current_path();
  const std::filesystem::path folder = std::filesystem::path(data.Dir()).parent_path();  // without its "/"
  std::filesystem::current_path(folder.parent_path());
  try {
    RunRemoteAssistance(folder.filename().string() + "/");
  } catch (...) {
    std::filesystem::current_path(here);
    throw;
  }
  std::filesystem::current_path(here);
  EXPECT_EQ(AwaitFile(data.File("started")), std::filesystem::canonical(data.Dir()).string() + "\n");
}

TEST(IdeLaunch, ArgumentsReachTheProgramUnsplit) {
  TTestFolder data;
  const std::string program = WriteScript(data, "echoargs", "for a in \"$@\"; do echo \"[$a]\"; done > args\n");
  StartProgramInItsFolder(program, {"two words", "; rm -rf x", "$HOME"});
  EXPECT_EQ(AwaitFile(data.File("args")), "[two words]\n[; rm -rf x]\n[$HOME]\n");
}

// A program that cannot start raises; an address the opener cannot open is
// told later, in a box on the main thread that names it.
TEST(IdeLaunch, FailuresNameWhatCouldNotBeOpened) {
  TTestFolder bin;
  EXPECT_THROW(StartProgramInItsFolder(bin.File("missing")), EProcessError);
  std::vector<std::string> boxes;
  SetMessageBoxHook([&](const std::string& text, const std::string&, uint32_t) {
    boxes.push_back(text);
    return static_cast<int32_t>(IDOK);
  });
  struct TUnhook {
    ~TUnhook() { SetMessageBoxHook(nullptr); }
  } unhook;
  {
    TPathFirst path(bin.Dir());
    WriteScript(bin, "xdg-open", "exit 3\n");
    ShellOpenDocument("https://www.quendrix.invalid/");
    EXPECT_TRUE(boxes.empty());
    for (int i = 0; i < 1000 && boxes.empty(); ++i) ProcessMainThreadQueue(10);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Unable to open \"https://www.quendrix.invalid/\": no program was found to open it "
                        "(xdg-open exit code 3)");
  }
  TPathFirst nothing(bin.Dir());
  ::setenv("PATH", bin.File("empty").c_str(), 1);  // put back by the guard
  try {
    ShellOpenDocument("https://www.quendrix.invalid/");
    ADD_FAILURE() << "opened without xdg-open";
  } catch (const EProcessError& e) {
    EXPECT_EQ(e.Message(), "Unable to open \"https://www.quendrix.invalid/\": xdg-open, which hands it to the "
                           "desktop, is not installed");
  }
}

}  // namespace
