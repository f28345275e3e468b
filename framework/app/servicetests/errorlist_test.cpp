/*
 * Checks the error collection through the handler interface that a wrapper hands out, on the error
 * object itself and on the bare list. Errors go in as a text with a numeric severity and are read
 * back as formatted strings, a summary state and logged lines. Real signal servers are attached as
 * well, to empty the list by an event and to show through the subscription count when an error
 * object is destroyed.
 */
#include "framework/app/errorlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/app/servicetests/servicefakes.h"
#include "platform/sysutils.h"

namespace {

TEST(ServerError, AddErrorStoresTheSectionedTextAndLogsIt) {
  fakes::ClearJournal();
  TebServerError wrapper(nullptr);
  wrapper.SetHL7Section("PID");
  Ref<IdbErrorHandler> errors = wrapper.GetErrorHandler();
  errors->AddError("bad date", 2);
  errors->AddError("odd", 9);
  TStringList* entries = errors->GetErrors();
  ASSERT_EQ(entries->Count(), 2);
  EXPECT_EQ((*entries)[0], "PID: bad date (Validation)");
  EXPECT_EQ(ErrorSeverity(*entries, 0), 2);
  EXPECT_EQ((*entries)[1], "PID: odd (Other)");
  EXPECT_EQ(ErrorSeverity(*entries, 1), 9);
  // The 2 in both log lines is not the entry's severity: the second entry has severity 9 and is
  // logged with 2 as well.
  EXPECT_EQ(fakes::Journal(),
            (std::vector<std::string>{"Log 2 ErrorMsg: PID: bad date (Validation)", "Log 2 ErrorMsg: PID: odd (Other)"}));
  EXPECT_EQ(wrapper.HL7Section(), "PID");
}

// State 1 means that nothing counted as an error, 0 errors without a warning, 2 both. For {4, 9,
// 1} the 4 is an error, the 9 is ignored and the 1 is a warning, which gives 2.
TEST(ServerError, ErrorStateWeighsWarningsAgainstErrors) {
  struct Row {
    std::vector<uint8_t> severities;
    int32_t state;
  };
  for (const Row& row : {Row{{}, 1},
                         Row{{1}, 1},          // warnings only
                         Row{{1, 1}, 1},
                         Row{{1, 3}, 2},       // a warning and a critical error
                         Row{{3}, 0},          // errors only
                         Row{{2, 5}, 0},       // 2 to 5 are errors
                         Row{{9}, 1},          // "Other" above 5 does not count
                         Row{{1, 6}, 1},
                         Row{{0, 0}, 1},       // nor does "Normal"
                         Row{{4, 9, 1}, 2}}) {
    TServerError error(nullptr);
    for (const uint8_t s : row.severities) error.AddError("e", s);
    EXPECT_EQ(error.GetErrorState(), row.state) << ::testing::PrintToString(row.severities);
    EXPECT_EQ(error.NoErrors(), row.state == 1);
  }
}

TEST(ServerError, OnlyTheExactBeginTransactionSignalEmptiesIt) {
  Ref<ISignalServer> server(new TSignalServer);
  TServerError error(nullptr);
  error.SigClient().SetSignalServer(server);
  error.AddError("e", 3);
  for (const char* key : {"OTHER", "begintransaction", "BeginTransaction"}) {
    server->TriggerEvent(key, {});  // reaches the client (any case), which wants the exact key
    EXPECT_EQ(error.GetErrors()->Count(), 1) << key;
  }
  server->TriggerEvent("BEGINTRANSACTION", {});
  EXPECT_EQ(error.GetErrors()->Count(), 0);
}

TEST(ServerError, TheWrapperKeepsTheErrorAliveAsLongAsAnyHandlerReference) {
  Ref<ISignalServer> holder(new TSignalServer);
  // SubscriptionCount is not part of the interface, so the object behind it is fetched; holder
  // keeps it alive.
  auto* server = static_cast<TSignalServer*>(Supports<IebObjectIdentity>(holder)->GetObject());
  Ref<IdbErrorHandler> kept;
  {
    TebServerError wrapper(nullptr);
    wrapper.Error().SigClient().SetSignalServer(holder);
    EXPECT_EQ(server->SubscriptionCount(), 1);
    kept = wrapper.GetErrorHandler();
  }
  // Still alive through kept: its client is still subscribed.
  EXPECT_EQ(server->SubscriptionCount(), 1);
  kept->AddError("late", 1);
  EXPECT_EQ(kept->GetErrorState(), 1);
  kept = nullptr;
  // Dropping the last reference destroys the error, and its client unsubscribes on the way out.
  EXPECT_EQ(server->SubscriptionCount(), 0);

  { TebServerError alone(nullptr); alone.Error().SigClient().SetSignalServer(holder); }
  EXPECT_EQ(server->SubscriptionCount(), 0);
}

TEST(ErrorList, HoldsEntriesInOrderAndRefusesAnOutsideIndex) {
  TebErrorList list;
  list.Add("first", 1);
  list.Add("second", 3);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(1).Message() + IntToStr(list.Items(1).Severity()), "second3");
  // Two entries make 0 and 1 the valid indexes.
  EXPECT_THROW(list.Items(2), EListError);
  EXPECT_THROW(list.Items(-1), EListError);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
