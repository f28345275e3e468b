// The log-in values of the web-service cache changed from a second thread
// while a load is logging in: the load logs in with one consistent set (the
// values before the change, or after it), never the user name of one and
// the password of the other; and values changed over and over beside loads
// are read and written without a race.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "iso21090/iso21090.h"
#include "kzvmr/kzvmr.h"
#include "models/patient_record/cache/dorvexcache.h"
#include "models/patient_record/cache/dorvexvmr.h"
#include "models/patient_record/plugin.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"

namespace {

using namespace stavrel;

Ref<IOCLString> S(const std::string& text) { return Supports<IOCLString>(TOCLString::Create(text)); }

// Signals between the logging-in client and the thread that changes the values.
struct TMeeting {
  std::mutex lock;
  std::condition_variable changed;
  bool inLogin = false;
  bool done = false;
};

// A client whose login reads the user name, lets the other thread change
// the cache's values (waiting at most 300 ms for it), then reads the
// password. Without a meeting it logs in at once.
class TLoginClient : public TStavrelHttpGet {
 public:
  explicit TLoginClient(TMeeting* meeting) : meeting_(meeting) {}
  std::string user, password;

  Ref<TDataSourceArray> connect(const Ref<IOCLString>&) override { return Ref<TDataSourceArray>(new TDataSourceArray); }
  Ref<TUserTO> login(const Ref<IOCLString>& username, const Ref<IOCLString>& pwd, const Ref<IOCLString>&) override {
    user = username->GetasString();
    if (meeting_) {
      std::unique_lock<std::mutex> hold(meeting_->lock);
      meeting_->inLogin = true;
      meeting_->changed.notify_all();
      meeting_->changed.wait_for(hold, std::chrono::milliseconds(300), [&] { return meeting_->done; });
    }
    password = pwd->GetasString();
    return Ref<TUserTO>(new TUserTO);
  }
  // A refused select: every load logs in again.
  Ref<TPatientTO> select(const Ref<IOCLString>&) override {
    if (meeting_) return Ref<TPatientTO>(new TPatientTO);
    Ref<TPatientTO> refused(new TPatientTO);
    Ref<TFaultTO> fault(new TFaultTO);
    fault->Setmessage(S("no such patient"));
    refused->Setfault(fault);
    return refused;
  }
  Ref<TTaggedTextArray> getNhinData(const Ref<IOCLString>&) override {
    return Ref<TTaggedTextArray>(new TTaggedTextArray);  // no results: nil, nothing cached
  }
  Ref<TTaggedTextArray> disconnect() override { return Ref<TTaggedTextArray>(new TTaggedTextArray); }

 private:
  TMeeting* meeting_;
};

class CacheLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = SetDiagnosticHook([](const std::string&) {});
    InitOCLClassRegistry();
    RegisterIsoDatatypeClasses();
    RegisterVMRPluginClasses();
  }
  void TearDown() override {
    UnregisterVMRPluginClasses();
    ReleaseOCLClassRegistry();
    SetDiagnosticHook(saved_);
  }

 private:
  TDiagnosticHook saved_;
};

TEST_F(CacheLogin, ALoadLogsInWithOneConsistentSetOfValues) {
  TMeeting meeting;
  Ref<TLoginClient> client(new TLoginClient(&meeting));
  Ref<TDorvex_VMRCacheSingleton> cache(new TDorvex_VMRCacheSingleton(Ref<IStavrelHttpGet>(client.get())));
  cache->Setusername(S("first user"));
  cache->Setpassword(S("first password"));

  std::thread loading([&] { cache->load(S("8")); });
  {
    std::unique_lock<std::mutex> hold(meeting.lock);
    ASSERT_TRUE(meeting.changed.wait_for(hold, std::chrono::seconds(10), [&] { return meeting.inLogin; }));
  }
  // Another user of the one cache (a program's view, say) changes the values.
  cache->Setusername(S("second user"));
  cache->Setpassword(S("second password"));
  {
    std::lock_guard<std::mutex> hold(meeting.lock);
    meeting.done = true;
    meeting.changed.notify_all();
  }
  loading.join();

  const std::string pair = client->user + " / " + client->password;
  EXPECT_TRUE(pair == "first user / first password" || pair == "second user / second password") << pair;
}

// Loads that log in three times each, while another thread sets the values
// and resets them as a program's view does; every log-in is a pair one
// thread set together.
TEST_F(CacheLogin, ValuesChangedBesideLoadsAreTakenWhole) {
  Ref<TLoginClient> client(new TLoginClient(nullptr));
  Ref<TDorvex_VMRCacheSingleton> cache(new TDorvex_VMRCacheSingleton(Ref<IStavrelHttpGet>(client.get())));
  std::atomic<bool> stop{false};
  std::thread changing([&] {
    for (int i = 0; !stop; ++i) {
      if (i % 2) {
        cache->ResetLoginSettings();
      } else {
        cache->Setusername(S("user"));
        cache->Setpassword(S("secret"));
      }
      (void)cache->Getpassword();
    }
  });
  std::vector<std::string> pairs;
  for (int i = 0; i < 50; ++i) {
    try {
      cache->load(S("8"));
    } catch (const EOCLException&) {  // retries exceeded: the select is refused
    }
    pairs.push_back(client->user + " / " + client->password);
  }
  stop = true;
  changing.join();
  for (const std::string& pair : pairs)
    EXPECT_TRUE(pair == "3quilbent / tarnwick5" || pair == "user / secret" || pair == "user / tarnwick5") << pair;
}

}  // namespace
