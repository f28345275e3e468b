#pragma once
// Client connections to one messaging server and the pool that keeps the
// idle ones per server. A link is used by one thread at a time; the pool may
// end a link in use from another thread (Interrupt), which makes its
// owner's wait fail at once.
//
//   TLinkLease lease = pool.Take("MAIN");                      // an idle link, or none
//   if (!lease) lease = pool.Adopt("MAIN", std::move(link));   // a new one, opened by the caller
//   reply = lease.As<TMLLPLink>().Exchange(text);
//   lease.Keep();                                              // back to the pool when the lease ends
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/net/tsl_http.h"
#include "framework/net/tsl_socket.h"
#include "transport/serverdefs.h"

// The network failures after a request was written differ in what the
// server has. EHL7NetworkError itself: no reply (a time-out, the connection
// closed or cut off, a gateway's status that the server behind it did not
// answer), so the server may or may not have the request. EHL7BadReply: the
// server answered, but with something that cannot be used (not an MLLP
// frame, over MAX_REPLY, an unreadable HTTP response or a status refusing
// the request), so sending the same request again gets the same.
class EHL7BadReply : public THL7ExceptionKind<EHL7BadReply, EHL7NetworkError> {
 public:
  using THL7ExceptionKind::THL7ExceptionKind;
};
// An HTTP status saying the server did not act on the request (408, 429,
// 503): nothing was taken, so another server may take it now.
class EHL7NotActedOn : public THL7ExceptionKind<EHL7NotActedOn, EHL7NetworkError> {
 public:
  using THL7ExceptionKind::THL7ExceptionKind;
};
// An HTTP status about the address or access, not the request (moved, no
// such path, credentials or a network log-in wanted): every request sent
// there gets the same until the definition or the network is mended.
class EHL7AddressRefused : public THL7ExceptionKind<EHL7AddressRefused, EHL7BadReply> {
 public:
  using THL7ExceptionKind::THL7ExceptionKind;
};

// What a server's answer says of the request it answers: one reading for
// the links, the connection manager and the senders that keep a request to
// send again (the offline relay, the e-mail thread).
enum class TServerAnswer {
  Sent,          // the server took the request
  Refused,       // the server refused this request: sent again, it is refused again
  TryLater,      // no answer to act on came: the server may have it, it may go again
  NotActedOn,    // the server did not act on it: it may go again, to this server or another
  WrongAddress,  // the address or access is wrong, not the request: it goes once that is mended
};

// An HTTP status: 2xx Sent; NotActedOn for 408, 429 and 503; WrongAddress
// for 3xx, 401, 404, 405, 407, 410, 421 and 511; TryLater for those after
// which the server may have it (502, 504, 507) and for a 5xx of no
// registered meaning (a proxy's own: 509, 512-599); every other Refused (the
// other 4xx, 500, 501, 505, 506, 508, 510).
TServerAnswer HTTPStatusAnswer(int32_t status);
// An SMTP reply code: 2xx and 3xx Sent, 4xx TryLater, 5xx Refused.
TServerAnswer SmtpReplyAnswer(int32_t code);
// A send that raised: WrongAddress for EHL7AddressRefused; TryLater when no
// usable answer came (EHL7NetworkError itself, EHL7NotActedOn,
// EHL7ServerNotAccessible); Refused for a reply that cannot be used
// (EHL7BadReply) and every other error (reply checks, encryption).
TServerAnswer FailureAnswer(const std::exception& error);
// The control ids (MSH-10) of the messages of an HL7 text, as written,
// empty ones left out.
std::vector<std::string> ControlIds(std::string_view text);
// MSA-2 of the reply's first MSA, as written; empty when it has none.
std::string AcknowledgedId(std::string_view reply);
// The reply's first MSA names (MSA-2) a message that is not one of the
// request's: an acknowledgement of an earlier message, so the connection is
// out of step and the request has no answer yet. False when either names
// nothing. why: what it names and what the request holds, when true.
bool AcknowledgesAnother(std::string_view request, std::string_view reply, std::string* why = nullptr);
// An HL7 reply to request: TryLater when it acknowledges another message;
// Refused when the reply check (THL7ComboBase::CheckResponse) raises, no
// MSA is found, MSA-1 is neither "AA" nor "CA", or MSA-2 is empty while the
// request has a control id; else Sent. why: the reason when not Sent.
TServerAnswer AcknowledgementAnswer(const std::string& request, const std::string& reply, std::string& why);

class TServerLink {
 public:
  virtual ~TServerLink() = default;
  // Before an idle link is used again: false when it can no longer carry a
  // request (the peer closed it, or sent what nobody asked for).
  virtual bool UsableAfterIdle() = 0;
  // From another thread: ends the link's transfers; its owner's current or
  // next wait raises.
  virtual void Interrupt() {}
  // The control ids of the requests the link carried (the latest
  // kCarriedIds): a reply naming one of them is a late answer to it.
  void NoteCarried(const std::vector<std::string>& ids);
  bool Carried(const std::string& id) const;

  static constexpr size_t kCarriedIds = 16;

 private:
  std::deque<std::string> carried_;  // the owner's alone
};

// One MLLP connection: a request frame out, one reply frame back.
class TMLLPLink : public TServerLink {
 public:
  explicit TMLLPLink(const THL7ServerDef& server);
  ~TMLLPLink() override;

  // Connects within the server's time-out; EtslSocketError when it cannot.
  void Open();
  // Writes text as one frame and answers the text of the reply frame; the
  // whole exchange ends within the time-out. Naming host and port:
  // EHL7BadReply for a reply that is malformed or too long, EHL7NetworkError
  // for one that is late or cut off.
  std::string Exchange(const std::string& text);
  // The last exchange ended cleanly with nothing after the reply.
  bool Reusable() const { return reusable_; }
  bool UsableAfterIdle() override;
  void Interrupt() override;

 private:
  // EHL7NetworkError, or EHL7BadReply when badReply.
  [[noreturn]] void Fail(const std::string& what, bool badReply = false);
  // Milliseconds until deadline, at least 0.
  static int32_t Left(int64_t deadline);

  std::string host_;
  int32_t port_;
  int32_t timeout_;
  size_t maxReply_;
  std::mutex lock_;  // guards the socket's handle against Interrupt
  bool interrupted_ = false;
  bool reusable_ = false;
  TtslTCPSocket socket_;
};

// One HTTP(S) client kept alive between posts.
class THTTPLink : public TServerLink {
 public:
  explicit THTTPLink(const THL7ServerDef& server);

  // Posts body to document (path and query) and answers the reply body.
  // EtslSocketError when no connection could be made (nothing was sent);
  // naming host and port, EHL7BadReply for an unreadable response, a status
  // HTTPStatusAnswer calls Refused and a reply over the server's MAX_REPLY,
  // EHL7AddressRefused for a status it calls WrongAddress, EHL7NotActedOn for
  // one it calls NotActedOn, and EHL7NetworkError for one it calls TryLater
  // and every other later failure.
  std::string Post(const std::string& document, const std::string& contentType, const std::string& body);
  // Reconnects on the next post when the kept connection went stale.
  bool UsableAfterIdle() override;
  // The request as the client last built it (headers), for tests.
  TtslHTTPClient& Client() { return http_; }

 private:
  std::string base_;  // "http(s)://host:port"
  std::string address_;
  size_t maxReply_;
  TtslHTTPClient http_;
};

class TSocketPool;

// A link taken from the pool or handed to it: in use until the lease ends,
// then back to the pool when kept, else closed.
class TLinkLease {
 public:
  TLinkLease() = default;
  TLinkLease(TSocketPool* pool, std::string key, std::unique_ptr<TServerLink> link, uint64_t generation)
      : pool_(pool), key_(std::move(key)), link_(std::move(link)), generation_(generation) {}
  TLinkLease(TLinkLease&& other) noexcept;
  TLinkLease& operator=(TLinkLease&& other) noexcept;
  ~TLinkLease();

  explicit operator bool() const { return link_ != nullptr; }
  template <class T>
  T& As() {
    return static_cast<T&>(*link_);
  }
  // Back to the pool at the end of the lease.
  void Keep() { keep_ = true; }
  // Closes the link now.
  void Drop();

 private:
  TSocketPool* pool_ = nullptr;
  std::string key_;
  std::unique_ptr<TServerLink> link_;
  uint64_t generation_ = 0;
  bool keep_ = false;
};

class TSocketPool {
 public:
  // Idle links kept per server; more are closed when returned.
  static constexpr size_t kMaxIdlePerServer = 8;

  TSocketPool() = default;
  ~TSocketPool();
  TSocketPool(const TSocketPool&) = delete;
  TSocketPool& operator=(const TSocketPool&) = delete;

  // An idle link of the server (newest first), now in use; empty when none.
  TLinkLease Take(const std::string& key);
  // A new link, now in use.
  TLinkLease Adopt(const std::string& key, std::unique_ptr<TServerLink> link);
  // Closes every idle link and interrupts those in use, which then close
  // when their leases end.
  void CloseAll();
  size_t IdleCount(const std::string& key);

 private:
  friend class TLinkLease;
  // The lease's end: to the idle list when kept and the pool was not closed
  // since it was taken, else closed (outside the lock).
  void Return(const std::string& key, std::unique_ptr<TServerLink> link, uint64_t generation, bool keep);

  std::mutex lock_;  // guards what follows
  std::map<std::string, std::vector<std::unique_ptr<TServerLink>>> idle_;
  std::set<TServerLink*> busy_;
  uint64_t generation_ = 0;
};
