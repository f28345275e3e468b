// The server-kept string list over a fake clock and transport: when it
// fetches, what a failed fetch or save leaves, and what it logs.
#include "config/remotelist.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr TDateTime kMinute = 1.0 / 1440;

struct TFakeServer {
  std::vector<std::string> lines = {"CHEM=Na,K", "HAEM=FBC"};
  int fetches = 0;
  bool down = false;
  std::vector<std::string> saved;
  TRemoteListTransport Transport() {
    return {[this](const std::string& name, TStringList& out) {
              ++fetches;
              if (down) throw std::runtime_error("server unreachable");
              EXPECT_EQ(name, "ORDER_NAMES");
              out.Clear();
              for (const std::string& l : lines) out.Add(l);
            },
            [this](const std::string&, const TStringList& in) {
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
  Ref<IRemoteableStringList> Make(TRemoteListTransport transport) {
    return new TRemoteableStringlist(
        "ORDER_NAMES", std::move(transport), [this] { return now_; },
        [this](const std::exception& e, const std::string& where) { logged_.push_back(where + ": " + e.what()); });
  }
};

TEST_F(RemoteList, FetchesFirstThenOnlyWhenMoreThanAnHourOld) {
  TFakeServer server;
  Ref<IRemoteableStringList> list = Make(server.Transport());
  EXPECT_EQ(list->GetList().Count(), 2);
  EXPECT_EQ(server.fetches, 1);
  server.lines = {"CHEM=Na"};
  now_ += 59 * kMinute;
  EXPECT_EQ(list->GetList().Count(), 2) << "59 minutes: the copy";
  now_ += 1 * kMinute;
  EXPECT_EQ(server.fetches, 1);
  list->GetList();
  EXPECT_EQ(server.fetches, 1) << "60 whole minutes are not more than 60";
  now_ += 1 * kMinute;
  EXPECT_EQ(list->GetList().Values("CHEM"), "Na") << "61 minutes: fetched again";
  EXPECT_EQ(server.fetches, 2);
  EXPECT_TRUE(logged_.empty());
}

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
  EXPECT_EQ(list->GetList().Count(), 1);
  server.down = true;
  lines.Add("STOOL=MCS");
  EXPECT_THROW(list->SetList(lines), std::runtime_error);
  EXPECT_EQ(list->GetList().Count(), 2);
}

TEST_F(RemoteList, TheProcessTransportServesListsWithoutTheirOwn) {
  TFakeServer server;
  SetRemoteableStringListTransport(server.Transport());
  Ref<IRemoteableStringList> list = Make({});
  EXPECT_EQ(list->GetList().Count(), 2);
  SetRemoteableStringListTransport({});
}

}  // namespace
