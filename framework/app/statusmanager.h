#pragma once
// The status manager (TStatusManager, registered for IStatusManager in mode
// "ANY"): every status text, glyph and event is logged at level 4
// ("StatusLog:Text", "StatusLog:Glyph", "StatusLog:Event") and then passed to
// each listener, in order of registration.
//
//   Ref<IStatusManager> status = GetFramework()->GetStatusManager();
//   status->AddListener(myStatusBar);
//   status->SetText("Ready");       // myStatusBar->StatusText("Ready", 1)
//
// Listeners are called on a copy of the list taken under the read side of
// the lock and outside it, so a listener may broadcast again or add and
// remove listeners. A listener's exception reaches the caller and skips the
// listeners after it.
#include <functional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"
#include "platform/interface.h"

class TStatusManager : public Implements<TebInterfacedObject, IStatusManager> {
 public:
  void SetText(const std::string& text) override;
  void SetGlyph(const std::string& text, int32_t glyph, int32_t value) override;
  void SetTextEx(const std::string& text, int32_t tag) override;
  // Nil and a listener already held change nothing.
  void AddListener(const Ref<IStatusListener>& listener) override;
  void RemoveListener(const Ref<IStatusListener>& listener) override;
  void SendEvent(int32_t event, const std::string& text, int32_t a, int32_t b) override;
  void SetSenderText(const std::string& text, TObject* sender) override;

  size_t ListenerCount();

 private:
  // Logs at level 4 under caption, then calls each listener of the copy.
  void Broadcast(const std::string& caption, const std::string& text,
                 const std::function<void(IStatusListener&)>& call);

  std::shared_mutex lock_;
  std::vector<Ref<IStatusListener>> listeners_;
};

// Registers TStatusManager for "IStatusManager" and hands the thread
// library's status line (framework/threads/statusline.h) to the framework's
// status manager; once.
void RegisterStatusManager();
