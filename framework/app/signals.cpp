/*
 * Delivers keyed events inside the process. The server stores each subscription under one text
 * made of key and subscriber id; a trigger collects the matching subscribers and calls them one
 * after another under its lock. Each subscriber guards its callback with a mutex of its own, so it
 * can be silenced while a round still holds it. The client component owns one subscriber, enters
 * it for its keys when a server is attached, and takes it out again when the server changes or the
 * client is destroyed.
 */
#include "framework/app/signals.h"

#include <atomic>
#include <cassert>
#include <string_view>
#include <utility>

#include "framework/threads/logcaught.h"
#include "platform/sysutils.h"

namespace {

// Ids stay distinct for as long as the process could keep subscribers; an
// object address would not fit the 32 bits of the id.
int32_t NextSubscriberId() {
  // The remainder runs from 0 to 0x7FFFFFFE, so ids run from 1 to 0x7FFFFFFF and are never 0 or
  // negative. The counter is unsigned, which makes its overflow well defined.
  static std::atomic<uint32_t> gNext{0};
  return static_cast<int32_t>(gNext.fetch_add(1) % 0x7FFFFFFF) + 1;
}

// Key "order" and id 7 give "ORDER=7". Unsubscribe relies on the id standing last, after the
// equals sign.
std::string EntryName(const std::string& key, int32_t id) { return UpperCase(key) + "=" + IntToStr(id); }

}  // namespace

// ---- TSignalServer -----------------------------------------------------

TSignalServer::TParam& TSignalServer::ParamAt(int32_t index) {
  assert(index >= 0);
  // Growing may move the entries, so the returned reference holds only until the next growth; the
  // setters use it at once.
  if (static_cast<size_t>(index) >= params_.size()) params_.resize(static_cast<size_t>(index) + 1);
  return params_[static_cast<size_t>(index)];
}

std::string TSignalServer::GetParam(int32_t index) {
  // Reading outside the list returns the default and does not grow it, unlike the setters.
  if (index < 0 || static_cast<size_t>(index) >= params_.size()) return {};
  return params_[static_cast<size_t>(index)].Text;
}

void TSignalServer::SetParam(int32_t index, const std::string& text) { ParamAt(index).Text = text; }

int32_t TSignalServer::GetParamObject(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= params_.size()) return -1;
  return params_[static_cast<size_t>(index)].Object;
}

void TSignalServer::SetParamObject(int32_t index, int32_t value) { ParamAt(index).Object = value; }

void TSignalServer::Clear() {
  params_.clear();
  strings_.Clear();
  tag_ = 0;
}

void TSignalServer::Subscribe(const std::string& key, const Ref<ISubScribe>& subscriber) {
  assert(subscriber);
  // Held until the method returns, so that no other thread can add the same entry between the
  // search and the Add.
  Ref<IInterface> guard = AutoLock(lock_);
  const std::string name = EntryName(key, subscriber->GetId());
  if (subscriptions_.IndexOf(name) < 0) subscriptions_.Add(name, subscriber.get());
}

void TSignalServer::Unsubscribe(const std::string& key, int32_t subscriberId) {
  Ref<IInterface> guard = AutoLock(lock_);
  const bool everyKey = key.empty() || key == "*";
  // The equals sign belongs to the suffix: "=7" matches "ORDER=7" but not "ORDER=17".
  const std::string suffix = "=" + IntToStr(subscriberId);
  const std::string name = EntryName(key, subscriberId);
  // Runs backwards because a deletion shifts the later entries down, and a forward loop would skip
  // one.
  for (int32_t i = subscriptions_.Count() - 1; i >= 0; --i) {
    const std::string& entry = subscriptions_.GetName(i);
    const bool match = everyKey ? entry.size() >= suffix.size() &&
                                      entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0
                                : entry == name;
    if (match) subscriptions_.Delete(i);
  }
}

void TSignalServer::TriggerEvent(const std::string& key, const Ref<ISubScribe>& sender) {
  Ref<IInterface> guard = AutoLock(lock_);
  // A callback may change the subscriptions: notify those that stood now.
  // Only those of the key or of every key are taken, each entry's key
  // (upper-cased when subscribed) compared in place: an event raised for
  // each message of a batch mostly finds none.
  const std::string upperKey = UpperCase(key);
  // Holds counted references, so a subscriber that a callback unsubscribes is not destroyed before
  // its turn.
  std::vector<Ref<ISubScribe>> subscribers;
  for (int32_t i = 0; i < subscriptions_.Count(); ++i) {
    const std::string_view entry = subscriptions_.GetName(i);
    const size_t eq = entry.find('=');
    const std::string_view entryKey = eq == std::string_view::npos ? std::string_view() : entry.substr(0, eq);
    if (entryKey == "*" || entryKey == upperKey)
      subscribers.push_back(Supports<ISubScribe>(subscriptions_.GetItem(i)));
  }
  const int32_t senderId = sender ? sender->GetId() : 0;
  const Ref<ISignalServer> self(this);
  // The try encloses the whole loop, so after an exception the remaining subscribers are not
  // called.
  try {
    for (const Ref<ISubScribe>& subscriber : subscribers) {
      // Identity is decided by id, so each entry of the sender is skipped, whether it was made for
      // the key or for "*".
      if (sender && noSignalForSender_ && subscriber->GetId() == senderId) continue;
      subscriber->Notify(key, self);
    }
  } catch (const std::exception& e) {
    LogCaughtException(e, "TSignalServer.TriggerEvent");
  }
}

int32_t TSignalServer::SubscriptionCount() {
  Ref<IInterface> guard = AutoLock(lock_);
  return subscriptions_.Count();
}

// ---- TSubscriber -------------------------------------------------------

TSubscriber::TSubscriber(TSignalCallback callback) : id_(NextSubscriberId()), callback_(std::move(callback)) {}

void TSubscriber::Notify(const std::string& key, const Ref<ISignalServer>& server) {
  TSignalCallback callback;
  {
    // The callback is copied under the mutex and called outside it. The mutex is not re-entrant,
    // so a callback that detaches its own subscriber would otherwise lock up.
    std::lock_guard<std::mutex> g(callbackLock_);
    callback = callback_;
  }
  if (callback) callback(key, server);
}

void TSubscriber::Detach() {
  std::lock_guard<std::mutex> g(callbackLock_);
  callback_ = nullptr;
}

// ---- TSigServer --------------------------------------------------------

TSigServer::TSigServer(TComponent* owner) : TComponent(owner), server_(new TSignalServer) {}

// ---- TCustomSigClient --------------------------------------------------

TCustomSigClient::TCustomSigClient(TComponent* owner)
    : TInterfacedComponent(owner),
      subscriber_(new TSubscriber(
          [this](const std::string& key, const Ref<ISignalServer>& server) { DoSignalFired(key, server); })) {}

// Leave comes first so that later rounds no longer find the subscriber; Detach then drops the
// callback, which holds a plain pointer to this client.
TCustomSigClient::~TCustomSigClient() {
  Leave();
  // A round that began before this may still hold the subscriber.
  subscriber_->Detach();
}

void TCustomSigClient::Leave() {
  // The empty key removes the entries for every key, even when the list of keys has changed since
  // they were made.
  if (server_) server_->Unsubscribe("", subscriber_->GetId());
}

void TCustomSigClient::SetSignalServer(const Ref<ISignalServer>& server) {
  // Done before server_ is replaced, since the entries sit in the old server. Passing the same
  // server again renews the subscriptions with the current keys.
  Leave();
  server_ = server;
  if (!server_) return;
  for (int32_t i = 0; i < keysOfInterest_.Count(); ++i) server_->Subscribe(keysOfInterest_[i], subscriber_);
}

void TCustomSigClient::SetServerComponent(TSigServer* component) {
  if (component == serverComponent_) return;
  // Ends the notice from the old component, which is no longer of interest once another is
  // attached.
  if (serverComponent_) RemoveFreeNotification(serverComponent_);
  serverComponent_ = component;
  if (component) {
    FreeNotification(component);
    SetSignalServer(component->GetSignalServer());
  } else {
    Leave();
    server_ = nullptr;
  }
}

void TCustomSigClient::DoSignalFired(const std::string& key, const Ref<ISignalServer>& server) {
  if (onSignalFired_) onSignalFired_(this, key, server);
}

void TCustomSigClient::Notification(TComponent* component, TOperation operation) {
  TInterfacedComponent::Notification(component, operation);
  // The server interface stays attached; only the component is forgotten.
  if (operation == opRemove && component == serverComponent_) serverComponent_ = nullptr;
}
