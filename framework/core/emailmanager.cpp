#include "framework/core/emailmanager.h"

#include <mutex>

namespace {
std::mutex sourceLock;
std::function<Ref<IEMailManager>()>& Source() {
  static std::function<Ref<IEMailManager>()> source;
  return source;
}
}  // namespace

Ref<IEMailManager> GetEMailManager() {
  std::function<Ref<IEMailManager>()> source;
  {
    std::lock_guard<std::mutex> guard(sourceLock);
    source = Source();
  }
  // Outside the lock: the source may create its manager, which may ask again.
  return source ? source() : Ref<IEMailManager>();
}

void SetEMailManagerSource(std::function<Ref<IEMailManager>()> source) {
  std::lock_guard<std::mutex> guard(sourceLock);
  Source() = std::move(source);
}
