/*
 * Exercises the monitor that keeps recent messages with their responses, through its interface.
 * Adding a message returns a handle, responses are stored by that handle, and entries are read by
 * index, which shifts when old entries are purged. Each stored change is announced as an event
 * carrying the entry's current index, and the tests read those events from the fakes' journal.
 * Tests that compare the journal clear it first, and all but the last one work on a monitor of
 * their own.
 */
#include "framework/app/hl7monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/servicetests/servicefakes.h"
#include "platform/sysutils.h"

namespace {

Ref<IHL7Monitor> NewMonitor(bool enabled = true) {
  Ref<IHL7Monitor> monitor(new THL7Monitor);
  monitor->SetEnabled(enabled);
  return monitor;
}

// Count and entry are fetched in separate calls, so this suits a monitor that no other thread is
// changing.
std::vector<std::string> Messages(IHL7Monitor& monitor) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < monitor.GetCount(); ++i) out.push_back(monitor.GetMessageSet(i)->GetMessage());
  return out;
}

TEST(HL7Monitor, SwitchedOffItRecordsNothing) {
  fakes::ClearJournal();
  Ref<IHL7Monitor> monitor = NewMonitor(false);
  EXPECT_EQ(monitor->AddMessage("MSH|1"), -1);
  TStringStream stream("MSH|2");
  EXPECT_EQ(monitor->AddMessageFromStream(stream), -1);
  EXPECT_EQ(monitor->GetCount(), 0);
  EXPECT_TRUE(fakes::Journal().empty());
  // Switched off after recording: responses are no longer kept either.
  monitor->SetEnabled(true);
  const int32_t handle = monitor->AddMessage("MSH|3");
  monitor->SetEnabled(false);
  // The handle is valid, so the empty response below comes from the switch and not from an unknown
  // handle.
  monitor->SetResponse(handle, "ACK", nullptr);
  EXPECT_EQ(monitor->GetMessageSet(0)->GetResponse(), "");
}

TEST(HL7Monitor, KeepsTheNewest25OnceItReaches51AndAnnouncesEachAddition) {
  fakes::ClearJournal();
  Ref<IHL7Monitor> monitor = NewMonitor();
  std::vector<int32_t> handles;
  for (int i = 1; i <= 51; ++i) {
    handles.push_back(monitor->AddMessage("m" + IntToStr(i)));
    // A viewer reading the announced entry finds the new message, purge or not.
    const std::string announced = fakes::Journal().back();
    // The index is the number after the last space: "SendEvent 9 '' 0 24" gives 24. An index taken
    // before the purge would be 50 for message 51 and would find no message.
    EXPECT_EQ(monitor->GetMessageSet(std::stoi(announced.substr(announced.rfind(' ') + 1)))->GetId(), handles.back())
        << "message " << i << ": " << announced;
  }
  std::vector<std::string> expected;
  // The 25 newest of 51 begin at 51 - 25 + 1 = 27.
  for (int i = 27; i <= 51; ++i) expected.push_back("m" + IntToStr(i));
  EXPECT_EQ(Messages(*monitor), expected);
  const std::vector<std::string> journal = fakes::Journal();
  ASSERT_EQ(journal.size(), 51u);
  EXPECT_EQ(journal[0], "SendEvent 9 '' 0 0");
  EXPECT_EQ(journal[49], "SendEvent 9 '' 0 49");
  EXPECT_EQ(journal[50], "SendEvent 9 '' 0 24");  // the index it has after the purge
  monitor->AddMessage("m52");
  // The purge left indexes 0 to 24, so the next message gets 25.
  EXPECT_EQ(fakes::Journal().back(), "SendEvent 9 '' 0 25");

  // Every handle distinct, never -1, and the set's own id.
  EXPECT_EQ(std::set<int32_t>(handles.begin(), handles.end()).size(), handles.size());
  EXPECT_EQ(std::count(handles.begin(), handles.end(), -1), 0);
  EXPECT_EQ(monitor->GetMessageSet(24)->GetId(), handles[50]);

  // A purged handle changes nothing and announces nothing.
  fakes::ClearJournal();
  // This handle belonged to m1, which the purge dropped. Handles are not reused for the entries
  // that moved up, so the late answer must not land on m27.
  monitor->SetResponse(handles[0], "late ACK", nullptr);
  for (int32_t i = 0; i < monitor->GetCount(); ++i) EXPECT_EQ(monitor->GetMessageSet(i)->GetResponse(), "");
  EXPECT_TRUE(fakes::Journal().empty());
}

TEST(HL7Monitor, ResponsesAndErrorsAreStoredOnTheirSet) {
  fakes::ClearJournal();
  Ref<IHL7Monitor> monitor = NewMonitor();
  const int32_t first = monitor->AddMessage("MSH|1");
  const int32_t second = monitor->AddMessage("MSH|2");
  TStringStream reply("MSA|AA");
  reply.Seek(0, soEnd);  // read whole, wherever it stands
  monitor->SetResponseFromStream(second, reply, nullptr);
  const EConvertError error("not a number");
  // Given an exception, the stored response starts with its class name and message, and the
  // partial text follows.
  monitor->SetResponse(first, "partial", &error);
  EXPECT_EQ(monitor->GetMessageSet(1)->GetResponse(), "MSA|AA");
  EXPECT_EQ(monitor->GetMessageSet(0)->GetResponse(),
            "Exception Raised\r\nException Classname:   EConvertError\r\nException Message:   not a number\r\n\r\n"
            "Response: \r\n\r\npartial");
  // The last two events follow the order of the responses: the second message was answered first,
  // so index 1 comes before 0.
  EXPECT_EQ(fakes::Journal(), (std::vector<std::string>{"SendEvent 9 '' 0 0", "SendEvent 9 '' 0 1",
                                                        "SendEvent 9 '' 0 1", "SendEvent 9 '' 0 0"}));
}

TEST(HL7Monitor, AnOutsideIndexGivesThePlaceholder) {
  Ref<IHL7Monitor> monitor = NewMonitor();
  monitor->AddMessage("MSH|1");
  // With one message stored only index 0 is valid; 1 is just past the end.
  for (const int32_t index : {-1, 1, 100}) {
    Ref<IHL7MessageSet> set = monitor->GetMessageSet(index);
    EXPECT_EQ(IntToStr(set->GetId()) + " " + set->GetMessage() + " / " + set->GetResponse(),
              "-1 Message Expired from cache / Response expired from Cache")
        << index;
  }
  monitor->Clear();
  EXPECT_EQ(monitor->GetCount(), 0);
  EXPECT_EQ(monitor->GetMessageSet(0)->GetId(), -1);
}

// Eight writers add 1600 messages while a reader samples the count. A count of 51 would mean that
// an addition and its purge can be seen as two steps.
TEST(HL7Monitor, ThreadsAddingNeverSeeTheListPastItsLimit) {
  Ref<IHL7Monitor> monitor = NewMonitor();
  constexpr int kThreads = 8, kEach = 200;
  std::vector<std::vector<int32_t>> handles(kThreads);
  std::atomic<bool> done{false};
  std::atomic<int32_t> largest{0};
  // Only this thread stores into largest, so reading it and writing it back in two steps loses no
  // value.
  std::thread reader([&] {
    while (!done) largest = std::max(largest.load(), monitor->GetCount());
  });
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        const int32_t h = monitor->AddMessage("t" + IntToStr(t) + "-" + IntToStr(i));
        // Each writer appends to its own vector, and the outer vector is sized before the threads
        // start, so no lock is needed.
        handles[t].push_back(h);
        // Other writers may have purged h by now, in which case the call has no effect.
        monitor->SetResponse(h, "r", nullptr);
      }
    });
  }
  for (std::thread& w : writers) w.join();
  // Set after the writers are joined, so the reader keeps sampling until the last addition.
  done = true;
  reader.join();

  EXPECT_LE(largest.load(), 50);
  // Once the first purge has happened the count moves between 25 and 50.
  EXPECT_GE(monitor->GetCount(), 25);
  EXPECT_LE(monitor->GetCount(), 50);
  std::set<int32_t> all;
  for (const auto& h : handles) all.insert(h.begin(), h.end());
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kEach));
  EXPECT_EQ(all.count(-1), 0u);
  fakes::ClearJournal();  // thousands of announcements
}

TEST(HL7Monitor, TheProcessMonitorIsOneAndStartsSwitchedOff) {
  Ref<IHL7Monitor> monitor = GetHL7Monitor();
  EXPECT_EQ(monitor.get(), GetHL7Monitor().get());
  EXPECT_FALSE(monitor->GetEnabled());
  EXPECT_EQ(monitor->AddMessage("MSH|1"), -1);
}

}  // namespace
