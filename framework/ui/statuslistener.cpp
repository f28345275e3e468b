#include "framework/ui/statuslistener.h"

#include <QMetaObject>

TMainThreadStatusListener::TMainThreadStatusListener(QObject* receiver, TTextEvent onText)
    : receiver_(receiver), onText_(std::make_shared<TTextEvent>(std::move(onText))) {}

void TMainThreadStatusListener::StatusText(const std::string& text, int32_t tag) {
  std::lock_guard<std::mutex> hold(lock_);
  if (!receiver_) return;
  // Queued even on the main thread, so a text set there cannot overtake
  // one a worker set before it.
  std::weak_ptr<TTextEvent> alive = onText_;
  QMetaObject::invokeMethod(
      receiver_.data(),
      [alive, text, tag] {
        if (std::shared_ptr<TTextEvent> call = alive.lock()) (*call)(text, tag);
      },
      Qt::QueuedConnection);
}

void TMainThreadStatusListener::Detach() {
  std::lock_guard<std::mutex> hold(lock_);
  receiver_ = nullptr;
  onText_.reset();
}
