/*
 * Tests the archetype repository with archetypes made in memory, downloaded from a local HTTP
 * server and read from a temporary folder. The fixture points the configured download address at
 * the server before each test and clears it afterwards. One server lives through all the tests, so
 * they measure requests against a count taken at their start. Errors are compared as text, with
 * the exception's class and message joined by Raised.
 */
#include "archetypes/reading/adlmanager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "archetypes/model/archetype.h"
#include "archetypes/model/factory.h"
#include "config/frameworkconfig.h"
#include "config/gen/terminology.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/exceptions.h"
#include "framework/net/tests/tsl_test_server.h"
#include "framework/net/tsl_http.h"
#include "platform/lexyacc/lexyacc.h"
#include "platform/tests/tempfolder.h"

namespace {

// The id stands in the text, apart from the path the text is served under, so a reply can carry
// another id than the one asked for.
std::string ArchetypeText(const std::string& id) {
  return "archetype\n  " + id +
         "\nconcept\n  [at0000]\ndefinition\n  OBSERVATION[at0000] matches {\n    data matches {\n"
         "      ELEMENT[at0001] occurrences matches {0..1} matches {\n        value matches {|0..300|}\n"
         "      }\n    }\n  }\nontology\n";
}

Ref<IArchetype> Made(const std::string& id) { return Ref<IArchetype>(new TEHRArchetype(id)); }

// Serves path -> reply text; anything else is a 404.
class TArchetypeServer {
 public:
  TArchetypeServer()
      : server_([this](tsltest::TestConn& c) {
          const std::string request = c.ReadRequest();
          // Without a request there is no path to cut out, so no reply is sent.
          if (request.empty()) return;
          // The path lies between the first two blanks: in "GET /archetypes/a.adl HTTP/1.1" start
          // is 4, the next blank is at 21, and the 17 characters between are the path.
          const size_t start = request.find(' ') + 1;
          const std::string path = request.substr(start, request.find(' ', start) - start);
          std::string body;
          bool found;
          {
            // The reply is copied under the lock and sent after its release, so a slow client does
            // not hold up Serve.
            std::lock_guard lock(mutex_);
            auto it = replies_.find(path);
            found = it != replies_.end();
            if (found) body = it->second;
          }
          // The reason phrase of the 404 matters: "Not Found" comes back as the message of the
          // exception the tests expect.
          c.Send(found ? "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body
                       : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
          c.Close();
        }) {}
  // The path is the full one, with "/archetypes/" in front and ".adl" behind; serving it again
  // replaces the reply.
  void Serve(const std::string& path, const std::string& body) {
    std::lock_guard lock(mutex_);
    replies_[path] = body;
  }
  std::string Base() const { return server_.Url("/archetypes/"); }
  // Counts the requests answered with 404 as well.
  size_t RequestCount() { return server_.Requests().size(); }

 private:
  std::mutex mutex_;
  std::map<std::string, std::string> replies_;
  // Declared last, so it is built after the mutex and the map its handler uses and destroyed
  // before them.
  tsltest::TestServer server_;
};

TArchetypeServer& Server() {
  // Built at the first call and kept until the program ends, so its replies and request count
  // carry over from one test to the next.
  static TArchetypeServer server;
  return server;
}

class Repository : public ::testing::Test {
 protected:
  void SetUp() override {
    GetFrameworkConfig()->GetArchetypeConfig()->SetDownloadBase(Server().Base());
    fakes::ClearJournal();
  }
  void TearDown() override {
    GetFrameworkConfig()->GetArchetypeConfig()->SetDownloadBase("");
    ResetADLFactory();
  }
  // gtest builds a new fixture object for each test, so each starts with an empty repository.
  Ref<IADLManager> manager_{new TADLManager};
};

// Returns a text even when nothing is thrown, so a missing exception fails the comparison and
// shows as "nothing raised".
template <class F>
std::string Raised(F f) {
  try {
    f();
  } catch (const std::exception& e) {
    return ExceptionClassName(e) + ": " + ExceptionMessage(e);
  }
  return "nothing raised";
}

TEST_F(Repository, KeepsTheLastAddedWhateverTheirUseAndCapacityChangesAtTheNextAdd) {
  EXPECT_EQ(manager_->GetCapacity(), 20);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(manager_->Add(Made("a." + std::to_string(i)), "f" + std::to_string(i)), i);
  Ref<IArchetype> found;
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(manager_->Find("A.0", found));  // any case
  EXPECT_EQ(manager_->GetRecord(0)->useCount, 5);
  EXPECT_EQ(manager_->Add(Made("A.3"), "again"), 3);  // listed: nothing changes
  EXPECT_EQ(manager_->GetRecord(3)->fileName, "f3");
  // The answer is the index before the trim: 20 here, while the new record ends up at 19 once a.0
  // has gone.
  EXPECT_EQ(manager_->Add(Made("a.20"), "f20"), 20);  // answered before the trim
  EXPECT_EQ(manager_->Count(), 20);
  EXPECT_EQ(manager_->IndexOf("a.0"), -1);  // the oldest went, however often it was found
  EXPECT_EQ(manager_->IndexOf("A.20"), 19);

  manager_->SetCapacity(5);
  // A smaller capacity does not shorten the list by itself. The next Add makes 21 records, a.1 to
  // a.21, and keeps the last five, so a.17 moves to index 0.
  EXPECT_EQ(manager_->Count(), 20);
  manager_->Add(Made("a.21"), "f21");
  EXPECT_EQ(manager_->Count(), 5);
  EXPECT_EQ(manager_->IndexOf("a.17"), 0);
  manager_->Delete(0);
  EXPECT_EQ(manager_->IndexOf("a.18"), 0);
  // Four records are left after the deletion, so 4 is the first index out of range.
  EXPECT_EQ(Raised([&] { manager_->GetRecord(4); }), "EListError: List index out of bounds (4)");
  manager_->Clear();
  EXPECT_EQ(manager_->Count(), 0);
}

TEST_F(Repository, DownloadsWhatItDoesNotHoldAndKeepsItUnderTheIdItsTextCarries) {
  Server().Serve("/archetypes/openEHR-EHR-OBSERVATION.dl.v1.adl", ArchetypeText("openEHR-EHR-OBSERVATION.dl.v1"));
  Server().Serve("/archetypes/openEHR-EHR-OBSERVATION.asked.v1.adl", ArchetypeText("openEHR-EHR-OBSERVATION.other.v1"));
  Ref<IArchetype> found;
  const size_t before = Server().RequestCount();
  ASSERT_TRUE(manager_->Find("openEHR-EHR-OBSERVATION.dl.v1", found));
  ASSERT_TRUE(found);
  EXPECT_EQ(manager_->IndexOf("openehr-ehr-observation.DL.v1"), 0);
  EXPECT_EQ(manager_->GetRecord(0)->fileName, "openEHR-EHR-OBSERVATION.dl.v1.adl");
  // The Find that downloads does not count as a use; the one answered from the list does.
  EXPECT_EQ(manager_->GetRecord(0)->useCount, 0);
  ASSERT_TRUE(manager_->Find("OPENEHR-EHR-OBSERVATION.DL.V1", found));  // listed now: no request
  EXPECT_EQ(manager_->GetRecord(0)->useCount, 1);
  EXPECT_EQ(Server().RequestCount(), before + 1);

  ASSERT_TRUE(manager_->Find("openEHR-EHR-OBSERVATION.asked.v1", found));
  std::string id;
  found->GetArchetypeId(id);
  EXPECT_EQ(id, "openEHR-EHR-OBSERVATION.other.v1");
  EXPECT_EQ(manager_->IndexOf("openEHR-EHR-OBSERVATION.other.v1"), 1);
  EXPECT_EQ(manager_->GetRecord(1)->fileName, "openEHR-EHR-OBSERVATION.other.v1.adl");
  manager_->Find("openEHR-EHR-OBSERVATION.asked.v1", found);  // still not listed under the asked id
  // One request for the first archetype and two for the asked id: its text was listed under the
  // other id, so the second Find had to ask again. The count stays at 2 because that other id is
  // already listed.
  EXPECT_EQ(Server().RequestCount(), before + 3);
  EXPECT_EQ(manager_->Count(), 2);
}

TEST_F(Repository, RefusesWhatItCannotAskForOrRead) {
  Server().Serve("/archetypes/broken.v1.adl", "archetype\n  broken.v1\nconcept\n");
  // A readable archetype followed by blanks, longer than the limit by the length of its text, so
  // its size is the sole reason to refuse it.
  Server().Serve("/archetypes/huge.v1.adl", ArchetypeText("huge.v1") + std::string(kMaxArchetypeDownload, ' '));
  const size_t before = Server().RequestCount();
  Ref<IArchetype> found;
  struct TCase {
    const char* what;
    // The start of the expected text; a syntax error's message may go on after it.
    std::string id, raised;
    // Requests this case adds: 0 where the id is refused before anything is sent.
    size_t requests;
  } cases[] = {
      {"a path in the id", "../secret", "EADLNotAvailableError: The archetype id \"../secret\" cannot be downloaded", 0},
      {"a query in the id", "a.v1?x=1", "EADLNotAvailableError: The archetype id \"a.v1?x=1\" cannot be downloaded", 0},
      {"an empty id", "", "EADLNotAvailableError: The archetype id \"\" cannot be downloaded", 0},
      {"not served", "missing.v1", "EtslHTTPProtocolException: Not Found", 1},
      {"not ADL", "broken.v1", "EYaccException: syntax error", 1},
      {"larger than 8 MB", "huge.v1", "EADLNotAvailableError: The archetype reply is larger than 8388608 bytes", 1},
  };
  size_t requests = before;
  for (const TCase& c : cases) {
    const std::string raised = Raised([&] { manager_->Find(c.id, found); });
    EXPECT_EQ(raised.substr(0, c.raised.size()), c.raised) << c.what << ": " << raised;
    // The same variable goes through all the cases, so a failing Find must leave it empty.
    EXPECT_FALSE(found) << c.what;
    requests += c.requests;
    EXPECT_EQ(Server().RequestCount(), requests) << c.what;
  }
  EXPECT_EQ(manager_->Count(), 0);

  // No download address: nowhere to ask.
  GetFrameworkConfig()->GetArchetypeConfig()->SetDownloadBase("");
  EXPECT_EQ(Raised([&] { manager_->Find("missing.v1", found); }),
            "EADLNotAvailableError: The archetype \"missing.v1\" is not listed and no archetype download address is set");
  GetFrameworkConfig()->GetArchetypeConfig()->SetDownloadBase("file:///etc/");
  EXPECT_EQ(Raised([&] { manager_->Find("missing.v1", found); }),
            "EADLNotAvailableError: The archetype download address \"file:///etc/\" is not an http or https address");
  EXPECT_EQ(Server().RequestCount(), requests);
}

TEST_F(Repository, ReadsAFolderOnceAndLogsTheFilesItCannotRead) {
  namespace fs = std::filesystem;
  const testing_files::TTempFolder temp("zudaz_adl_folder_");
  const fs::path folder = temp.Dir();
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // repository reads it.
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; };
  write("b.adl", ArchetypeText("test-b.v1"));
  // Starts with a UTF-8 byte order mark, which must not keep the archetype from being read.
  write("a.adl", "\xEF\xBB\xBF" + ArchetypeText("test-a.v1"));
  write("c.adl", "not an archetype");
  write("d.txt", ArchetypeText("test-d.v1"));

  TStringList ids;
  // The result counts the .adl files, including c.adl, which cannot be read; d.txt is passed over.
  // The ids come in order of file name, although b.adl was written first.
  EXPECT_EQ(manager_->ReadFolder(folder.string(), ids), 3);
  EXPECT_EQ(ids.Text(), "a.adl=test-a.v1\r\nb.adl=test-b.v1\r\n");
  EXPECT_EQ(manager_->Count(), 2);
  const std::vector<std::string> journal = fakes::Journal();
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[0], "Log 2 Error loading archetype: c.adl");
  EXPECT_EQ(journal[1].rfind("LogException TADLManager.ReadFolder: EYaccException syntax error", 0), 0u) << journal[1];

  // The second pass finds every file by its name: the one read before is
  // not read again, even when its text has changed meanwhile.
  Ref<IArchetype> first;
  // Finds the record by its file name in any case and yields the archetype already read, kept to
  // compare with the one loaded below.
  manager_->LoadFile((folder / "A.ADL").string(), first);
  write("a.adl", "broken now");
  fakes::ClearJournal();
  ids.Clear();
  EXPECT_EQ(manager_->ReadFolder(folder.string() + "/", ids), 3);
  EXPECT_EQ(ids.Text(), "a.adl=test-a.v1\r\nb.adl=test-b.v1\r\n");
  // c.adl never got a record, so it is read again and logs its two entries again.
  EXPECT_EQ(fakes::Journal().size(), 2u);  // only c.adl again
  Ref<IArchetype> again;
  manager_->LoadFile((folder / "a.adl").string(), again);
  // The same object, not an equal one: the file now holds "broken now" and would fail if it were
  // read.
  EXPECT_EQ(again.get(), first.get());
  EXPECT_EQ(Raised([&] { manager_->LoadFile((folder / "none.adl").string(), again); }).rfind("EFOpenError", 0), 0u);
}

TEST_F(Repository, TheRegistrarServesOneRepository) {
  Ref<IADLManager> first = GetADLManager();
  ASSERT_TRUE(first);
  EXPECT_EQ(first.get(), GetADLManager().get());
  // The model finds a parent through it.
  first->Clear();
  first->Add(Made("parent.v1"), "parent.v1.adl");
  Ref<IArchetype> parent;
  // The case differs from the id added, so the parent is found by the same case-blind comparison
  // as in Find.
  Made("child.v1")->FindArchetype("PARENT.v1", parent);
  EXPECT_TRUE(parent);
  first->Clear();
}

}  // namespace
