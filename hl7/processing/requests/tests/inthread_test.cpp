// Background requests against the scripted peer, run through the real
// shared pool and thread manager, with this test thread pumping the
// main-thread queue: where and how often completion is told, termination
// before each step, the token and graph requests and the producer's check.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/app/threadmanagerintf.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/threads/sharedpool.h"
#include "hl7/core/hl7reg.h"
#include "hl7/processing/requests/hl7inthread.h"
#include "hl7/processing/requests/tests/spr_fixture.h"
#include "hl7/segments/textcodecs.h"
#include "hl7/typed/gen/coded.h"
#include "platform/process.h"

namespace {

using conntest::Raised;
using sprtest::Peer;
using sprtest::SPRPeerTest;

// A stored-procedure call of the test object "ITEST"; tells when its pool
// run, completion notice included, has ended.
class TTestCall : public TSPRBase {
 public:
  explicit TTestCall(std::string procedure) : TSPRBase(7, 0), procedure_(std::move(procedure)) {}
  void BuildMessage() override {
    ++built;
    StartCall("Z01", "ITEST", procedure_);
    // Terminating here places the stop exactly between building the message and sending it.
    if (terminateAfterBuild) terminateAfterBuild->Terminate();
  }
  void Execute(TThread& thread) override {
    THL7Executer::Execute(thread);
    done = true;
  }
  // Both are atomic because a pool thread writes them while the test thread reads them.
  std::atomic<int> built{0};
  std::atomic<bool> done{false};
  // Not owned; when set, the thread must outlive the run.
  TThread* terminateAfterBuild = nullptr;

 private:
  std::string procedure_;
};

// A thread object handed to Execute directly, never started.
class TIdleThread : public TThread {
 protected:
  // Nothing to run: the tests need just the object and its terminated flag.
  void Execute() override {}
};

// Blocks the shared pool's threads until released, so the pool refuses.
// The blockers share the state, which outlives whichever lets go last.
struct TBlockState {
  std::mutex lock;
  std::condition_variable cv;
  bool release = false;
};

class TBlocker : public TMclThreadHandler {
 public:
  explicit TBlocker(std::shared_ptr<TBlockState> state) : state_(std::move(state)) {}
  void Execute(TThread&) override {
    std::unique_lock<std::mutex> guard(state_->lock);
    // The predicate is tested before waiting, so a blocker that starts after the release returns
    // at once instead of sleeping for good.
    state_->cv.wait(guard, [&] { return state_->release; });
  }

 private:
  std::shared_ptr<TBlockState> state_;
};

class TFullPool {
 public:
  // Adds blockers until the pool refuses one, and that early return is the normal way out. The
  // pool then stays full for as long as this object lives. The limit of 200 turns a pool that
  // accepts everything into a failure instead of an endless loop.
  TFullPool() {
    for (int i = 0; i < 200; ++i)
      if (!ThreadPoolAddJob(Ref<IMclThreadHandler>(new TBlocker(state_)))) return;
    ADD_FAILURE() << "the pool never refused a job";
  }
  ~TFullPool() {
    {
      // The flag changes under the lock, so a blocker between its test and its wait cannot miss
      // the notification. The lock is let go before notifying so that woken threads can take it.
      std::lock_guard<std::mutex> guard(state_->lock);
      state_->release = true;
    }
    state_->cv.notify_all();
  }

 private:
  std::shared_ptr<TBlockState> state_ = std::make_shared<TBlockState>();
};

// The "Thread Status" row of the task with this description: its status column.
std::string TaskStatus(const std::string& description) {
  const std::string text = GetFramework()->GetThreadManager()->GetStatusMessage();
  size_t at = text.find("|" + description + "|");
  if (at == std::string::npos) return "";
  const size_t start = text.rfind("\rRDT|", at);
  // The description is found first and the row's start is searched backwards from it. In
  // "\rRDT|12|3|Name|" the five characters of "\rRDT|" are skipped, which leaves "12|3", and the
  // part after the bar is the status "3". A task that is not listed gives "".
  const std::string row = text.substr(start + 5, at - start - 5);  // thread id | status
  return row.substr(row.find('|') + 1);
}

class BackgroundRequestTest : public SPRPeerTest {
 protected:
  void SetUp() override {
    SPRPeerTest::SetUp();
    // OkCall answers one row holding 42, hence the result counts of 1 below. Rejected answers NF
    // in its QAK, which the request turns into an error.
    SetReply("OkCall", {"QAK|ITEST|OK", "RDF|1|Value^ST^10", "RDT|42"});
    SetReply("Rejected", {"QAK|ITEST|NF"});
  }
};

TEST_F(BackgroundRequestTest, CompletionIsToldOnceWhereTheSettingsSay) {
  enum TOutcome { success, failure, refused };
  struct Row {
    const char* name;
    bool window;
    bool onComplete;
    bool notify;
    TOutcome outcome;
    int posts;
    int events;
  };
  // The rows pin down the order of choice: after a run, a window gets the post and the event is
  // left out, and switching the notice off silences both. A refused job is different: its event
  // runs whatever the notice setting, and nothing is posted.
  const Row rows[] = {
      {"event after success", false, true, true, success, 0, 1},
      {"event after failure", false, true, true, failure, 0, 1},
      {"window after success, event left out", true, true, true, success, 1, 0},
      {"window after failure", true, false, true, failure, 1, 0},
      {"no notice: neither", true, true, false, success, 0, 0},
      {"no notice, no window", false, true, false, failure, 0, 0},
      {"nothing set", false, false, true, success, 0, 0},
      {"refused: the event still runs", false, true, true, refused, 0, 1},
      {"refused: no post even with a window", true, true, true, refused, 0, 1},
      {"refused: the event runs without notice too", true, true, false, refused, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<TPostedMessage> posts;
    const TWindowHandle window = AllocateReceiver([&](const TPostedMessage& m) { posts.push_back(m); });
    Ref<TTestCall> call(new TTestCall(row.outcome == failure ? "Rejected" : "OkCall"));
    int events = 0;
    uint32_t eventThread = 0;
    if (row.window) call->SetWindowHandle(window);
    if (row.onComplete)
      call->SetOnComplete([&](TObject* sender) {
        ++events;
        // Kept to prove that the event reaches the main thread although the request itself ran in
        // the pool.
        eventThread = GetCurrentThreadId();
        EXPECT_EQ(sender, static_cast<TObject*>(call.get()));
      });
    call->SetNotifyOnComplete(row.notify);
    // A negative value shows that the parameter keeps its sign on the way through the post.
    call->SetMessageParam(-3);
    if (row.outcome == refused) {
      // Cleared so that the log line looked for below comes from this row.
      fakes::ClearJournal();
      // Lives to the end of this block, so the pool is still full when RunInPool asks for a
      // thread.
      TFullPool full;
      call->RunInPool();
      // A refused request does not get as far as building its message.
      EXPECT_EQ(call->built, 0);
      const std::vector<std::string> journal = fakes::Journal();
      EXPECT_NE(std::find(journal.begin(), journal.end(), "Log 2 Failed pooled thread method: TTestCall"),
                journal.end());
    } else {
      call->RunInPool();
      // The event has to run on this thread, so the wait must keep pumping the main-thread queue.
      ASSERT_TRUE(PumpUntil([&] { return call->done.load(); }));
    }
    // Pumps once more after the run has ended, so that a late or second notice would be counted.
    // Without this the rows that expect 0 could pass too early.
    ProcessMainThreadQueue(50);
    EXPECT_EQ(static_cast<int>(posts.size()), row.posts);
    EXPECT_EQ(events, row.events);
    if (events > 0) EXPECT_EQ(eventThread, MainThreadId());
    if (!posts.empty()) {
      EXPECT_EQ(posts[0].Msg, 7069u);
      EXPECT_EQ(posts[0].Param, -3);
      // Compared as the same interface type, because the post carries its object under a more
      // general one.
      EXPECT_EQ(Supports<IHL7Executer>(posts[0].Object).get(), static_cast<IHL7Executer*>(call.get()));
    }
    EXPECT_EQ(call->GetSucceeded(), row.outcome == success);
    if (row.outcome == failure) {
      EXPECT_EQ(call->StatusText(), "The server has rejected your call");
      EXPECT_NE(call->GetExceptionText().find("The server has rejected your call"), std::string::npos);
    }
    if (row.outcome == success) EXPECT_EQ(call->ResultCount(), 1);
    // The request must not keep pointing at a pool thread after its run.
    EXPECT_EQ(call->CurrentThread(), nullptr);
    // The receiver's handler writes to posts, a local of this row, so it is removed before the row
    // ends.
    DeallocateReceiver(window);
  }
}

TEST_F(BackgroundRequestTest, APostKeepsTheExecuterAfterItsCallerLetsGo) {
  std::vector<TPostedMessage> posts;
  const TWindowHandle window = AllocateReceiver([&](const TPostedMessage& m) { posts.push_back(m); });
  std::atomic<bool>* done = nullptr;
  {
    Ref<TTestCall> call(new TTestCall("OkCall"));
    call->SetWindowHandle(window);
    call->SetUserText("kept");
    // Points into the request, so it is read just while the block below still holds its reference.
    done = &call->done;
    call->RunInPool();
    ASSERT_TRUE(PumpUntil([&] { return done->load(); }));
  }
  // The test's own reference is gone by now, so what keeps the request usable is the reference
  // held by the post. The user text proves it is the same object with its state intact.
  ASSERT_TRUE(PumpUntil([&] { return !posts.empty(); }));
  Ref<IHL7Executer> executer = Supports<IHL7Executer>(posts[0].Object);
  ASSERT_TRUE(executer);
  EXPECT_EQ(executer->GetUserText(), "kept");
  EXPECT_TRUE(executer->GetSucceeded());
  DeallocateReceiver(window);
}

TEST_F(BackgroundRequestTest, ATerminatedRunStopsBeforeTheNextStepAndStillEndsItsTask) {
  struct Row {
    const char* name;
    int when;  // 0 before the run, 1 after building, 2 while the request is out
    int built;
    size_t sent;
  };
  // Each stop lets one more step through: terminated before the run nothing is built, after
  // building nothing is sent, and while the request is out it has been sent once but its reply is
  // not used.
  const Row rows[] = {{"before building", 0, 0, 0}, {"before sending", 1, 1, 0}, {"before handling", 2, 1, 1}};
  SetReply("Slow", {"QAK|ITEST|OK", "RDT|1"});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Peer().ClearRequests();
    // Just the last case holds the reply back, which gives the stopper time to terminate the
    // thread between the request's arrival and the answer.
    Peer().Write("stall", row.when == 2 ? "0.5" : "");
    // A description of its own for each row, because TaskStatus finds a task by its description
    // and would otherwise meet an earlier row's task.
    const std::string task = std::string("Terminated ") + row.name;
    Ref<TTestCall> call(new TTestCall("Slow"));
    call->SetTaskDescription(task);
    int events = 0;
    call->SetOnComplete([&](TObject*) { ++events; });
    TIdleThread thread;
    if (row.when == 0) thread.Terminate();
    if (row.when == 1) call->terminateAfterBuild = &thread;
    std::thread stopper;
    if (row.when == 2)
      stopper = std::thread([&] {
        while (Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Reached when the peer has recorded the request, so this case cannot stop before sending.
        thread.Terminate();
      });
    // On this thread: OnComplete is then run at once.
    call->Execute(thread);
    // Joined before the checks and before thread goes out of scope, since the stopper uses it;
    // destroying a std::thread that is still joinable would end the program.
    if (stopper.joinable()) stopper.join();
    EXPECT_EQ(call->built, row.built);
    EXPECT_EQ(Requests().size(), row.sent);
    EXPECT_FALSE(call->GetSucceeded());
    // The Slow reply does hold one row, so 0 shows that it was not handled.
    EXPECT_EQ(call->ResultCount(), 0);
    // A stopped run still tells its completion, and tells it once.
    EXPECT_EQ(events, 1);
    // The task manager must still list the task after the run, with the same status for all three
    // stops.
    EXPECT_EQ(TaskStatus(task), "3");
  }
}

TEST_F(BackgroundRequestTest, ExecuteNowPassesErrorsAndAnAdminCallSendsItsTextUnchanged) {
  Ref<TTestCall> call(new TTestCall("OkCall"));
  EXPECT_TRUE(call->ExecuteNow());
  EXPECT_EQ(call->ResultCount(), 1);
  EXPECT_EQ(call->GetResultRow(0)->GetColumn(0), "42");
  EXPECT_NE(call->GetRequestText().find("SPR|ITEST||OkCall\r"), std::string::npos);

  Ref<TTestCall> rejected(new TTestCall("Rejected"));
  // Run directly, the request passes its error to the caller, whereas RunInPool keeps it in
  // StatusText and GetExceptionText.
  EXPECT_EQ(Raised([&] { rejected->ExecuteNow(); }).second, "The server has rejected your call");
  EXPECT_FALSE(rejected->GetSucceeded());

  // The MLLP server takes no administration calls; the request is left as it was.
  Ref<TTestCall> admin(new TTestCall("OkCall"));
  admin->SetAdminCall(true);
  admin->SetRequestText("status");
  EXPECT_EQ(Raised([&] { admin->ExecuteNow(); }).second, "Admin messages not available on LLP Servers");
  // The message is built before the call is refused, yet the caller's text must not be replaced by
  // the built one.
  EXPECT_EQ(admin->built, 1);
  EXPECT_EQ(admin->GetRequestText(), "status");
  // The two requests are the OkCall and the Rejected one; the administration call did not reach
  // the peer.
  EXPECT_TRUE(Requests().size() == 2u);
}

// The registrar's site and vendor designators, put back after each case.
struct TIdentities {
  std::string Site[3], Vendor[3];
  // The output is a reference to an array of exactly three strings: namespace id, universal id and
  // its type.
  static void Read(IHL7HD* hd, std::string (&out)[3]) {
    out[0] = hd->GetNameSpaceID();
    out[1] = hd->GetUniversalID();
    out[2] = hd->GetUniversalIDType();
  }
  // Copies the values as text, so the snapshot does not depend on what later happens to the
  // registrar's objects.
  TIdentities() {
    Read(GetHL7Registrar()->GetSiteHD().get(), Site);
    Read(GetHL7Registrar()->GetQuendrixAuthority().get(), Vendor);
  }
  // The registrar is shared by the whole test program, so a case that left its new names there
  // would change what later tests read. Both designators are replaced together by new objects.
  void Restore() const {
    Ref<IHL7HD> site(new TDefaultHD(Site[0], Site[1], Site[2])), vendor(new TDefaultHD(Vendor[0], Vendor[1], Vendor[2]));
    GetHL7Registrar()->ReplaceSiteAuthorities(site.get(), vendor.get());
  }
};

TEST_F(BackgroundRequestTest, TheTokenReplyNamesTheServerAndSiteOnlyInTwoRows) {
  struct Row {
    const char* name;
    std::vector<std::string> rows;
    std::string token;
    std::string server;  // namespace id of ServerHD
    std::string site[3];
    std::string vendor[3];  // empty: unchanged
  };
  // Taken before the first reply, as it is both the expected value for "unchanged" and the state
  // put back after each row.
  const TIdentities before;
  // The second RDT carries the site in fields 1 to 3 and the vendor in 4 to 6. An empty namespace
  // id leaves that designator alone even when its other fields are filled, as in "two rows, no
  // site", where 1.2.3 and ISO are ignored. With one or three rows just the token is taken.
  const Row rows[] = {
      {"one row", {"RDT|TOKEN1"}, "TOKEN1", "", {}, {}},
      {"two rows", {"RDT|TOKEN2", "RDT|NEWSITE|1.2.3|ISO|NEWVENDOR|4.5.6|DNS"}, "TOKEN2", "SERVER",
       {"NEWSITE", "1.2.3", "ISO"}, {"NEWVENDOR", "4.5.6", "DNS"}},
      {"two rows, no site", {"RDT|TOKEN3", "RDT||1.2.3|ISO|V2|7|L"}, "TOKEN3", "SERVER", {}, {"V2", "7", "L"}},
      {"two rows, no vendor", {"RDT|TOKEN4", "RDT|S2|8|L"}, "TOKEN4", "SERVER", {"S2", "8", "L"}, {}},
      {"three rows", {"RDT|TOKEN5", "RDT|S3|9|L|V3|9|L", "RDT|x"}, "TOKEN5", "", {}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> reply = {"QAK|LOGIN|OK", "RDF|1|Token^ST^40"};
    reply.insert(reply.end(), row.rows.begin(), row.rows.end());
    SetReply("Security_Token", reply);
    Ref<TGetSecurityToken> token(new TGetSecurityToken(0, 0));
    ASSERT_TRUE(token->ExecuteNow());
    EXPECT_EQ(token->SecurityToken(), row.token);
    EXPECT_EQ(token->ServerHD()->GetNameSpaceID(), row.server);
    if (!row.server.empty()) EXPECT_EQ(token->ServerHD()->GetUniversalID(), "1.2.36.1");
    std::string site[3], vendor[3];
    TIdentities::Read(GetHL7Registrar()->GetSiteHD().get(), site);
    TIdentities::Read(GetHL7Registrar()->GetQuendrixAuthority().get(), vendor);
    for (int i = 0; i < 3; ++i) {
      // An empty first element in the table stands for "unchanged", so the comparison falls back
      // to the snapshot.
      EXPECT_EQ(site[i], row.site[0].empty() ? before.Site[i] : row.site[i]);
      EXPECT_EQ(vendor[i], row.vendor[0].empty() ? before.Vendor[i] : row.vendor[i]);
    }
    // Needed after each row, because the next one compares its unchanged designators with the same
    // snapshot.
    before.Restore();
  }
  // Sent as "LOGIN"."Security_Token" with an empty event.
  EXPECT_EQ(SegmentField(Requests().back(), "MSH", 9), "SPQ");  // the empty trigger event is left out
  EXPECT_EQ(SegmentField(Requests().back(), "SPR", 1), "LOGIN");
  EXPECT_EQ(SegmentField(Requests().back(), "SPR", 3), "Security_Token");

  // No rows: reading row 0 fails and no token is kept.
  SetReply("Security_Token", {"QAK|LOGIN|OK"});
  // A new object, so an empty token cannot be confused with one left from an earlier reply.
  Ref<TGetSecurityToken> none(new TGetSecurityToken(0, 0));
  EXPECT_FALSE(Raised([&] { none->ExecuteNow(); }).first.empty());
  EXPECT_EQ(none->SecurityToken(), "");
}

// Threads that build messages read the site's and the vendor's designators
// while a token reply names new ones: each reads the old or the new values,
// whole, and a designator it holds keeps its values (the registrar swaps in
// new objects rather than changing the shared ones in place).
TEST_F(BackgroundRequestTest, ATokenReplyLeavesTheDesignatorsOthersReadAlone) {
  const TIdentities before;
  SetReply("Security_Token",
           {"QAK|LOGIN|OK", "RDF|1|Token^ST^40", "RDT|TOKEN", "RDT|NEWSITE|1.2.3|ISO|NEWVENDOR|4.5.6|DNS"});
  // Held across the replacement to show that an object already handed out is not changed in place.
  const Ref<IHL7HD> held = GetHL7Registrar()->GetSiteHD();
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, mixed{0};
  // Accepts the old pair or the new pair. The old name with the new id, or the reverse, is a torn
  // read and counts as mixed.
  const auto whole = [](IHL7HD* hd, const std::string (&old)[3], const char* name, const char* id) {
    const std::string n = hd->GetNameSpaceID(), u = hd->GetUniversalID();
    return (n == old[0] && u == old[1]) || (n == name && u == id);
  };
  std::vector<std::thread> readers;
  for (int i = 0; i < 3; ++i) {
    readers.emplace_back([&] {
      while (!done.load()) {
        // Fetched afresh on each pass, so the readers see the designators before, during and after
        // the replacement.
        Ref<IHL7Registrar> registrar = GetHL7Registrar();
        if (!whole(registrar->GetSiteHD().get(), before.Site, "NEWSITE", "1.2.3")) ++mixed;
        if (!whole(registrar->GetQuendrixAuthority().get(), before.Vendor, "NEWVENDOR", "4.5.6")) ++mixed;
        ++reads;
      }
    });
  }
  while (reads.load() == 0) std::this_thread::yield();
  // The wait above makes sure that at least one reader has finished a pass before the reply
  // changes anything.
  Ref<TGetSecurityToken> token(new TGetSecurityToken(0, 0));
  // An exception is caught here and checked after the join. If it left the test while the readers
  // were still joinable, their destructors would end the program.
  const std::string raised = Raised([&] { EXPECT_TRUE(token->ExecuteNow()); }).second;
  done = true;
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(raised, "");
  EXPECT_EQ(mixed.load(), 0);
  EXPECT_EQ(GetHL7Registrar()->GetSiteHD()->GetNameSpaceID(), "NEWSITE");
  EXPECT_EQ(GetHL7Registrar()->GetQuendrixAuthority()->GetUniversalIDType(), "DNS");
  EXPECT_EQ(held->GetNameSpaceID(), before.Site[0]) << "a designator handed out before keeps its values";
  before.Restore();
}

TEST_F(BackgroundRequestTest, TheGraphRequestAsksForEachCodeBetweenTheDates) {
  THL7ComboBase patient(nullptr);
  patient.SetMessageText("MSH|^~\\&|A\rPID|1|4711^^^HOSP|||CITIZEN^JANE||19600229\r");
  // The MSH is segment 0, so the PID is segment 1.
  Ref<IPID> pid = Supports<IPID>(patient.GetHL7Decoder()->GetSegment(1));
  ASSERT_TRUE(pid);
  struct Row {
    const char* name;
    std::string codes;
    std::string qrd9;
  };
  // The codes must reach QRD-9 exactly as given, including the empty component and the second
  // coding in the third code; no codes must give an empty field.
  const Row rows[] = {
      {"no codes", "", ""},
      {"three codes", "2345-7^Glucose^LN~718-7^Hb^LN~ABC^^L^XYZ^Other^SCT",
       "2345-7^Glucose^LN~718-7^Hb^LN~ABC^^L^XYZ^Other^SCT"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Cleared so that the single request expected below is this row's own.
    Peer().ClearRequests();
    Ref<IHL7CEList> codes(new TCEDecoder(row.codes));
    Ref<TGraphDataRetrieve> graph(new TGraphDataRetrieve(1, pid.get(), codes.get(), 4, "20250101", "20251231"));
    EXPECT_EQ(graph->TaskDescription(), "Retrieve Graph Data");
    // The success text is already in place before the request has run, so it does not show by
    // itself that anything was retrieved.
    EXPECT_EQ(graph->StatusText(), "Graph Data Retrieved");
    ASSERT_TRUE(graph->ExecuteNow());
    ASSERT_EQ(Requests().size(), 1u);
    const std::string sent = Requests()[0];
    EXPECT_EQ(sent.rfind("FHS|", 0), 0u);
    EXPECT_NE(sent.find("\rBTS"), std::string::npos);
    EXPECT_NE(sent.find("\rFTS"), std::string::npos);
    EXPECT_EQ(SegmentField(sent, "MSH", 9), "QRY^R02");
    // Put together from two fields of the PID: the first component of PID-2, 4711, followed by the
    // name in PID-5.
    EXPECT_EQ(SegmentField(sent, "QRD", 8), "4711^CITIZEN^JANE");
    EXPECT_EQ(SegmentField(sent, "QRD", 9), row.qrd9);
    EXPECT_EQ(SegmentField(sent, "QRD", 10), "ALL");
    // The leading repetitions are empty and must still be sent, because they fix the position of
    // the last one.
    EXPECT_EQ(SegmentField(sent, "QRD", 11), "~~~~~~~~~~BYOBXID");
    EXPECT_EQ(SegmentField(sent, "QRD", 12), "R");
    EXPECT_EQ(SegmentField(sent, "QRF", 2), "20250101");
    EXPECT_EQ(SegmentField(sent, "QRF", 3), "20251231");
    // The patient's birth date, taken from PID-7; the two dates before it are the limits given to
    // the constructor.
    EXPECT_EQ(SegmentField(sent, "QRF", 4), "19600229");
    EXPECT_EQ(SegmentField(sent, "QRF", 5), "EBOLA");
    EXPECT_EQ(SegmentField(graph->GetReplyText(), "MSA", 1), "AA");
  }
}

TEST(ProducerCheck, OnlyAAPasses) {
  struct Row {
    const char* name;
    std::string reply;
    std::string error;  // "" passes
  };
  const std::string msh = "MSH|^~\\&|SERVER|HOSP|ZUDAZ|HOME|20260101||ACK|1|P|2.4\r";
  // An ERR segment counts even after an AA and in lower case, and its text, the second
  // subcomponent of the fourth component, is the one raised. Without an ERR the text comes from
  // the second component of MSA-6. The last row needs the whole batch looked at, since its first
  // message passes.
  const Row rows[] = {
      {"AA", msh + "MSA|AA|1\r", ""},
      {"CA is refused here", msh + "MSA|CA|1||||^Accepted only\r", "Accepted only"},
      {"AE names MSA-6's text", msh + "MSA|AE|1||||207^Database down\r", "Database down"},
      {"AE followed by ERR raises the ERR", msh + "MSA|AE|1\rERR|^^^301&Bad field&HL70357\r", "Bad field"},
      {"an ERR after AA", msh + "MSA|AA|1\rerr|^^^302&Late error&HL70357\r", "Late error"},
      {"the second message of a batch", msh + "MSA|AA|1\r" + msh + "MSA|AR|2||||^Second refused\r",
       "Second refused"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<THL7Producer> producer(new THL7Producer(0, 0));
    producer->Combo().SetMessageText(row.reply);
    // CheckResponse must leave the translator's mode as it found it, whether it passes or throws.
    const bool individual = producer->GetHL7Decoder()->GetIndividualMessages();
    // Raised gives an empty text when nothing is thrown, which is how a passing row is written in
    // the table.
    EXPECT_EQ(Raised([&] { producer->CheckResponse(); }).second, row.error);
    EXPECT_EQ(producer->GetHL7Decoder()->GetIndividualMessages(), individual);
  }
}

TEST(PropertyBag, IsMadeOnFirstUseAndKeptWithTheRequest) {
  Ref<THL7Executer> executer(new THL7Executer(0, 0));
  // The defaults of a new request, before anything is set or run: no window, but the notice
  // switched on.
  EXPECT_EQ(executer->TaskDescription(), "Execute HL7 Message");
  EXPECT_EQ(executer->StatusText(), "Task Succeeded");
  EXPECT_EQ(executer->GetWindowHandle(), kNoWindow);
  EXPECT_TRUE(executer->NotifyOnComplete());
  Ref<IPropertyBag> bag = executer->GetPropertyBag();
  bag->GetProperties().SetValue("Patient", "8");
  // The same object must come back, or values stored through the first reference would be lost to
  // later callers.
  EXPECT_EQ(executer->GetPropertyBag().get(), bag.get());
  EXPECT_EQ(executer->GetPropertyBag()->GetProperties().Values("Patient"), "8");
}

}  // namespace
