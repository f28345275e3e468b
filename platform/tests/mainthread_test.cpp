// The main-thread queue: posts reach their receiver on the pumping thread
// holding their object until then, calls from workers run there while the
// worker waits, and a stopped queue lets every waiting worker go.
#include "platform/mainthread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "platform/process.h"

namespace {

// A counted object that tells when it is freed.
class TProbe : public IInterface {
 public:
  explicit TProbe(std::atomic<int>& freed) : freed_(freed) {}
  HRESULT QueryInterface(const TGUID&, void**) override { return E_NOINTERFACE; }
  int32_t _AddRef() override { return ++count_; }
  int32_t _Release() override {
    const int32_t left = --count_;
    if (left == 0) {
      ++freed_;
      delete this;
    }
    return left;
  }

 private:
  virtual ~TProbe() = default;
  std::atomic<int32_t> count_{0};
  std::atomic<int>& freed_;
};

// Pumps until done() or about five seconds have gone.
template <class F>
bool PumpUntil(F done) {
  for (int i = 0; i < 500 && !done(); ++i) ProcessMainThreadQueue(10);
  return done();
}

TEST(MainThreadQueue, PostsReachTheirReceiverOnThePumpHoldingTheirObject) {
  std::atomic<int> freed{0};
  std::vector<TPostedMessage> got;
  std::vector<uint32_t> threads;
  const TWindowHandle window = AllocateReceiver([&](const TPostedMessage& m) {
    got.push_back(m);
    threads.push_back(GetCurrentThreadId());
  });
  ASSERT_NE(window, kNoWindow);
  std::thread worker([&] {
    // The worker lets go of its reference at once: the post keeps the object.
    EXPECT_TRUE(PostMessage(window, 7069, Ref<IInterface>(new TProbe(freed)), -5));
  });
  worker.join();
  EXPECT_EQ(freed, 0);
  EXPECT_EQ(ProcessMainThreadQueue(), 1u);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Msg, 7069u);
  EXPECT_EQ(got[0].Param, -5);
  EXPECT_TRUE(got[0].Object);
  EXPECT_EQ(threads[0], MainThreadId());
  got.clear();  // the receiver's copy was the last reference
  EXPECT_EQ(freed, 1);
  DeallocateReceiver(window);
}

TEST(MainThreadQueue, PostsToAGoneReceiverAreDroppedWithTheirObject) {
  std::atomic<int> freed{0};
  int delivered = 0;
  const TWindowHandle window = AllocateReceiver([&](const TPostedMessage&) { ++delivered; });
  const TWindowHandle other = AllocateReceiver([&](const TPostedMessage&) { ++delivered; });
  EXPECT_NE(window, other);
  EXPECT_TRUE(PostMessage(window, 1, Ref<IInterface>(new TProbe(freed)), 0));
  EXPECT_TRUE(PostMessage(other, 2, Ref<IInterface>(new TProbe(freed)), 0));
  DeallocateReceiver(window);
  EXPECT_EQ(freed, 1);  // the post for the gone receiver went with it
  EXPECT_FALSE(PostMessage(window, 3, Ref<IInterface>(new TProbe(freed)), 0));
  EXPECT_EQ(freed, 2);  // refused: nothing kept
  EXPECT_FALSE(PostMessage(kNoWindow, 3, Ref<IInterface>(), 0));
  ProcessMainThreadQueue();
  EXPECT_EQ(delivered, 1);
  EXPECT_EQ(freed, 3);
  DeallocateReceiver(other);
  DeallocateReceiver(other);  // twice: ignored
}

TEST(MainThreadQueue, CallsFromWorkersRunOnTheMainThreadWhileTheyWait) {
  // On the main thread itself a call runs at once.
  bool direct = false;
  EXPECT_TRUE(RunOnMainThread([&] { direct = true; }));
  EXPECT_TRUE(direct);

  std::atomic<uint32_t> ranOn{0};
  std::atomic<bool> returned{false};
  std::atomic<bool> ranBeforeReturn{false};
  std::string failure;  // read after the join
  std::atomic<bool> finished{false};
  std::thread worker([&] {
    EXPECT_TRUE(RunOnMainThread([&] { ranOn = GetCurrentThreadId(); }));
    ranBeforeReturn = ranOn != 0;
    returned = true;
    try {
      RunOnMainThread([] { throw std::runtime_error("refused on the main thread"); });
    } catch (const std::runtime_error& e) {
      failure = e.what();
    }
    finished = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(returned);  // nobody pumped yet: the worker waits
  EXPECT_TRUE(PumpUntil([&] { return finished.load(); }));
  worker.join();
  EXPECT_EQ(ranOn, MainThreadId());
  EXPECT_TRUE(ranBeforeReturn);
  EXPECT_EQ(failure, "refused on the main thread");
}

TEST(MainThreadQueue, AStoppedQueueLetsWaitingWorkersGoUnrun) {
  std::mutex logLock;
  std::vector<std::string> logged;
  TDiagnosticHook old = SetDiagnosticHook([&](const std::string& text) {
    std::lock_guard<std::mutex> guard(logLock);
    logged.push_back(text);
  });
  std::atomic<int> freed{0};
  const TWindowHandle window = AllocateReceiver([](const TPostedMessage&) {});
  EXPECT_TRUE(PostMessage(window, 1, Ref<IInterface>(new TProbe(freed)), 0));
  std::atomic<int> waiting{0};
  std::vector<std::thread> workers;
  std::atomic<int> unrun{0};
  bool ran = false;
  for (int i = 0; i < 3; ++i)
    workers.emplace_back([&] {
      ++waiting;
      if (!RunOnMainThread([&] { ran = true; })) ++unrun;
    });
  while (waiting < 3) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  StopMainThreadQueue();
  for (std::thread& t : workers) t.join();
  EXPECT_FALSE(ran);
  EXPECT_EQ(unrun, 3);
  EXPECT_EQ(freed, 1);  // the queued post was dropped
  // Stopped: nothing more is queued.
  std::thread late([&] { EXPECT_FALSE(RunOnMainThread([&] { ran = true; })); });
  late.join();
  EXPECT_FALSE(PostMessage(window, 1, Ref<IInterface>(new TProbe(freed)), 0));
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(ProcessMainThreadQueue(), 0u);
  EXPECT_FALSE(ran);
  SetDiagnosticHook(old);
  // Each worker's call is logged once: three that waited, one refused.
  EXPECT_EQ(logged.size(), 4u);

  RestartMainThreadQueue();
  std::thread again([&] { EXPECT_TRUE(RunOnMainThread([&] { ran = true; })); });
  EXPECT_TRUE(PumpUntil([&] { return ran; }));
  again.join();
  DeallocateReceiver(window);
}

TEST(MainThreadQueue, TheWakeHookIsToldOfEachQueuedItem) {
  std::atomic<int> woken{0};
  SetMainThreadWakeHook([&] { ++woken; });
  const TWindowHandle window = AllocateReceiver([](const TPostedMessage&) {});
  PostMessage(window, 1, Ref<IInterface>(), 0);
  std::thread worker([] { RunOnMainThread([] {}); });
  while (woken < 2) std::this_thread::yield();
  EXPECT_EQ(ProcessMainThreadQueue(1000), 2u);
  worker.join();
  SetMainThreadWakeHook(nullptr);
  DeallocateReceiver(window);
}

}  // namespace
