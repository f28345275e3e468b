// The string lists kept on the messaging server, fetched and saved as
// stored-procedure calls to python3-hl7's MLLP server, and the site
// registrar's LOINC look-up that asks the server's result-service list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/remotelist.h"
#include "framework/app/tests/fakes.h"
#include "transport/connectionmanager.h"
#include "transport/hl7registrar.h"
#include "transport/remotelists.h"
#include "transport/tests/connection/fixture.h"
#include "transport/tests/offline/fixture.h"

namespace {

using conntest::DefineServer;
using conntest::Raised;

// Fields of an SPR segment as logged by the peer: 1 the object, 3 the
// procedure, 4 the parameters.
std::string SPRField(const std::string& spr, size_t n) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t bar = spr.find('|'); ; bar = spr.find('|', start)) {
    fields.push_back(spr.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return n < fields.size() ? fields[n] : "";
}

bool Logged(const std::string& start) {
  for (const std::string& entry : fakes::Journal())
    if (entry.rfind(start, 0) == 0) return true;
  return false;
}

class ListTest : public conntest::ConnectionTest {
 protected:
  void SetUp() override {
    ConnectionTest::SetUp();
    DefineServer("LISTS", peer_.Port(), {{"TIMEOUT", "5000"}});
    conntest::SetDefault("LISTS");
    manager_->CloseAllConnections();
    fakes::ClearJournal();
  }
  // A list whose clock the test sets.
  Ref<IRemoteableStringList> List(const std::string& name) {
    return Ref<IRemoteableStringList>(new TRemoteableStringlist(name, {}, [this] { return now_; }));
  }
  std::vector<std::string> Calls() { return peer_.Lines("lists.log"); }

  offlinetest::TOfflinePeer peer_;
  TDateTime now_ = 46000.5;
};

constexpr TDateTime kMinute = 1.0 / 1440;

TEST_F(ListTest, GetListFetchesAtMostHourlyAndSetListSendsItsLinesInOrder) {
  peer_.Write("reply.GetList", "QAK|1|OK\nRDF|1|Line^ST^200\nRDT|first\nRDT|second^more\n");
  Ref<IRemoteableStringList> names = List("ORDER_NAMES");
  TStringList lines = names->GetList();
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines[0], "first");
  EXPECT_EQ(lines[1], "second");  // column 0 of the row
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(SPRField(Calls()[0], 1), kRemoteListObject);
  EXPECT_EQ(SPRField(Calls()[0], 3), "GetList^^L");
  EXPECT_EQ(SPRField(Calls()[0], 4), "ListName^ORDER_NAMES");

  now_ += 59 * kMinute;
  EXPECT_EQ(names->GetList().Count(), 2);
  EXPECT_EQ(Calls().size(), 1u);  // within the hour: the copy
  now_ += 2 * kMinute;
  peer_.Write("reply.GetList", "QAK|1|OK\nRDT|third\n");
  lines = names->GetList();
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines[0], "third");
  EXPECT_EQ(Calls().size(), 2u);

  TStringList edited;
  for (const char* line : {"b", "a", "a"}) edited.Add(line);
  names->SetList(edited);
  ASSERT_EQ(Calls().size(), 3u);
  EXPECT_EQ(SPRField(Calls()[2], 3), "SetList^^L");
  EXPECT_EQ(SPRField(Calls()[2], 4), "ListName^ORDER_NAMES~Line^b~Line^a~Line^a");
  EXPECT_EQ(names->GetList().Count(), 3);
}

TEST_F(ListTest, ARejectedCallIsLoggedAndTheOldCopyStays) {
  peer_.Write("reply.GetList", "QAK|1|OK\nRDT|kept\n");
  Ref<IRemoteableStringList> names = List("ORDER_NAMES");
  ASSERT_EQ(names->GetList().Count(), 1);
  peer_.Write("reply.GetList", "QAK|1|AR\n");
  now_ += 61 * kMinute;
  TStringList lines = names->GetList();
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines[0], "kept");
  EXPECT_TRUE(Logged("LogException TRemoteableStringlist.GetList: EHL7FailedMethod The server has rejected your call"));

  peer_.Write("reply.SetList", "QAK|1|AR\n");
  TStringList edited;
  edited.Add("new");
  EXPECT_EQ(Raised([&] { names->SetList(edited); }).first, "EHL7FailedMethod");
  EXPECT_EQ(names->GetList()[0], "new");  // the copy changed all the same
}

TEST_F(ListTest, TheLOINCLookUpAsksTheServersResultServicesWhileItIsAvailable) {
  peer_.Write("reply.GetList", "QAK|1|OK\nRDT|2345-7=Glucose (server)\nRDT|718-7=Haemoglobin\n");
  auto registrar = [] {
    return Ref<THL7Registrar>(new THL7Registrar(nullptr, Ref<IHL7ConnectionState>(new TConnectionStateView)));
  };

  // Up: the registrar's own entry first, then the server's list, then the default.
  Ref<THL7Registrar> up = registrar();
  TStringList own;
  own.Add("2345-7=Glucose");
  up->SetLOINCNames(own);
  EXPECT_EQ(up->LookupLOINCName("2345-7", "default"), "Glucose");
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(up->LookupLOINCName("718-7", "default"), "Haemoglobin");
  EXPECT_EQ(up->LookupLOINCName("9999-9", "default"), "default");
  ASSERT_EQ(Calls().size(), 1u);  // one fetch for both
  EXPECT_EQ(SPRField(Calls()[0], 4), std::string("ListName^") + kResultServicesList);

  // Failing: logged, the default.
  peer_.Write("reply.GetList", "QAK|1|AE\n");
  EXPECT_EQ(registrar()->LookupLOINCName("718-7", "default"), "default");
  EXPECT_TRUE(Logged("LogException TRemoteableStringlist.GetList: "));

  // Down: the server is not asked.
  peer_.Stop();
  manager_->CloseAllConnections();
  const size_t calls = Calls().size();
  EXPECT_EQ(registrar()->LookupLOINCName("718-7", "default"), "default");
  EXPECT_EQ(Calls().size(), calls);
}

}  // namespace
