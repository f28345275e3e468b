#pragma once
// A named string list kept on the messaging server, with a local copy that
// is fetched again once it is more than an hour old.
//
//   Ref<IRemoteableStringList> names(new TRemoteableStringlist("ORDER_NAMES"));
//   TStringList lines = names->GetList();       // fetched on the first call
//   names->SetList(edited);                     // the copy changes, then the server's
//
// The transport installs how lists are fetched and saved
// (SetRemoteableStringListTransport); until then a fetch fails, is logged,
// and the copy stays as it was (empty at first), and a save raises.
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>

#include "framework/core/ebobject.h"
#include "platform/classes.h"
#include "platform/datetime.h"

struct IRemoteableStringList : IInterface {
  static constexpr TGUID IID = MakeGUID("{6F0B8E52-3C1D-4A7E-9B25-8D4E1F6A2C93}");
  using Parent = IInterface;
  // The local copy, fetched first when it is more than 60 whole minutes old.
  virtual TStringList GetList() = 0;
  // Replaces the local copy, then saves it on the server; raises when the
  // save fails (the copy has changed all the same). A fetch under way when
  // the copy changed never replaces it.
  virtual void SetList(const TStringList& list) = 0;
};

// How a list is fetched (its lines replace `lines`) and saved; each raises
// on failure. Called without any lock of the list or the configuration.
struct TRemoteListTransport {
  std::function<void(const std::string& name, TStringList& lines)> fetch;
  std::function<void(const std::string& name, const TStringList& lines)> save;
};

// The process's transport for lists made without one of their own;
// callable from any thread.
void SetRemoteableStringListTransport(TRemoteListTransport transport);

class TRemoteableStringlist : public Implements<TebInterfacedObject, IRemoteableStringList> {
 public:
  using TClock = std::function<TDateTime()>;
  using TLogFailure = std::function<void(const std::exception& e, const std::string& location)>;

  // Without a transport of its own the process's is used at each call;
  // without a clock, Now; without a logger, the default framework's log.
  explicit TRemoteableStringlist(std::string name, TRemoteListTransport transport = {}, TClock clock = {},
                                 TLogFailure log = {});

  TStringList GetList() override;
  void SetList(const TStringList& list) override;
  const std::string& Name() const { return name_; }

 private:
  TRemoteListTransport Transport() const;
  bool Stale(TDateTime now) const;

  const std::string name_;
  const TRemoteListTransport own_;
  const TClock clock_;
  const TLogFailure log_;
  std::mutex mutex_;  // guards the copy and its time, never held while fetching or saving
  TStringList copy_;
  bool dated_ = false;
  bool fetching_ = false;
  uint64_t saves_ = 0;  // SetList calls so far: a fetch they overtook is dropped
  TDateTime fetchedAt_ = 0;
};
