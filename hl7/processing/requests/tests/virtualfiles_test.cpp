// Server-distributed virtual files against the scripted peer, over the real
// settings store and real files in the tests' throw-away data directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/core/checksums.h"
#include "framework/core/framework.h"
#include "framework/core/strutils.h"
#include "hl7/processing/requests/tests/spr_fixture.h"
#include "hl7/processing/requests/virtualfiles.h"

namespace {

using conntest::Raised;
using sprtest::Peer;
using sprtest::SPRPeerTest;

// The folder of the global settings file. It ends with a separator, which is why the tests append
// names such as FILES directly.
std::string DataDir() { return ExtractFilePath(GetFramework()->GetGlobalStorage()->GetFileName()); }

// Starts each test without the FILES folder and without stored entries, since both live in a data
// directory that the tests share. What the server offers is built up with Serve and then published
// with List.
class VirtualFilesTest : public SPRPeerTest {
 protected:
  void SetUp() override {
    SPRPeerTest::SetUp();
    std::filesystem::remove_all(DataDir() + "FILES");
    GetFramework()->GetGlobalStorage()->EraseSection("VIRTUAL_FILES");
  }
  // A server file: its CURRENTFILES row and its LOADFILE reply.
  void Serve(const std::string& name, const std::string& listed, const std::string& content) {
    // The row is just collected here and reaches the peer with List, so Serve has to come first.
    // The listed digest is separate from the content, which lets a test announce one that does not
    // fit.
    rows_.push_back("RDT|" + name + "|" + listed);
    SetReply("LOADFILE." + name, {"QAK|IFILEMANAGER|OK", "RDT|" + Base64EncodeStr(content)});
  }
  void List() { SetReply("CURRENTFILES", rows_); }
  // How many requests asked for the procedure (and file).
  size_t Asked(const std::string& what) {
    // Counts requests that contain the text, so a request naming it twice still adds 1.
    size_t n = 0;
    for (const std::string& block : Requests())
      if (block.find(what) != std::string::npos) ++n;
    return n;
  }
  // The reply's fixed head: the acknowledgement, then the description of a table with two columns,
  // name and hash. Serve appends the rows.
  std::vector<std::string> rows_ = {"QAK|IFILEMANAGER|OK", "RDF|2|Name^ST^40~Hash^ST^32"};
};

TEST_F(VirtualFilesTest, TheListLoadsFromTheSettingsWithTheFixedNames) {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  // An entry is stored as path|hash. The blanks around both parts are dropped on loading, and an
  // entry without a bar, like the next one, has an empty hash.
  storage->WriteString("VIRTUAL_FILES", "Codes", "  /data/codes.txt  |  0123abcd  ");
  storage->WriteString("VIRTUAL_FILES", "Plain", "/data/plain.txt");
  storage->WriteString("VIRTUAL_FILES", "RADIOLOGY", "/data/rad.txt|ff");
  Ref<TClientHL7Files> files(new TClientHL7Files);
  files->Reload();
  struct Row {
    const char* name;
    std::string path, hash;
  };
  // The first row asks for codes while the entry is stored as Codes, so names are found without
  // regard to case. The last three were not stored by this test and have neither path nor hash.
  const Row rows[] = {{"codes", "/data/codes.txt", "0123abcd"}, {"Plain", "/data/plain.txt", ""},
                      {"RADIOLOGY", "/data/rad.txt", "ff"},     {"aussie.adm", "", ""},
                      {"thesaurus.adt", "", ""},                {"PKI_DLL", "", ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int32_t at = files->IndexOf(row.name);
    ASSERT_GE(at, 0);
    EXPECT_EQ(files->GetFile(at).Path, row.path);
    EXPECT_EQ(files->GetFile(at).Hash, row.hash);
  }
  EXPECT_EQ(files->Count(), 10);
  TStringList names;
  files->GetNames(names);
  EXPECT_EQ(names[0], "AUSPATH");  // sorted without regard to case
  EXPECT_EQ(names[1], "aussie.adm");
  EXPECT_EQ(Raised([&] { files->AddFile("auspath", "", ""); }).second, "Duplicate Value:auspath");
  EXPECT_EQ(Raised([&] { files->GetFile(10); }).first, "EListError");
  // An unknown name does not match, yet it can be found in the list afterwards. The count of 10
  // and the index error are therefore checked before this call.
  EXPECT_FALSE(files->HashMatches("Unknown.txt", "00"));
  EXPECT_EQ(files->IndexOf("unknown.TXT"), files->IndexOf("Unknown.txt"));
  EXPECT_GE(files->IndexOf("Unknown.txt"), 0);
  // Filled beforehand to show that reading a missing file empties the string instead of leaving
  // the old content.
  std::string content = "left";
  files->ReadFile("Codes", content);  // no such file on disk
  EXPECT_EQ(content, "");
  EXPECT_FALSE(files->FileAvailable("Codes"));
}

TEST_F(VirtualFilesTest, TheLocalRefreshStoresEachFilesDigest) {
  const std::string path = DataDir() + "local-codes.txt";
  SaveStringToFile(path, "A^Alpha^L\r\n");
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  storage->WriteString("VIRTUAL_FILES", "Local", path + "|stale");
  // This file does not exist, so its old digest has to be cleared rather than kept.
  storage->WriteString("VIRTUAL_FILES", "Gone", DataDir() + "gone.txt|stale");
  Ref<THL7Files> files(new THL7Files);
  files->Reload();
  files->CheckFilesareUptodate();
  EXPECT_EQ(files->GetFile(files->IndexOf("Local")).Hash, MD5HexLower("A^Alpha^L\r\n"));
  EXPECT_EQ(files->GetFile(files->IndexOf("Gone")).Hash, "");
  EXPECT_EQ(storage->ReadString("VIRTUAL_FILES", "Local", ""), path + "|" + MD5HexLower("A^Alpha^L\r\n"));
  EXPECT_EQ(storage->ReadString("VIRTUAL_FILES", "AUSPATH", "<none>"), "|");
  EXPECT_TRUE(files->FileAvailable("local"));
  std::string content;
  files->ReadFile("LOCAL", content);
  EXPECT_EQ(content, "A^Alpha^L\r\n");
  ::unlink(path.c_str());
}

TEST_F(VirtualFilesTest, AnUpdateFetchesWhatDiffersAndKeepsEveryFileAsData) {
  const std::string codes = "A^Alpha^L\r\nB^Beta^L\r\n";
  // The length 5 is needed because the bytes contain a zero; without it the string would stop
  // after the third byte.
  const std::string library = std::string("MZ\x90\0\x03", 5) + "not for running";
  Serve("ExtraReportCodes.txt", MD5HexLower(codes), codes);
  Serve("Viewer.DLL", MD5HexLower(library), library);
  // The digest is that of another text, so this file is fetched but must not be stored.
  Serve("Damaged.txt", MD5HexLower("what was listed"), "what came");
  Serve("AUSPATH", "", "never asked for");  // listed with the digest the entry has
  const char* refused[] = {"../escape.txt", "sub/inner.txt", "/etc/owned", "back\\slash.txt", "..", "."};
  for (std::string name : refused) {
    // A backslash starts an escape in HL7, so the one in the name is sent as \E\. The loop works
    // on a copy, and the plain name is used in the checks below.
    if (name.find('\\') != std::string::npos) name.replace(name.find('\\'), 1, "\\E\\");  // HL7's escape
    rows_.push_back("RDT|" + name + "|" + MD5HexLower(codes));
  }
  List();
  Ref<TClientHL7Files> files(new TClientHL7Files);
  files->Reload();
  fakes::ClearJournal();
  files->CheckFilesareUptodate();
  const std::vector<std::string> journal = fakes::Journal();
  // One log line for each of the six refused names.
  EXPECT_EQ(std::count_if(journal.begin(), journal.end(),
                          [](const std::string& line) { return line.rfind("Log 2 Virtual file refused", 0) == 0; }),
            6);

  std::string content;
  files->ReadFile("ExtraReportCodes.txt", content);
  EXPECT_EQ(content, codes);
  EXPECT_EQ(files->GetFile(files->IndexOf("ExtraReportCodes.txt")).Path, DataDir() + "FILES/ExtraReportCodes.txt");
  // A library is stored as data like the rest: in FILES, not executable.
  const std::string dll = DataDir() + "FILES/Viewer.DLL";
  EXPECT_EQ(LoadFileToString(dll), library);
  EXPECT_FALSE(FileExists(DataDir() + "Viewer.DLL"));
  struct stat st{};
  ASSERT_EQ(::stat(dll.c_str(), &st), 0);
  // 0111 covers the execute bits of owner, group and others.
  EXPECT_EQ(st.st_mode & 0111, 0u);
  // A content whose digest is not the listed one is not written.
  EXPECT_FALSE(FileExists(DataDir() + "FILES/Damaged.txt"));
  EXPECT_EQ(files->GetFile(files->IndexOf("Damaged.txt")).Path, "");
  EXPECT_EQ(Asked("Filename^AUSPATH"), 0u);
  for (const char* name : refused) {
    SCOPED_TRACE(name);
    EXPECT_EQ(files->IndexOf(name), -1);
    EXPECT_EQ(Asked(std::string("Filename^") + name), 0u);
  }
  EXPECT_FALSE(FileExists(DataDir() + "escape.txt"));
  // The two good files and the damaged one. AUSPATH is not among them because its listed digest,
  // empty, equals that of its entry.
  EXPECT_EQ(Asked("LOADFILE"), 3u);
  EXPECT_EQ(Asked("CURRENTFILES"), 1u);
  // The list was saved; the next update brings the new file's digest in
  // and fetches nothing that is already there.
  EXPECT_EQ(GetFramework()->GetGlobalStorage()->ReadString("VIRTUAL_FILES", "Viewer.DLL", ""), dll + "|");
  Peer().ClearRequests();
  files->CheckFilesareUptodate();
  // The first update saved the path with an empty hash. The digest is there now, and because it
  // equals the listed one the library is not fetched again.
  EXPECT_EQ(files->GetFile(files->IndexOf("Viewer.DLL")).Hash, MD5HexLower(library));
  EXPECT_EQ(Asked("LOADFILE"), 1u);  // only the damaged one again
}

TEST_F(VirtualFilesTest, OnlyOneUpdateRunsAtATime) {
  List();
  // A slow reply keeps the first update running while the second caller arrives.
  Peer().Write("stall", "0.4");
  Ref<IHL7Files> shared = GetVirtualFiles();
  auto* client = dynamic_cast<TClientHL7Files*>(shared.get());
  ASSERT_NE(client, nullptr);
  // Two callers at once: one compare-and-exchange lets one through.
  std::atomic<int> ready{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < 2; ++i)
    callers.emplace_back([&] {
      // Each thread waits until both have counted themselves in, so the two calls start as close
      // together as possible.
      ++ready;
      while (ready < 2) std::this_thread::yield();
      shared->CheckFilesareUptodate();
    });
  for (std::thread& t : callers) t.join();
  EXPECT_EQ(Asked("CURRENTFILES"), 1u);

  Peer().ClearRequests();
  // Returns before the update has begun, so the test waits for Updating before it makes the second
  // call.
  shared->StartUpdate();
  while (!client->Updating()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  shared->StartUpdate();  // while one runs: nothing
  while (client->Updating()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Gives an update wrongly started by the second call time to send its request, which the count
  // below would then show.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Asked("CURRENTFILES"), 1u);
  EXPECT_FALSE(client->Updating());
}

}  // namespace
