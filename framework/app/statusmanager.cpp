/*
 * Fans status messages out to listeners. Each sender method wraps one listener call in a lambda
 * and hands it to Broadcast, which logs the message first and then makes that call for each
 * listener it copied. One shared mutex guards the list: broadcasting and counting take it shared,
 * adding and removing take it exclusively. RegisterStatusManager has to run before the framework
 * can find this class by name or the thread library's status line can reach it.
 */
#include "framework/app/statusmanager.h"

#include <algorithm>
#include <mutex>

#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "framework/core/ieblog.h"
#include "framework/threads/statusline.h"
#include "platform/classes.h"

namespace {

// The framework's status manager, or empty when it has none (or has stopped).
Ref<IStatusManager> FrameworkStatusManager() {
  try {
    // A framework without a status manager answers with Exception; turning that into an empty
    // reference lets the status hook drop the text instead of failing the thread that sent it.
    return GetFramework()->GetStatusManager();
  } catch (const Exception&) {
    return {};
  }
}

}  // namespace

void TStatusManager::Broadcast(const std::string& caption, const std::string& text,
                               const std::function<void(IStatusListener&)>& call) {
  GetFramework()->GetLog()->Log(4, caption, text);
  std::vector<Ref<IStatusListener>> listeners;
  {
    std::shared_lock<std::shared_mutex> read(lock_);
    // Calling listeners with the lock held would deadlock as soon as one of them added or removed
    // a listener. A listener removed after this copy still gets the current message.
    listeners = listeners_;
  }
  for (const Ref<IStatusListener>& listener : listeners) call(*listener);
}

void TStatusManager::SetText(const std::string& text) {
  // Plain text carries tag 1, SetSenderText uses 0, and SetTextEx leaves the choice to its caller.
  Broadcast("StatusLog:Text", text, [&](IStatusListener& l) { l.StatusText(text, 1); });
}

void TStatusManager::SetGlyph(const std::string& text, int32_t glyph, int32_t value) {
  Broadcast("StatusLog:Glyph", text, [&](IStatusListener& l) { l.StatusGlyph(text, glyph, value); });
}

void TStatusManager::SetTextEx(const std::string& text, int32_t tag) {
  Broadcast("StatusLog:Text", text, [&](IStatusListener& l) { l.StatusText(text, tag); });
}

void TStatusManager::SendEvent(int32_t event, const std::string& text, int32_t a, int32_t b) {
  Broadcast("StatusLog:Event", text, [&](IStatusListener& l) { l.StatusEvent(event, text, a, b); });
}

void TStatusManager::SetSenderText(const std::string& text, TObject*) {
  Broadcast("StatusLog:Text", text, [&](IStatusListener& l) { l.StatusText(text, 0); });
}

void TStatusManager::AddListener(const Ref<IStatusListener>& listener) {
  // Broadcast dereferences each entry unchecked, so an empty reference must never enter the list.
  if (!listener) return;
  std::unique_lock<std::shared_mutex> write(lock_);
  // Search and insertion share one exclusive lock, so two threads adding the same listener cannot
  // both insert it.
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) listeners_.push_back(listener);
}

void TStatusManager::RemoveListener(const Ref<IStatusListener>& listener) {
  std::unique_lock<std::shared_mutex> write(lock_);
  // An unknown listener leaves the list as it was, and the others keep their order.
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

size_t TStatusManager::ListenerCount() {
  std::shared_lock<std::shared_mutex> read(lock_);
  return listeners_.size();
}

void RegisterStatusManager() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterClass<TStatusManager>();
    Registrar()->RegisterService("IStatusManager", "TStatusManager", "ANY", kindInterfacedObject);
    // The manager is looked up anew for each text, so the hook keeps no reference to one.
    SetStatusTextHook([](const std::string& text, int32_t tag) {
      if (Ref<IStatusManager> status = FrameworkStatusManager()) status->SetTextEx(text, tag);
    });
  });
}
