// Child processes against a real program (tests/child/process_child.cpp).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/mainthread.h"
#include "platform/process.h"
#include "platform/tests/tempfolder.h"

namespace {
const std::string kChild = ZUDAZ_PROCESS_CHILD;

// A private folder of the test, removed afterwards.
class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_files::MakeTempFolder("zudaz-childproc-");
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Runs the child with its output in a file; answers the output.
  std::string Run(const std::vector<std::string>& args, TProcessOptions options = {}, int* exitCode = nullptr) {
    const std::string out = dir_ + "/out";
    // O_TRUNC lets a test call Run repeatedly and see just the latest output. O_CLOEXEC keeps this
    // descriptor from reaching the child under its own number; the child is to have the file only
    // as its standard output and error.
    const int fd = ::open(out.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    options.outputFd = fd;
    TChildProcess child(kChild, args, options);
    ::close(fd);
    // At most 10 seconds, so a child that hangs fails the test instead of blocking it. The exit
    // code and the file are read only after this, since a running child has code -1 and may still
    // write.
    EXPECT_EQ(child.Wait(10000), wrSignaled);
    if (exitCode) *exitCode = child.ExitCode();
    return ReadFile(out);
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
};

// Sets an environment variable for one test.
class EnvGuard {
 public:
  EnvGuard(const char* name, const std::string& value) : name_(name) {
    // A copy, because setenv may invalidate the text getenv points to. An absent variable leaves
    // saved_ without a value, which the destructor tells apart from an empty text: the first is
    // unset again, the second restored.
    if (const char* old = std::getenv(name)) saved_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~EnvGuard() {
    if (saved_) ::setenv(name_, saved_->c_str(), 1);
    else ::unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};
}  // namespace

// Quoted and bare pieces that touch join into one argument, so pre"mid"'end' gives premidend, and
// an empty pair of quotes still counts as an argument. Between double quotes a backslash is
// dropped in these rows only before a quote or another backslash.
TEST(CommandLine, SplitsLikeAShellWithoutExpanding) {
  struct Row {
    const char* line;
    std::vector<std::string> args;
  };
  const Row rows[] = {
      {"", {}},
      {"   \t ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"--homedir '/my folder/x' -q", {"--homedir", "/my folder/x", "-q"}},
      {R"("a \"quoted\" \\ word" \$HOME)", {R"(a "quoted" \ word)", "$HOME"}},
      {R"("keep \n and \x")", {R"(keep \n and \x)"}},
      {R"('single \ stays' "" '')", {R"(single \ stays)", "", ""}},
      {R"(pre"mid"'end' a\ b)", {"premidend", "a b"}},
      // What a shell would run as a second command stays text of one argument.
      {"x; rm -rf ~ && $(id) `id` | cat > f", {"x;", "rm", "-rf", "~", "&&", "$(id)", "`id`", "|", "cat", ">", "f"}},
  };
  for (const Row& r : rows) EXPECT_EQ(SplitCommandLine(r.line), r.args) << r.line;
  for (const char* bad : {"'open", "a \"open", R"("a\")", "end\\"}) {
    EXPECT_THROW(SplitCommandLine(bad), EConvertError) << bad;
  }
}

TEST_F(ChildProcessTest, ArgumentsArriveUnchanged) {
  const std::vector<std::string> args = {"args", "two words", "", "$HOME", "a;b", "'q'\"", "ü"};
  EXPECT_EQ(Run(args), "[two words]\n[]\n[$HOME]\n[a;b]\n['q'\"]\n[ü]\n");
}

TEST_F(ChildProcessTest, ExitCodes) {
  struct Row {
    std::vector<std::string> args;
    int code;
  };
  // A child ended by a signal reports 128 plus the signal's number, which is 134 for SIGABRT (6)
  // on Linux.
  const Row rows[] = {{{"exit", "0"}, 0}, {{"exit", "3"}, 3}, {{"exit", "255"}, 255}, {{"abort"}, 128 + SIGABRT}};
  for (const Row& r : rows) {
    // Neither an expected code nor the -1 of a running child, so a code that Run failed to store
    // shows up.
    int code = -2;
    Run(r.args, {}, &code);
    EXPECT_EQ(code, r.code) << r.args[0];
  }
}

TEST_F(ChildProcessTest, InputThroughAPipeAndOutputWithErrorsInOneFile) {
  // Far more than a pipe holds, so feeding and waiting must interleave.
  std::string input;
  for (int i = 0; input.size() < 1 << 20; ++i) input += "line " + std::to_string(i) + "\r";
  TProcessOptions options;
  options.input = input;
  // The child flushes its copy of the input before it writes to standard error, so the order in
  // the shared file is fixed.
  EXPECT_EQ(Run({"echo"}, options), input + "end");
  options.input = "";
  EXPECT_EQ(Run({"echo"}, options), "end");
}

TEST_F(ChildProcessTest, AChildThatLeavesItsInputUnreadDoesNotEndTheCaller) {
  TProcessOptions options;
  // 1 MiB does not fit into a pipe of the usual size, so input is still unwritten when the child
  // ends. Writing to a pipe without a reader raises SIGPIPE, which by default would kill this test
  // process.
  options.input = std::string(1 << 20, 'x');
  int code = -2;
  Run({"exit", "7"}, options, &code);
  EXPECT_EQ(code, 7);
}

TEST_F(ChildProcessTest, WorkingFolderAndOnlyTheStandardHandles) {
  TProcessOptions options;
  options.workDir = dir_;
  char real[4096];
  ASSERT_NE(::realpath(dir_.c_str(), real), nullptr);
  EXPECT_EQ(Run({"pwd"}, options), std::string(real) + "\n");
  // A descriptor the caller left inheritable still stays with the caller.
  const int leaky = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(leaky, 0);
  EXPECT_EQ(Run({"fds"}), "");
  ::close(leaky);
}

TEST_F(ChildProcessTest, TimeOutLeavesTheChildRunning) {
  // Its output away from ours: the test runner waits for every holder of its pipe.
  TProcessOptions quiet;
  quiet.outputFd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(quiet.outputFd, 0);
  TChildProcess child(kChild, {"sleep", "1500"}, quiet);
  ::close(quiet.outputFd);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(child.Wait(100), wrTimeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
  EXPECT_FALSE(child.Finished());
  EXPECT_EQ(child.ExitCode(), -1);
  EXPECT_EQ(::kill(child.Pid(), 0), 0);
  EXPECT_EQ(child.Wait(0), wrTimeout);
  TChildProcess quick(kChild, {"sleep", "50"});
  EXPECT_EQ(quick.Wait(kInfiniteWait), wrSignaled);
  EXPECT_EQ(quick.ExitCode(), 0);
  // Asking again after the end must repeat the answer, although the system hands out a child's
  // status just once.
  EXPECT_EQ(quick.Wait(0), wrSignaled);
}

TEST_F(ChildProcessTest, StartFailuresRaise) {
  const std::string plain = dir_ + "/plain";
  std::ofstream(plain) << "not a program";
  ::chmod(plain.c_str(), 0600);
  struct Row {
    std::string program;
    std::string workDir;
    int error;
  };
  const Row rows[] = {
      {dir_ + "/missing", "", ENOENT},
      {"zudaz-no-such-program-on-path", "", ENOENT},
      {"", "", ENOENT},
      {plain, "", EACCES},
      {kChild, dir_ + "/no-folder", ENOENT},
  };
  // The last row's program exists; its ENOENT comes from the working folder, yet the message still
  // names the program.
  for (const Row& r : rows) {
    TProcessOptions options;
    options.workDir = r.workDir;
    options.input = "text";
    try {
      TChildProcess child(r.program, {"exit", "0"}, options);
      ADD_FAILURE() << "started " << r.program;
    } catch (const EProcessError& e) {
      EXPECT_EQ(e.Error(), r.error) << r.program;
      EXPECT_EQ(e.Message().rfind("Cannot start " + r.program + ": ", 0), 0u) << e.Message();
    }
  }
}

// A stand-in xdg-open logs each target with whether it leads a session of
// its own; "fail" ends with 3 (no program for it), "browser" runs until
// released, as a browser xdg-open starts itself does.
TEST_F(ChildProcessTest, OpenDocumentReturnsAtOnceAndTellsAFailureOnTheMainThread) {
  const std::string log = dir_ + "/log", release = dir_ + "/release";
  const std::string script = dir_ + "/xdg-open";
  // Field 6 of /proc/PID/stat is the session id, equal to the shell's own pid when it leads a
  // session. The browser branch polls for the release file at most 200 times, 0.05 seconds apart,
  // so it ends after about 10 seconds even if the test fails early.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "[ \"$(cut -d' ' -f6 /proc/$$/stat)\" = $$ ] && own=session || own=shared\n"
                        << "if [ \"$1\" = browser ]; then\n"
                        << "  i=0; while [ ! -e '" << release << "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                        << "fi\n"
                        << "printf '[%s] %s\\n' \"$1\" $own >> '" << log << "'\n"
                        << "[ \"$1\" != fail ] || exit 3\n";
  ::chmod(script.c_str(), 0700);
  EnvGuard path("PATH", dir_ + ":/usr/bin:/bin");
  std::vector<int> told;
  bool offTheMainThread = false;
  const TOpenFailed failed = [&](int code) {
    offTheMainThread |= !IsMainThread();
    told.push_back(code);
  };
  // Gives up after 1000 rounds, so a condition that never holds fails the checks that follow
  // instead of hanging.
  const auto pumpUntil = [](const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) ProcessMainThreadQueue(10);
  };

  OpenDocument("browser", failed);
  EXPECT_EQ(ReadFile(log), "") << "OpenDocument waited for the browser";
  OpenDocument("http://host/a b;c $(id)", failed);
  OpenDocument("fail", failed);
  EXPECT_TRUE(told.empty()) << "a failure was told before the main thread pumped";
  pumpUntil([&] { return !told.empty(); });
  EXPECT_EQ(told, std::vector<int>{3});
  EXPECT_FALSE(offTheMainThread);
  std::ofstream(release).put('\n');
  pumpUntil([&] { return ReadFile(log).find("[browser]") != std::string::npos; });
  const std::string logged = ReadFile(log);
  for (const char* line : {"[http://host/a b;c $(id)] session\n", "[fail] session\n", "[browser] session\n"})
    EXPECT_NE(logged.find(line), std::string::npos) << line << " in " << logged;
  // The browser, still running when the worker gave up, ended with 0.
  ProcessMainThreadQueue(0);
  EXPECT_EQ(told, std::vector<int>{3});

  // With nothing to find on PATH the start itself fails, and that raises in the caller; the
  // callback is for a program that started and ended with a nonzero code. This guard is destroyed
  // before the first one, so PATH returns to its original value in two steps.
  EnvGuard none("PATH", dir_ + "/empty");
  try {
    OpenDocument("x", failed);
    ADD_FAILURE() << "started an xdg-open that is not there";
  } catch (const EProcessError& e) {
    EXPECT_EQ(e.Error(), ENOENT);
  }
}
