// The server-kept string list over a fake clock and transport: when it
// fetches, what a failed fetch or save leaves, and what it logs.
#include "config/remotelist.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A TDateTime counts days, and a day has 24 * 60 = 1440 minutes.
constexpr TDateTime kMinute = 1.0 / 1440;

// Both callbacks hold a pointer to this object, so it must stay in place and outlive every list
// that uses its transport. In return, a change to lines or down takes effect on the next call
// without making a new transport.
struct TFakeServer {
  std::vector<std::string> lines = {"CHEM=Na,K", "HAEM=FBC"};
  int fetches = 0;
  bool down = false;
  std::vector<std::string> saved;
  TRemoteListTransport Transport() {
    return {[this](const std::string& name, TStringList& out) {
              // Counted before the failure is raised, so fetches includes the attempts that
              // failed.
              ++fetches;
              if (down) throw std::runtime_error("server unreachable");
              EXPECT_EQ(name, "ORDER_NAMES");
              out.Clear();
              for (const std::string& l : lines) out.Add(l);
            },
            [this](const std::string&, const TStringList& in) {
              // Raises before saved is touched, so a refused save leaves the earlier one in place.
              if (down) throw std::runtime_error("server unreachable");
              saved.clear();
              for (int32_t i = 0; i < in.Count(); ++i) saved.push_back(in[i]);
            }};
  }
};

class RemoteList : public ::testing::Test {
 protected:
  TDateTime now_ = 45000.25;
  std::vector<std::string> logged_;
  // The clock and the log callback capture the fixture. The clock reads now_ at each call, so a
  // test moves time by adding to now_, and each logged error arrives as "where: message".
  Ref<IRemoteableStringList> Make(TRemoteListTransport transport) {
    return new TRemoteableStringlist(
        "ORDER_NAMES", std::move(transport), [this] { return now_; },
        [this](const std::exception& e, const std::string& where) { logged_.push_back(where + ": " + e.what()); });
  }
};

// Age is counted in whole minutes and has to exceed 60: at 59 and 60 the two-line copy is served
// although the server now holds one line, and at 61 the list is fetched again.
TEST_F(RemoteList, FetchesFirstThenOnlyWhenMoreThanAnHourOld) {
  TFakeServer server;
  Ref<IRemoteableStringList> list = Make(server.Transport());
  EXPECT_EQ(list->GetList().Count(), 2);
  EXPECT_EQ(server.fetches, 1);
  server.lines = {"CHEM=Na"};
  now_ += 59 * kMinute;
  EXPECT_EQ(list->GetList().Count(), 2) << "59 minutes: the copy";
  now_ += 1 * kMinute;
  // Checked before GetList is called: the passing of time fetches nothing by itself, only a call
  // does.
  EXPECT_EQ(server.fetches, 1);
  list->GetList();
  EXPECT_EQ(server.fetches, 1) << "60 whole minutes are not more than 60";
  now_ += 1 * kMinute;
  EXPECT_EQ(list->GetList().Values("CHEM"), "Na") << "61 minutes: fetched again";
  EXPECT_EQ(server.fetches, 2);
  EXPECT_TRUE(logged_.empty());
}

// GetList does not raise when the server is down; it logs the error and returns the old two lines.
// The failure does not renew the copy's age, so the next call tries again with the clock unmoved.
// That makes three fetches: the first, the failed one and the retry.
TEST_F(RemoteList, AFailedFetchIsLoggedAndKeepsTheCopy) {
  TFakeServer server;
  Ref<IRemoteableStringList> list = Make(server.Transport());
  list->GetList();
  server.down = true;
  now_ += 61 * kMinute;
  EXPECT_EQ(list->GetList().Count(), 2);
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_EQ(logged_[0], "TRemoteableStringlist.GetList: server unreachable");
  server.down = false;
  server.lines = {"X=1"};
  EXPECT_EQ(list->GetList().Count(), 1) << "a failed fetch is tried again on the next call";
  EXPECT_EQ(server.fetches, 3);
}

TEST_F(RemoteList, WithoutATransportAFetchFailsLoggedAndTheCopyStaysEmpty) {
  // A list without its own transport falls back to the one set for the process, so that one has to
  // be cleared too for the fetch to find none.
  SetRemoteableStringListTransport({});
  Ref<IRemoteableStringList> list = Make({});
  EXPECT_EQ(list->GetList().Count(), 0);
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_EQ(logged_[0].rfind("TRemoteableStringlist.GetList: ", 0), 0u);
  TStringList lines;
  lines.Add("A=1");
  EXPECT_ANY_THROW(list->SetList(lines));
  EXPECT_EQ(list->GetList().Values("A"), "1") << "the copy changed before the save failed";
}

TEST_F(RemoteList, SetListChangesTheCopyThenSavesOrRaises) {
  TFakeServer server;
  Ref<IRemoteableStringList> list = Make(server.Transport());
  list->GetList();
  TStringList lines;
  lines.Add("URINE=MSU");
  list->SetList(lines);
  EXPECT_EQ(server.saved, std::vector<std::string>{"URINE=MSU"});
  // The fake keeps a save in saved and leaves lines alone, so a new fetch would return two
  // entries. A count of 1 shows that the list answered from its copy.
  EXPECT_EQ(list->GetList().Count(), 1);
  server.down = true;
  lines.Add("STOOL=MCS");
  // When the save fails the copy is not rolled back. The caller gets the exception, and the list
  // goes on serving both lines, including the one the server never took.
  EXPECT_THROW(list->SetList(lines), std::runtime_error);
  EXPECT_EQ(list->GetList().Count(), 2);
}

// A fetch held open on the server while another thread saves: when it
// returns the server's list from before the save, the saved copy stays.
TEST_F(RemoteList, AFetchBegunBeforeASaveNeverUndoesIt) {
  std::mutex m;
  std::condition_variable cv;
  bool fetchStarted = false, release = false;
  std::vector<std::string> server = {"old"};
  TRemoteListTransport transport;
  transport.fetch = [&](const std::string&, TStringList& lines) {
    // Read before m is taken, but still ordered before the save: the main thread calls SetList
    // only after it has seen fetchStarted, which is set under m after this copy.
    const std::vector<std::string> answer = server;  // what the server held when asked
    std::unique_lock<std::mutex> lock(m);
    fetchStarted = true;
    cv.notify_all();
    // Waiting gives up m, which the save callback needs. Holding it here would block SetList, and
    // release would never be set.
    cv.wait(lock, [&] { return release; });
    lines.Clear();
    for (const std::string& l : answer) lines.Add(l);
  };
  transport.save = [&](const std::string&, const TStringList& lines) {
    std::lock_guard<std::mutex> lock(m);
    server.clear();
    for (int32_t i = 0; i < lines.Count(); ++i) server.push_back(lines[i]);
  };
  Ref<IRemoteableStringList> list = Make(std::move(transport));
  std::thread reader([&] { list->GetList(); });
  {
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return fetchStarted; });
  }
  TStringList edited;
  edited.Add("new");
  // This has to return while the fetch is still open. If the list held a lock across the transport
  // call that SetList also needs, the test would hang at this point.
  list->SetList(edited);
  {
    std::lock_guard<std::mutex> lock(m);
    // Set under m so that the change cannot fall between the reader's check of release and its
    // going to sleep, which would lose the wake-up.
    release = true;
  }
  cv.notify_all();
  // After the join no other thread uses server or the list, so the checks below need no lock.
  reader.join();
  EXPECT_EQ(server, std::vector<std::string>{"new"});
  const TStringList now = list->GetList();
  ASSERT_EQ(now.Count(), 1);
  EXPECT_EQ(now[0], "new") << "the fetch begun before the save replaced the saved list";
  EXPECT_TRUE(logged_.empty());
}

TEST_F(RemoteList, TheProcessTransportServesListsWithoutTheirOwn) {
  TFakeServer server;
  SetRemoteableStringListTransport(server.Transport());
  Ref<IRemoteableStringList> list = Make({});
  EXPECT_EQ(list->GetList().Count(), 2);
  // The process-wide transport points at the local server, so it is cleared before that object
  // goes out of scope; a later list without its own transport would otherwise call into a
  // destroyed one.
  SetRemoteableStringListTransport({});
}

}  // namespace
