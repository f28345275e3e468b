#pragma once
// A status listener for windows: the status manager calls its listeners on
// the thread that set the text (a pool job's, say), and widgets may be
// touched only on the main thread, so every text is queued to the main
// thread and handed to the window there, in the order the texts were set.
//
//   listener_ = Ref<TMainThreadStatusListener>(new TMainThreadStatusListener(
//       this, [this](const std::string& text, int32_t) { SetStatusText(text); }));
//   GetFramework()->GetStatusManager()->AddListener(listener_);
//   ...
//   listener_->Detach();   // before the window goes: queued texts are dropped
//   GetFramework()->GetStatusManager()->RemoveListener(listener_);
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "framework/app/services.h"
#include "framework/core/ebobject.h"

class TMainThreadStatusListener : public Implements<TebInterfacedObject, IStatusListener> {
 public:
  using TTextEvent = std::function<void(const std::string& text, int32_t tag)>;

  // onText runs on receiver's (the main) thread while receiver lives.
  TMainThreadStatusListener(QObject* receiver, TTextEvent onText);

  void StatusGlyph(const std::string&, int32_t, int32_t) override {}
  void StatusText(const std::string& text, int32_t tag) override;
  void StatusEvent(int32_t, const std::string&, int32_t, int32_t) override {}

  // No text is handed on after this returns.
  void Detach();

 private:
  std::mutex lock_;
  QPointer<QObject> receiver_;  // guarded by lock_
  std::shared_ptr<TTextEvent> onText_;
};
