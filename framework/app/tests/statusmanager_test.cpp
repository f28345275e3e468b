// The status manager against the journalled log: each broadcast is logged
// first and then reaches every listener in order; listeners may broadcast
// and register from inside a call.
#include "framework/app/statusmanager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/app/tests/fakes.h"
#include "framework/threads/statusline.h"

namespace {

using Journal = std::vector<std::string>;

class TListener : public Implements<TebInterfacedObject, IStatusListener> {
 public:
  explicit TListener(std::string name) : name_(std::move(name)) {}
  void StatusGlyph(const std::string& text, int32_t glyph, int32_t value) override {
    fakes::Note(name_ + " Glyph " + text + " " + std::to_string(glyph) + " " + std::to_string(value));
    if (onCall) onCall();
  }
  void StatusText(const std::string& text, int32_t tag) override {
    fakes::Note(name_ + " Text " + text + " " + std::to_string(tag));
    if (onCall) onCall();
  }
  void StatusEvent(int32_t event, const std::string& text, int32_t a, int32_t b) override {
    fakes::Note(name_ + " Event " + std::to_string(event) + " " + text + " " + std::to_string(a) + " " +
                std::to_string(b));
    if (onCall) onCall();
  }
  std::function<void()> onCall;

 private:
  std::string name_;
};

void UseFakeLog() {
  static std::once_flag once;
  std::call_once(once, [] { fakes::RegisterFake("IebLog", "TFakeLog", "ANY"); });
  fakes::ClearJournal();
}

}  // namespace

TEST(StatusManager, EachBroadcastIsLoggedThenReachesTheListenersInOrder) {
  UseFakeLog();
  const struct {
    const char* name;
    std::function<void(IStatusManager&)> call;
    Journal journal;
  } rows[] = {
      {"SetText", [](IStatusManager& s) { s.SetText("Ready"); },
       {"Log 4 StatusLog:Text: Ready", "a Text Ready 1", "b Text Ready 1"}},
      {"SetGlyph", [](IStatusManager& s) { s.SetGlyph("2 Tasks Active", 2, 2); },
       {"Log 4 StatusLog:Glyph: 2 Tasks Active", "a Glyph 2 Tasks Active 2 2", "b Glyph 2 Tasks Active 2 2"}},
      {"SetTextEx", [](IStatusManager& s) { s.SetTextEx("Busy", 0); },
       {"Log 4 StatusLog:Text: Busy", "a Text Busy 0", "b Text Busy 0"}},
      {"SendEvent", [](IStatusManager& s) { s.SendEvent(9, "", 0, 41); },
       {"Log 4 StatusLog:Event: ", "a Event 9  0 41", "b Event 9  0 41"}},
      {"SetSenderText", [](IStatusManager& s) { s.SetSenderText("Sent", nullptr); },
       {"Log 4 StatusLog:Text: Sent", "a Text Sent 0", "b Text Sent 0"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ref<TStatusManager> status(new TStatusManager);
    Ref<IStatusListener> a(new TListener("a")), b(new TListener("b"));
    status->AddListener(a);
    status->AddListener(b);
    fakes::ClearJournal();
    row.call(*status);
    EXPECT_EQ(fakes::Journal(), row.journal);
  }
}

TEST(StatusManager, ListenersAreHeldOnceAndRemovedQuietly) {
  UseFakeLog();
  Ref<TStatusManager> status(new TStatusManager);
  Ref<IStatusListener> a(new TListener("a")), b(new TListener("b")), stranger(new TListener("x"));
  const struct {
    const char* name;
    std::function<void()> change;
    size_t count;
  } steps[] = {
      {"add a", [&] { status->AddListener(a); }, 1},
      {"add a again", [&] { status->AddListener(a); }, 1},
      {"add nil", [&] { status->AddListener(Ref<IStatusListener>()); }, 1},
      {"add b", [&] { status->AddListener(b); }, 2},
      {"remove one never added", [&] { status->RemoveListener(stranger); }, 2},
      {"remove a", [&] { status->RemoveListener(a); }, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_EQ(status->ListenerCount(), step.count);
  }
  fakes::ClearJournal();
  status->SetTextEx("left", 0);
  EXPECT_EQ(fakes::Journal(), (Journal{"Log 4 StatusLog:Text: left", "b Text left 0"}));
}

TEST(StatusManager, AListenersErrorReachesTheCallerAndSkipsTheRest) {
  UseFakeLog();
  Ref<TStatusManager> status(new TStatusManager);
  Ref<TListener> a(new TListener("a")), b(new TListener("b"));
  a->onCall = [] { throw std::runtime_error("listener broke"); };
  status->AddListener(Ref<IStatusListener>(a.get()));
  status->AddListener(Ref<IStatusListener>(b.get()));
  fakes::ClearJournal();
  EXPECT_THROW(status->SetText("x"), std::runtime_error);
  EXPECT_EQ(fakes::Journal(), (Journal{"Log 4 StatusLog:Text: x", "a Text x 1"}));
  a->onCall = nullptr;
  fakes::ClearJournal();
  status->SetText("y");  // the lock was given back
  EXPECT_EQ(fakes::Journal(), (Journal{"Log 4 StatusLog:Text: y", "a Text y 1", "b Text y 1"}));
}

TEST(StatusManager, AListenerMayBroadcastAndRegisterWhileCalled) {
  UseFakeLog();
  Ref<TStatusManager> status(new TStatusManager);
  Ref<TListener> a(new TListener("a"));
  Ref<IStatusListener> late(new TListener("late"));
  bool inner = false;
  a->onCall = [&] {
    if (inner) return;
    inner = true;
    status->AddListener(late);  // the write side, from inside a broadcast
    status->SetTextEx("inner", 0);
  };
  status->AddListener(Ref<IStatusListener>(a.get()));
  fakes::ClearJournal();
  auto done = std::async(std::launch::async, [&] { status->SetText("outer"); });
  ASSERT_EQ(done.wait_for(std::chrono::seconds(5)), std::future_status::ready) << "deadlocked";
  done.get();
  EXPECT_EQ(fakes::Journal(), (Journal{"Log 4 StatusLog:Text: outer", "a Text outer 1", "Log 4 StatusLog:Text: inner",
                                       "a Text inner 0", "late Text inner 0"}));
}

TEST(StatusManager, TheThreadLibrarysStatusLineReachesTheFrameworksManager) {
  UseFakeLog();
  Ref<IStatusManager> status = GetFramework()->GetStatusManager();
  ASSERT_TRUE(dynamic_cast<TStatusManager*>(status.get()));
  Ref<IStatusListener> a(new TListener("a"));
  status->AddListener(a);
  fakes::ClearJournal();
  ShowStatusText("Threads still alive! 2", 0);
  status->RemoveListener(a);
  EXPECT_EQ(fakes::Journal(), (Journal{"Log 4 StatusLog:Text: Threads still alive! 2", "a Text Threads still alive! 2 0"}));
}
