// The launcher against a real program (platform/tests/child/process_child.cpp)
// and a fake xdg-open.
#include "config/launch/launcher.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "config/launch/tests/launchertesting.h"

namespace {
const std::string kChild = ZUDAZ_PROCESS_CHILD;

// Copies the list into a vector, so that one EXPECT_EQ compares all lines and prints them when
// they differ.
std::vector<std::string> Lines(const TStringList& list) {
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list.Count(); ++i) lines.push_back(list[i]);
  return lines;
}

// Names starting with a dot are left out, which drops "." and ".." too. A folder that cannot be
// opened gives an empty list.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

// Capture-mode runs whose temporary files land in a folder of the test.
class CaptureTest : public ::testing::Test {
 protected:
  // temp_ is declared before runtime_, because the guard needs the folder's path here. Keep that
  // order.
  CaptureTest() : runtime_("XDG_RUNTIME_DIR", temp_.Path()) {
    launcher_.SetFileName(kChild);
    launcher_.SetCaptureScreen(true);
    // Ten seconds keep a stuck child from hanging the test, since the launcher's default is to
    // wait for ever.
    launcher_.SetTimeout(10000);
    launcher_.OnFinished = [this](TObject*) { ++finished_; };
    launcher_.OnTimeout = [this](TObject*) { ++timedOut_; };
  }
  // Runs after each test of the fixture, so the runs that raise or time out must also leave the
  // folder empty.
  void TearDown() override { EXPECT_EQ(FilesIn(temp_.Path()), std::vector<std::string>{}); }

  TestFolder temp_;
  EnvGuard runtime_;
  TebLauncher launcher_{nullptr};
  int finished_ = 0;
  int timedOut_ = 0;
};
}  // namespace

TEST(Launcher, DefaultsAndTheErrorCodeException) {
  TebLauncher l(nullptr);
  EXPECT_EQ(l.Action(), "Open");
  // The value of kInfiniteWait.
  EXPECT_EQ(l.Timeout(), 0xFFFFFFFFu);
  EXPECT_EQ(l.ShowMode(), smNormal);
  EXPECT_FALSE(l.CaptureScreen());
  const EWinExError e = WinExError(-1);
  EXPECT_EQ(e.Message(), "Errorcode: -1");
  EXPECT_EQ(e.Code(), -1);
}

TEST_F(CaptureTest, ExitCodesAndFinishedEvent) {
  // 255 is the highest status a process can exit with. ExitCode() is also 0 before a run ends, so
  // for code 0 it is the event count below that shows the run finished.
  for (int code : {0, 3, 255}) {
    launcher_.SetParameters("exit " + std::to_string(code));
    launcher_.Execute();
    EXPECT_EQ(launcher_.ExitCode(), code);
    EXPECT_GT(launcher_.ProcessId(), 0);
  }
  EXPECT_EQ(finished_, 3);
  EXPECT_EQ(timedOut_, 0);
}

TEST_F(CaptureTest, InputLinesEndInCarriageReturnsThroughAPipe) {
  TStringList input;
  input.Add("my pass phrase");
  input.Add("");
  input.Add("last");
  launcher_.SetKeyboardInput(input);
  input.Clear();  // the launcher holds its own copy
  launcher_.SetParameters("echo");
  launcher_.Execute();
  // The child receives "my pass phrase\r\rlast\r", so the empty line must survive as a line of its
  // own. "end" is not among the input lines; the child adds it.
  EXPECT_EQ(Lines(launcher_.Output()), (std::vector<std::string>{"my pass phrase", "", "last", "end"}));
  launcher_.SetParameters("stdin");
  launcher_.Execute();
  EXPECT_EQ(Lines(launcher_.Output()), std::vector<std::string>{"pipe"});
}

TEST_F(CaptureTest, QuotedParametersAreArgumentsNeverCommands) {
  // The child prints each argument in brackets. Quotes group words and disappear, '' is still an
  // argument, and \" inside double quotes gives a plain quote. "$HOME", ";" and backquotes arrive
  // as typed, which they would not if a shell read the line.
  const struct {
    const char* parameters;
    std::vector<std::string> output;
  } rows[] = {
      {"args 'two words' \"x;y\" $HOME", {"[two words]", "[x;y]", "[$HOME]"}},
      {"args a;touch /tmp/zudaz-hacked", {"[a;touch]", "[/tmp/zudaz-hacked]"}},
      {"args \"$(id)\" `id` '' \"a \\\"b\\\"\"", {"[$(id)]", "[`id`]", "[]", "[a \"b\"]"}},
  };
  for (const auto& r : rows) {
    launcher_.SetParameters(r.parameters);
    launcher_.Execute();
    EXPECT_EQ(Lines(launcher_.Output()), r.output) << r.parameters;
  }
  // The quote is never closed. Arguments() turns the conversion error into EWinExError before a
  // temporary file exists.
  launcher_.SetParameters("args 'open");
  EXPECT_THROW(launcher_.Execute(), EWinExError);
}

TEST_F(CaptureTest, StartFolderIsTheProgramsOwnUnlessGiven) {
  launcher_.SetParameters("pwd");
  launcher_.Execute();
  // The run itself stored this folder in the launcher, which had none before.
  EXPECT_EQ(launcher_.StartDir(), ExtractFilePath(kChild));
  std::string folder = ExtractFilePath(kChild);
  // ExtractFilePath keeps the trailing slash, and pwd prints none.
  folder.pop_back();
  EXPECT_EQ(Lines(launcher_.Output()), std::vector<std::string>{folder});
  launcher_.SetStartDir(temp_.Path() + "/missing");
  try {
    launcher_.Execute();
    ADD_FAILURE() << "no error";
  } catch (const EWinExError& e) {
    EXPECT_EQ(e.Message(), "Starting Directory '" + temp_.Path() + "/missing' does not exist.");
  }
}

TEST_F(CaptureTest, TimeOutFiresItsEventAndLeavesNoFileBehind) {
  // The child sleeps well past the 100 ms timeout. A return within 1400 ms shows that Execute did
  // not wait for the sleep to end.
  launcher_.SetParameters("sleep 1500");
  launcher_.SetTimeout(100);
  const auto start = std::chrono::steady_clock::now();
  launcher_.Execute();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
  EXPECT_EQ(timedOut_, 1);
  EXPECT_EQ(finished_, 0);
  // WaitFor reads the exit code only when the child has ended, so the 0 set at the start of
  // Execute remains.
  EXPECT_EQ(launcher_.ExitCode(), 0);
}

TEST_F(CaptureTest, UnreadableOutputBecomesOneLine) {
  launcher_.SetParameters("unlinkout");
  launcher_.Execute();
  // The output file cannot be opened again after this run, so the launcher writes its own line.
  // The 5 is the child's exit code, which WaitFor stored before the file was read.
  EXPECT_EQ(Lines(launcher_.Output()), std::vector<std::string>{"Error code: 5 on leaving Application"});
}

TEST_F(CaptureTest, ExistenceCheckRunsOnceUntilItPasses) {
  launcher_.SetFileName(temp_.Path() + "/missing");
  try {
    launcher_.Execute();
    ADD_FAILURE() << "no error";
  } catch (const EWinExError& e) {
    EXPECT_EQ(e.Message(), "Could not Find Executable: " + temp_.Path() + "/missing");
    // The check raises before any process starts, and Execute had already set the id to 0.
    EXPECT_EQ(launcher_.ProcessId(), 0);
  }
  launcher_.SetFileName(kChild);
  launcher_.SetParameters("exit 0");
  launcher_.Execute();
  // The check passed once: a missing program now fails at its start.
  launcher_.SetFileName(temp_.Path() + "/missing");
  // An existing folder gets the run past the start folder check, so the error comes from starting
  // the program.
  launcher_.SetStartDir(temp_.Path());
  try {
    launcher_.Execute();
    ADD_FAILURE() << "no error";
  } catch (const EWinExError& e) {
    EXPECT_EQ(e.Message(), "Errorcode: -1");
    EXPECT_EQ(e.Code(), -1);
  }
}

TEST(TempFiles, NewEmptyPrivateFilesInTheUsersFolder) {
  TestFolder folder;
  EnvGuard runtime("XDG_RUNTIME_DIR", folder.Path());
  const std::string a = NewTempFileName("PGP");
  const std::string b = NewTempFileName("PGP");
  EXPECT_NE(a, b);
  for (const std::string& name : {a, b}) {
    EXPECT_EQ(name.rfind(folder.Path() + "/PGP", 0), 0u) << name;
    struct stat st;
    ASSERT_EQ(::lstat(name.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
  }
  // A value that names no folder is skipped, so the next file lands in $TMPDIR.
  EnvGuard gone("XDG_RUNTIME_DIR", folder.Path() + "/missing");
  EnvGuard tmp("TMPDIR", folder.Path());
  EXPECT_EQ(NewTempFileName("In").rfind(folder.Path() + "/In", 0), 0u);
  // /proc is a folder, so it is chosen, but no file can be made in it. The function then raises
  // and does not go on to /tmp.
  EnvGuard locked("TMPDIR", "/proc");
  EnvGuard none("XDG_RUNTIME_DIR", "/proc");
  EXPECT_THROW(NewTempFileName("x"), EInOutError);
}

TEST(ShellMode, OpenRunsProgramsAndHandsTheRestToTheDesktop) {
  FakeXdgOpen desktop;
  TestFolder folder;
  TebLauncher l(nullptr);
  int finished = 0;
  l.OnFinished = [&](TObject*) { ++finished; };
  l.SetFileName(kChild);
  l.SetParameters("exit 6");
  l.Execute();
  EXPECT_EQ(l.ExitCode(), 6);
  // An executable file is started directly, so the fake xdg-open has logged nothing yet.
  EXPECT_EQ(desktop.Log(), "");
  // A document: its path as the one argument, the parameters not at all.
  const std::string doc = folder.Path() + "/report one.pdf";
  std::ofstream(doc) << "%PDF";
  TebLauncher d(nullptr);
  d.SetFileName(doc);
  d.SetParameters("--ignored");
  d.Execute();
  EXPECT_EQ(d.ExitCode(), 0);
  TebLauncher web(nullptr);
  // An address is no file; with the check on, Execute would raise "Could not Find Executable".
  web.SetCheckExists(false);
  web.SetFileName("http://host/page?a=1&b=$(id)");
  web.Execute();
  // No file has this name, so it reaches xdg-open unchanged. The exit code 4 is that of the
  // opener.
  web.SetFileName("fail");
  web.Execute();
  EXPECT_EQ(web.ExitCode(), 4);
  EXPECT_EQ(desktop.Log(), "[" + doc + "]\n[http://host/page?a=1&b=$(id)]\n[fail]\n");
  // Only l has a handler, and it has finished one run so far.
  EXPECT_EQ(finished, 1);
  l.SetAction("Print");
  try {
    l.Execute();
    ADD_FAILURE() << "no error";
  } catch (const EWinExError& e) {
    EXPECT_NE(e.Message().find("Print"), std::string::npos) << e.Message();
  }
  // Case is ignored, so this action is accepted and the error comes from the missing start folder.
  l.SetAction("open");
  l.SetStartDir(folder.Path() + "/missing");
  EXPECT_THROW(l.Execute(), EWinExError);
}

TEST(ShellMode, WithoutXdgOpenTheErrorCodeIsRaised) {
  TestFolder empty;
  // PATH holds nothing but an empty folder, so xdg-open cannot be found. Shell mode keeps the
  // system's error number, here 2.
  EnvGuard path("PATH", empty.Path());
  TebLauncher web(nullptr);
  web.SetCheckExists(false);
  web.SetFileName("http://host/");
  try {
    web.Execute();
    ADD_FAILURE() << "no error";
  } catch (const EWinExError& e) {
    EXPECT_EQ(e.Message(), "Errorcode: 2");  // ENOENT
    EXPECT_EQ(e.Code(), 2);
  }
}

namespace {
void WriteScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  ::chmod(path.c_str(), 0700);
}
}  // namespace

// A relative program name means the file of that name from the current
// folder, the one the existence check found, in either mode and whatever
// start folder is given: a file of the same name there never runs instead.
TEST(Launcher, ARelativeProgramIsTheFileTheCheckFound) {
  // The rows vary the form of the name, the mode and the start folder. Only the first leaves the
  // start folder empty, so that capture mode fills it in.
  const struct {
    const char* what;
    const char* fileName;
    bool capture;
    bool otherStartDir;
  } rows[] = {
      {"capture, a folder in the name, no start folder", "bin/tool", true, false},
      {"capture, a start folder of its own", "bin/tool", true, true},
      {"shell, a start folder of its own", "bin/tool", false, true},
      {"shell, a bare name", "tool", false, true},
      {"shell, \"./\" and a bare name", "./tool", false, true},
      {"capture, a bare name", "tool", true, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // work becomes the current folder, other is the start folder given to the child, and runtime
    // takes the temporary files.
    TestFolder work, other, runtime;
    EnvGuard xdg("XDG_RUNTIME_DIR", runtime.Path());
    const std::string log = work.Path() + "/ran";
    ASSERT_EQ(::mkdir((work.Path() + "/bin").c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((other.Path() + "/bin").c_str(), 0700), 0);
    for (const std::string& where : {std::string("/bin/tool"), std::string("/tool")}) {
      // The log's path is absolute, so both scripts write to the same file wherever they run. The
      // right script also notes its working folder.
      WriteScript(work.Path() + where, "echo checked >> '" + log + "'; pwd >> '" + log + "'");
      WriteScript(other.Path() + where, "echo planted >> '" + log + "'");
    }
    InFolder here(work.Path());
    TebLauncher l(nullptr);
    l.SetFileName(r.fileName);
    l.SetCaptureScreen(r.capture);
    if (r.otherStartDir) l.SetStartDir(other.Path());
    l.SetTimeout(10000);
    // Kept as text, so an exception fails this row and the next ones still run.
    std::string error;
    try {
      l.Execute();
    } catch (const std::exception& e) {
      error = e.what();
    }
    EXPECT_EQ(error, "");
    // The working folder still follows StartDir, although the program does not. In the first row
    // capture mode derives "bin/" from "bin/tool", so the script runs in work's bin folder.
    const std::string ranIn = r.otherStartDir                               ? other.Path()
                              : std::string(r.fileName).find('/') != std::string::npos ? work.Path() + "/bin"
                                                                               : work.Path();
    // Comparing the whole log also shows that the script ran exactly once and that no "planted"
    // line was written.
    EXPECT_EQ(ReadWholeFile(log), "checked\n" + ranIn + "\n");
  }
}
