#pragma once
// In-process publish and subscribe by key. A signal server keeps (key,
// subscriber) entries; triggering a key notifies every subscriber of that
// key (any case) and of "*". Params, Tag and Strings carry data from the
// party that triggers to the parties notified.
//
//   Ref<ISignalServer> server(new TSignalServer);
//   Ref<ISubScribe> me(new TSubscriber([](const std::string& key, const Ref<ISignalServer>& s) { ... }));
//   server->Subscribe("BEGINTRANSACTION", me);
//   server->TriggerEvent("BeginTransaction", {});   // me is notified
//
// TSigServer and TSigClient wrap both ends as components.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/ebobject.h"
#include "framework/core/interfacemap.h"
#include "framework/threads/mclsync.h"
#include "platform/classes.h"
#include "platform/interface.h"

struct ISignalServer;

struct ISubScribe : IInterface {
  static constexpr TGUID IID = MakeGUID("{B6BD61A3-9778-11D2-8F2D-444553540000}");
  using Parent = IInterface;
  // Calls the callback while one is set.
  virtual void Notify(const std::string& key, const Ref<ISignalServer>& server) = 0;
  // Clears the callback.
  virtual void Detach() = 0;
  // Distinct for every subscriber the process makes.
  virtual int32_t GetId() = 0;
};

struct ISignalServer : IInterface {
  static constexpr TGUID IID = MakeGUID("{C9B80720-9867-11D2-8F2D-444553540000}");
  using Parent = IInterface;
  // Empty outside the list.
  virtual std::string GetParam(int32_t index) = 0;
  // Grows the list with empty entries up to index.
  virtual void SetParam(int32_t index, const std::string& text) = 0;
  virtual int32_t GetTag() = 0;
  virtual void SetTag(int32_t value) = 0;
  // The server's own list.
  virtual TStringList* GetStrings() = 0;
  virtual void SetStrings(const TStringList& strings) = 0;
  // Empties Params and Strings and zeroes Tag; subscriptions stay.
  virtual void Clear() = 0;
  // -1 outside the list.
  virtual int32_t GetParamObject(int32_t index) = 0;
  // Once per key (any case) and subscriber.
  virtual void Subscribe(const std::string& key, const Ref<ISubScribe>& subscriber) = 0;
  virtual void SetParamObject(int32_t index, int32_t value) = 0;
  // sender may be empty.
  virtual void TriggerEvent(const std::string& key, const Ref<ISubScribe>& sender) = 0;
  // An empty key or "*" removes every entry of the subscriber.
  virtual void Unsubscribe(const std::string& key, int32_t subscriberId) = 0;
};

using TSignalCallback = std::function<void(const std::string& key, const Ref<ISignalServer>& server)>;

class TSignalServer : public Implements<TebInterfacedObject, ISignalServer> {
 public:
  std::string GetParam(int32_t index) override;
  void SetParam(int32_t index, const std::string& text) override;
  int32_t GetTag() override { return tag_; }
  void SetTag(int32_t value) override { tag_ = value; }
  TStringList* GetStrings() override { return &strings_; }
  void SetStrings(const TStringList& strings) override { strings_.Assign(&strings); }
  void Clear() override;
  int32_t GetParamObject(int32_t index) override;
  void Subscribe(const std::string& key, const Ref<ISubScribe>& subscriber) override;
  void SetParamObject(int32_t index, int32_t value) override;
  // Notifies on the calling thread, under the server's (re-entrant) lock,
  // the entries that stood when it began; a callback may subscribe,
  // unsubscribe or trigger again. With a sender and NoSignalForSender the
  // sender is passed over. A subscriber that raises is logged
  // ("TSignalServer.TriggerEvent") and ends the round.
  void TriggerEvent(const std::string& key, const Ref<ISubScribe>& sender) override;
  void Unsubscribe(const std::string& key, int32_t subscriberId) override;

  bool NoSignalForSender() const { return noSignalForSender_; }
  void SetNoSignalForSender(bool value) { noSignalForSender_ = value; }
  // Entries now held ("KEY=id"), for the viewer and tests.
  int32_t SubscriptionCount();

 private:
  struct TParam {
    std::string Text;
    int32_t Object = 0;
  };
  TParam& ParamAt(int32_t index);

  TInterfaceMap subscriptions_;  // "KEY=id" -> ISubScribe
  std::vector<TParam> params_;
  TStringList strings_;
  int32_t tag_ = 0;
  bool noSignalForSender_ = true;
  TMclCriticalSection lock_;
};

class TSubscriber : public Implements<TebInterfacedObject, ISubScribe> {
 public:
  explicit TSubscriber(TSignalCallback callback);
  void Notify(const std::string& key, const Ref<ISignalServer>& server) override;
  void Detach() override;
  int32_t GetId() override { return id_; }

 private:
  const int32_t id_;
  std::mutex callbackLock_;
  TSignalCallback callback_;
};

// Owns one signal server.
class TSigServer : public TComponent {
 public:
  explicit TSigServer(TComponent* owner);
  const Ref<ISignalServer>& GetSignalServer() const { return server_; }

 private:
  Ref<ISignalServer> server_;
};

using TSignalFiredEvent = std::function<void(TObject* sender, const std::string& key, const Ref<ISignalServer>& server)>;

// Subscribes its own subscriber, for every key of KeysofInterest, to the
// attached server, and raises OnSignalFired when one fires.
class TCustomSigClient : public TInterfacedComponent {
 public:
  explicit TCustomSigClient(TComponent* owner);
  ~TCustomSigClient() override;

  const Ref<ISignalServer>& GetSignalServer() const { return server_; }
  // Leaves the old server (every key), then subscribes to the new one.
  void SetSignalServer(const Ref<ISignalServer>& server);
  TSigServer* ServerComponent() const { return serverComponent_; }
  // The component's server is attached; none leaves the attached one.
  void SetServerComponent(TSigServer* component);
  const TStringList& KeysofInterest() const { return keysOfInterest_; }
  // Takes effect when a server is next attached.
  void SetKeysofInterest(const TStringList& keys) { keysOfInterest_.Assign(&keys); }
  const TSignalFiredEvent& OnSignalFired() const { return onSignalFired_; }
  void SetOnSignalFired(TSignalFiredEvent handler) { onSignalFired_ = std::move(handler); }
  const Ref<ISubScribe>& Subscriber() const { return subscriber_; }

 protected:
  virtual void DoSignalFired(const std::string& key, const Ref<ISignalServer>& server);
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void Leave();

  Ref<ISignalServer> server_;
  Ref<ISubScribe> subscriber_;
  TStringList keysOfInterest_;
  TSigServer* serverComponent_ = nullptr;
  TSignalFiredEvent onSignalFired_;
};

class TSigClient : public TCustomSigClient {
 public:
  using TCustomSigClient::TCustomSigClient;
};
