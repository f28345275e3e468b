/*
 * Tests the signal server, its subscribers and the client component that ties the two together.
 * Most tests subscribe recorders, trigger keys and compare one text that shows who was called and
 * in which order. Subscription counts, read from the concrete server class, show what subscribing,
 * leaving and destruction do to the table. Notification runs on the calling thread, so results can
 * be compared as soon as the trigger returns.
 */
#include "framework/app/signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app/servicetests/servicefakes.h"

namespace {

// Subscribers that write "<name>:<key>" into one shared record.
struct TRecorder {
  std::vector<std::string> heard;
  Ref<ISubScribe> Make(const std::string& name) {
    // The callback keeps a plain pointer to the recorder, so the recorder must outlive every
    // notification of the subscribers it made.
    return Ref<ISubScribe>(new TSubscriber([this, name](const std::string& key, const Ref<ISignalServer>&) {
      heard.push_back(name + ":" + key);
    }));
  }
  std::string Text() const {
    std::string out;
    for (const std::string& h : heard) out += (out.empty() ? "" : " ") + h;
    return out;
  }
};

// The holder owns the server; the returned pointer gives access to members outside the interface
// and is valid while the holder keeps its reference.
TSignalServer* NewServer(Ref<ISignalServer>& holder) {
  auto* server = new TSignalServer;
  holder = Ref<ISignalServer>(server);
  return server;
}

TEST(SignalServer, TriggerReachesTheKeyAndStarButNotTheSender) {
  struct Row {
    bool noSignalForSender;
    bool withSender;
    const char* heard;
  };
  // Entries are notified in the order they were subscribed. Only the first row has both the flag
  // and a sender, so only there "sender" is missing; in the third row the flag alone excludes
  // nobody.
  for (const Row& row : {Row{true, true, "upper:order star:order both:order both:order"},
                         Row{false, true, "upper:order star:order sender:order both:order both:order"},
                         Row{true, false, "upper:order star:order sender:order both:order both:order"}}) {
    Ref<ISignalServer> holder;
    TSignalServer* server = NewServer(holder);
    server->SetNoSignalForSender(row.noSignalForSender);
    TRecorder r;
    Ref<ISubScribe> upper = r.Make("upper"), star = r.Make("star"), sender = r.Make("sender"),
                    other = r.Make("other"), both = r.Make("both");
    server->Subscribe("ORDER", upper);
    server->Subscribe("*", star);
    // Subscribed as "Order" and triggered as "order": both are upper-cased before they are
    // compared.
    server->Subscribe("Order", sender);
    server->Subscribe("OTHER", other);
    server->Subscribe("order", both);
    server->Subscribe("*", both);  // a key and "*": notified twice
    server->TriggerEvent("order", row.withSender ? sender : Ref<ISubScribe>());
    EXPECT_EQ(r.Text(), row.heard) << row.noSignalForSender << row.withSender;
  }
}

// A subscriber with a chosen id, so ids that share digits can be set side by side.
class TFixedIdSubscriber : public Implements<TebInterfacedObject, ISubScribe> {
 public:
  TFixedIdSubscriber(int32_t id, TRecorder& r, std::string name) : id_(id), r_(r), name_(std::move(name)) {}
  void Notify(const std::string& key, const Ref<ISignalServer>&) override { r_.heard.push_back(name_ + ":" + key); }
  void Detach() override {}
  int32_t GetId() override { return id_; }

 private:
  int32_t id_;
  TRecorder& r_;
  std::string name_;
};

TEST(SignalServer, SubscriptionsAreOnePerKeyAndSubscriberAndGoByKeyOrAll) {
  Ref<ISignalServer> holder;
  TSignalServer* server = NewServer(holder);
  TRecorder r;
  Ref<ISubScribe> a(new TFixedIdSubscriber(1, r, "a"));
  Ref<ISubScribe> b(new TFixedIdSubscriber(11, r, "b"));  // its id ends in a's
  server->Subscribe("abc", a);
  // Both spellings give the entry "ABC=1", so the second call adds nothing.
  server->Subscribe("ABC", a);
  EXPECT_EQ(server->SubscriptionCount(), 1);
  server->Subscribe("x", a);
  server->Subscribe("y", a);
  server->Subscribe("x", b);
  server->Subscribe("", b);
  // The five are ABC=1, X=1, Y=1, X=11 and one with an empty key, =11.
  EXPECT_EQ(server->SubscriptionCount(), 5);

  server->Unsubscribe("X", 1);  // by key, any case
  server->TriggerEvent("x", {});
  EXPECT_EQ(r.Text(), "b:x");
  // Entries are matched by the ending "=1". "X=11" ends in "11", so b keeps its entries.
  server->Unsubscribe("*", 1);  // every key of a, none of b
  server->TriggerEvent("abc", {});
  server->TriggerEvent("y", {});
  EXPECT_EQ(r.Text(), "b:x");
  EXPECT_EQ(server->SubscriptionCount(), 2);
  server->Unsubscribe("", 11);
  EXPECT_EQ(server->SubscriptionCount(), 0);
}

TEST(SignalServer, ParamsGrowWithEmptyEntriesAndClearKeepsSubscriptions) {
  Ref<ISignalServer> holder;
  TSignalServer* server = NewServer(holder);
  EXPECT_EQ(server->GetParam(5), "");
  EXPECT_EQ(server->GetParamObject(-1), -1);
  // Grows the list to three entries. Text and object number share an entry, so object 1 now reads
  // 0 while index 3 is still outside and reads -1.
  server->SetParam(2, "x");
  EXPECT_EQ(server->GetParam(0) + "|" + server->GetParam(1) + "|" + server->GetParam(2), "||x");
  EXPECT_EQ(server->GetParamObject(1), 0);
  EXPECT_EQ(server->GetParamObject(3), -1);
  // Growing through the object number creates entry 3 as well, with an empty text.
  server->SetParamObject(4, 77);
  EXPECT_EQ(server->GetParamObject(4), 77);
  EXPECT_EQ(server->GetParam(3), "");
  TStringList lines;
  lines.Add("one");
  server->SetStrings(lines);
  lines.Add("two");  // a copy was taken
  EXPECT_EQ(server->GetStrings()->Count(), 1);
  server->SetTag(9);

  TRecorder r;
  Ref<ISubScribe> a = r.Make("a");
  server->Subscribe("k", a);
  server->Clear();
  // After Clear the text is empty, the object number is -1 because its entry is gone, and the
  // string count and tag are 0; joined, they read "-100".
  EXPECT_EQ(server->GetParam(2) + IntToStr(server->GetParamObject(4)) + IntToStr(server->GetStrings()->Count()) +
                IntToStr(server->GetTag()),
            "-100");
  server->TriggerEvent("k", {});
  EXPECT_EQ(r.Text(), "a:k");
}

TEST(SignalServer, CallbacksMayChangeSubscriptionsAndTriggerAgain) {
  Ref<ISignalServer> holder;
  TSignalServer* server = NewServer(holder);
  TRecorder r;
  Ref<ISubScribe> late = r.Make("late");
  Ref<ISubScribe> nested = r.Make("nested");
  // Declared before it is assigned because the callback needs the subscriber's own id, which
  // exists only after construction.
  Ref<ISubScribe> once;
  once = Ref<ISubScribe>(new TSubscriber([&](const std::string& key, const Ref<ISignalServer>& s) {
    r.heard.push_back("once:" + key);
    EXPECT_EQ(s.get(), holder.get());
    // The running round holds its own reference, so the subscriber survives removing itself while
    // its callback is still executing.
    s->Unsubscribe("*", once->GetId());
    s->Subscribe("a", late);    // joins from the next round on
    s->TriggerEvent("b", {});   // the same thread enters the lock again
  }));
  server->Subscribe("a", once);
  server->Subscribe("b", nested);
  server->TriggerEvent("a", {});
  server->TriggerEvent("a", {});
  // The first trigger calls once, which raises "b" and so reaches nested before returning. By the
  // second trigger once is gone and late has joined.
  EXPECT_EQ(r.Text(), "once:a nested:b late:a");
}

TEST(SignalServer, ARaisingSubscriberIsLoggedAndEndsTheRound) {
  fakes::ClearJournal();
  Ref<ISignalServer> holder;
  TSignalServer* server = NewServer(holder);
  TRecorder r;
  Ref<ISubScribe> first = r.Make("first"), last = r.Make("last");
  Ref<ISubScribe> raises(new TSubscriber([](const std::string&, const Ref<ISignalServer>&) { throw Exception("boom"); }));
  server->Subscribe("k", first);
  server->Subscribe("k", raises);
  server->Subscribe("k", last);
  EXPECT_NO_THROW(server->TriggerEvent("k", {}));
  // The exception leaves the loop, so last is not reached although it subscribed to the same key.
  EXPECT_EQ(r.Text(), "first:k");
  EXPECT_EQ(fakes::Journal(), std::vector<std::string>{"LogException TSignalServer.TriggerEvent: Exception boom"});
}

TEST(SignalServer, DetachedSubscribersAreSilentAndIdsDistinct) {
  TRecorder r;
  Ref<ISubScribe> a = r.Make("a"), b = r.Make("b");
  EXPECT_NE(a->GetId(), b->GetId());
  EXPECT_GT(a->GetId(), 0);
  // Notify is called directly, without a server, so the silence after Detach comes from the
  // subscriber itself.
  a->Notify("k", {});
  a->Detach();
  a->Notify("k", {});
  EXPECT_EQ(r.Text(), "a:k");
}

TEST(SigClient, SubscribesItsKeysAndLeavesWhenItGoes) {
  TComponent owner(nullptr);
  auto* sigServer = new TSigServer(&owner);
  auto* server = static_cast<TSignalServer*>(Supports<IebObjectIdentity>(sigServer->GetSignalServer())->GetObject());
  std::vector<std::string> fired;
  auto client = std::make_unique<TSigClient>(nullptr);
  TStringList keys;
  keys.Add("ORDER");
  keys.Add("RESULT");
  client->SetKeysofInterest(keys);
  client->SetOnSignalFired([&](TObject* sender, const std::string& key, const Ref<ISignalServer>& s) {
    EXPECT_EQ(sender, client.get());
    EXPECT_EQ(s.get(), sigServer->GetSignalServer().get());
    fired.push_back(key);
  });
  client->SetServerComponent(sigServer);
  EXPECT_EQ(server->SubscriptionCount(), 2);
  server->TriggerEvent("result", {});
  // The client did not subscribe to this key, so it adds nothing to fired.
  server->TriggerEvent("other", {});
  // The client's own subscriber as sender is passed over.
  server->TriggerEvent("order", client->Subscriber());
  EXPECT_EQ(fired, std::vector<std::string>{"result"});

  // New keys count from the next attachment on; attaching again leaves the old keys.
  keys.Clear();
  keys.Add("ORDER");
  client->SetKeysofInterest(keys);
  EXPECT_EQ(server->SubscriptionCount(), 2);
  // SetServerComponent would return at once for the component it already has, so the server is
  // attached directly. That drops both old entries and subscribes the one key now listed.
  client->SetSignalServer(sigServer->GetSignalServer());
  EXPECT_EQ(server->SubscriptionCount(), 1);

  client->SetServerComponent(nullptr);  // none: leaves and detaches
  EXPECT_EQ(server->SubscriptionCount(), 0);
  EXPECT_FALSE(client->GetSignalServer());
  client->SetServerComponent(sigServer);
  EXPECT_EQ(server->SubscriptionCount(), 1);
  // The destructor unsubscribes, so no entry of the destroyed client stays in the server.
  client.reset();
  EXPECT_EQ(server->SubscriptionCount(), 0);
}

TEST(SigClient, ForgetsAServerComponentThatGoesButKeepsItsServer) {
  auto sigServer = std::make_unique<TSigServer>(nullptr);
  Ref<ISignalServer> kept = sigServer->GetSignalServer();
  TSigClient client(nullptr);
  TStringList keys;
  keys.Add("K");
  client.SetKeysofInterest(keys);
  int fired = 0;
  client.SetOnSignalFired([&](TObject*, const std::string&, const Ref<ISignalServer>&) { ++fired; });
  client.SetServerComponent(sigServer.get());
  // Destroying the component notifies the client, which clears its pointer. The server lives on
  // through the references held by kept and by the client.
  sigServer.reset();
  EXPECT_EQ(client.ServerComponent(), nullptr);
  EXPECT_EQ(client.GetSignalServer().get(), kept.get());
  // The subscription is still in place, and "k" matches the key "K".
  kept->TriggerEvent("k", {});
  EXPECT_EQ(fired, 1);
}

}  // namespace
