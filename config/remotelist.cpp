#include "config/remotelist.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

#include "framework/core/framework.h"
#include "platform/sysutils.h"

namespace {

const char* const kGetListLocation = "TRemoteableStringlist.GetList";

struct TInstalled {
  std::mutex mutex;
  TRemoteListTransport transport;
};
TInstalled& Installed() {
  static TInstalled* const installed = new TInstalled;  // asked for while the process ends
  return *installed;
}

}  // namespace

void SetRemoteableStringListTransport(TRemoteListTransport transport) {
  TInstalled& i = Installed();
  std::lock_guard<std::mutex> hold(i.mutex);
  i.transport = std::move(transport);
}

TRemoteableStringlist::TRemoteableStringlist(std::string name, TRemoteListTransport transport, TClock clock,
                                             TLogFailure log)
    : name_(std::move(name)),
      own_(std::move(transport)),
      clock_(clock ? std::move(clock) : TClock(&Now)),
      log_(log ? std::move(log) : TLogFailure(&LogExceptionToFramework)) {}

TRemoteListTransport TRemoteableStringlist::Transport() const {
  if (own_.fetch || own_.save) return own_;
  TInstalled& i = Installed();
  std::lock_guard<std::mutex> hold(i.mutex);
  return i.transport;
}

bool TRemoteableStringlist::Stale(TDateTime now) const {
  if (!dated_) return true;
  const int64_t milliseconds = std::llround((now - fetchedAt_) * 86400000.0);
  return milliseconds / 60000 > 60;
}

// One thread fetches at a time; the others answer the copy they find. A
// failed fetch leaves the copy undated, so the next call tries again. A
// fetch that a save overtook answers the server's list from before the
// save, so it is dropped and the saved copy stays.
TStringList TRemoteableStringlist::GetList() {
  const TDateTime now = clock_();
  uint64_t savesBefore = 0;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (!Stale(now) || fetching_) return copy_;
    fetching_ = true;
    savesBefore = saves_;
  }
  TStringList fetched;
  bool ok = false;
  try {
    const TRemoteListTransport transport = Transport();
    if (!transport.fetch) throw Exception("No transport to fetch the list " + name_ + " from the server");
    transport.fetch(name_, fetched);
    ok = true;
  } catch (const std::exception& e) {
    log_(e, kGetListLocation);
  }
  std::lock_guard<std::mutex> hold(mutex_);
  fetching_ = false;
  if (ok && saves_ == savesBefore) {
    copy_ = fetched;
    dated_ = true;
    fetchedAt_ = now;
  }
  return copy_;
}

void TRemoteableStringlist::SetList(const TStringList& list) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    copy_ = list;
    ++saves_;
  }
  const TRemoteListTransport transport = Transport();
  if (!transport.save) throw Exception("No transport to save the list " + name_ + " on the server");
  transport.save(name_, list);
}
