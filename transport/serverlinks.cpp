#include "transport/serverlinks.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <utility>

#include "framework/core/exceptions.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/typed/hl7types.h"
#include "platform/sysutils.h"
#include "transport/mllpframe.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Readable while idle: the peer closed the connection or sent something
// nobody asked for; either way it cannot carry the next request.
bool ReadableNow(TSocketHandle handle) {
  if (handle == kInvalidSocket) return true;
  pollfd p{handle, POLLIN, 0};
  int n;
  do n = poll(&p, 1, 0);
  while (n < 0 && errno == EINTR);
  return n != 0;
}

// A reply body that refuses to grow past the limit, so a peer cannot fill
// the memory.
class TBoundedStream : public TStringStream {
 public:
  TBoundedStream(size_t limit, std::string address) : limit_(limit), address_(std::move(address)) {}
  int32_t Write(const void* buffer, int32_t count) override {
    if (count > 0 && static_cast<size_t>(Position()) + static_cast<size_t>(count) > limit_)
      E_Factory()->RaiseError<EHL7BadReply>(nullptr, "Reply from " + address_ + " is longer than " +
                                                         std::to_string(limit_) + " bytes");
    return TStringStream::Write(buffer, count);
  }

 private:
  size_t limit_;
  std::string address_;
};

// Field n of every segment named name (three letters) in an HL7 text, as
// written: segments end at CR or LF, each message's separator is the one
// its MSH gives, and MSH-1 is that separator itself.
std::vector<std::string> FieldsOf(std::string_view text, std::string_view name, size_t n) {
  std::vector<std::string> found;
  char bar = '|';
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view segment = text.substr(at, end - at);
    at = end + 1;
    if (segment.size() < 4) continue;
    const bool header = segment.substr(0, 3) == "MSH";
    if (header) bar = segment[3];
    if (segment.substr(0, 3) != name || segment[3] != bar) continue;
    // Field k starts after the k-th separator; MSH-k after the (k-1)-th.
    const size_t count = header ? n - 1 : n;
    size_t sep = 3;
    for (size_t k = 1; k < count && sep != std::string_view::npos; ++k) sep = segment.find(bar, sep + 1);
    if (sep == std::string_view::npos) continue;
    const size_t next = segment.find(bar, sep + 1);
    found.emplace_back(segment.substr(sep + 1, next == std::string_view::npos ? next : next - sep - 1));
  }
  return found;
}

// Empty when the reply acknowledges (MSA-1 "AA" or "CA", and no error the
// reply check finds); else why not.
std::string ReplyProblem(const std::string& reply) {
  THL7ComboBase combo(nullptr);
  try {
    combo.SetMessageText(reply);
    combo.CheckResponse();
  } catch (const std::exception& e) {
    return ExceptionClassName(e) + ": " + ExceptionMessage(e);
  }
  THL7MsgTranslator& t = *combo.GetHL7Decoder();
  t.SetIndividualMessages(true);
  for (int32_t m = 0; m < t.GetMessageCount(); ++m) {
    t.SetCurrentMessage(m);
    for (int32_t i = 0; i < t.GetSegmentCount(); ++i) {
      if (UpperCase(t.GetSegmentName(i)) != "MSA") continue;
      Ref<IMSA> msa = As<IMSA>(t.GetSegment(i));
      const std::string code = msa ? msa->GetAcknowledgement_Code() : std::string();
      if (code == "AA" || code == "CA") return {};
      return "Acknowledgement code \"" + code + "\"";
    }
  }
  return "No acknowledgement in the reply";
}

}  // namespace

// ---- What a server's answer says -----------------------------------------

TServerAnswer HTTPStatusAnswer(int32_t status) {
  if (status / 100 == 2) return TServerAnswer::Sent;
  // Moved: the message goes to the server it was meant for, or nowhere,
  // until the definition says where it is now.
  if (status / 100 == 3) return TServerAnswer::WrongAddress;
  switch (status) {
    case 408:  // Request Timeout
    case 429:  // Too Many Requests
    case 503:  // Service Unavailable
      return TServerAnswer::NotActedOn;
    // Whatever the message holds, it gets the same answer there.
    case 401:  // Unauthorized
    case 404:  // Not Found
    case 405:  // Method Not Allowed
    case 407:  // Proxy Authentication Required
    case 410:  // Gone
    case 421:  // Misdirected Request
    case 511:  // Network Authentication Required
      return TServerAnswer::WrongAddress;
    // The server behind a gateway may have it.
    case 502:  // Bad Gateway
    case 504:  // Gateway Timeout
    case 507:  // Insufficient Storage, "considered to be temporary"
      return TServerAnswer::TryLater;
    // The other 5xx with a meaning of their own say what is wrong with the
    // request or the server's set-up.
    case 500:
    case 501:
    case 505:
    case 506:
    case 508:
    case 510: return TServerAnswer::Refused;
    default: break;
  }
  // A 5xx of no registered meaning (a proxy's own) names no cause.
  return status / 100 == 5 ? TServerAnswer::TryLater : TServerAnswer::Refused;
}

TServerAnswer SmtpReplyAnswer(int32_t code) {
  switch (code / 100) {
    case 2:
    case 3: return TServerAnswer::Sent;
    case 5: return TServerAnswer::Refused;
    default: return TServerAnswer::TryLater;
  }
}

TServerAnswer FailureAnswer(const std::exception& error) {
  if (dynamic_cast<const EHL7AddressRefused*>(&error)) return TServerAnswer::WrongAddress;
  if (dynamic_cast<const EHL7BadReply*>(&error)) return TServerAnswer::Refused;
  if (dynamic_cast<const EHL7NetworkError*>(&error) || dynamic_cast<const EHL7ServerNotAccessible*>(&error))
    return TServerAnswer::TryLater;
  return TServerAnswer::Refused;
}

std::vector<std::string> ControlIds(std::string_view text) {
  std::vector<std::string> ids = FieldsOf(text, "MSH", 10);
  ids.erase(std::remove(ids.begin(), ids.end(), std::string()), ids.end());
  return ids;
}

std::string AcknowledgedId(std::string_view reply) {
  const std::vector<std::string> named = FieldsOf(reply, "MSA", 2);
  return named.empty() ? std::string() : named.front();
}

bool AcknowledgesAnother(std::string_view request, std::string_view reply, std::string* why) {
  const std::string named = AcknowledgedId(reply);
  if (named.empty()) return false;
  const std::vector<std::string> ids = ControlIds(request);
  if (ids.empty() || std::find(ids.begin(), ids.end(), named) != ids.end()) return false;
  if (why) *why = "The reply acknowledges message \"" + named + "\", not \"" + ids.front() + "\"";
  return true;
}

TServerAnswer AcknowledgementAnswer(const std::string& request, const std::string& reply, std::string& why) {
  why.clear();
  // Before the reply check: a refusal of the earlier message says nothing of this one.
  if (AcknowledgesAnother(request, reply, &why)) return TServerAnswer::TryLater;
  why = ReplyProblem(reply);
  if (!why.empty()) return TServerAnswer::Refused;
  // An acceptance that names no message is no proof this one arrived; the
  // server would answer the same again.
  if (!ControlIds(request).empty() && AcknowledgedId(reply).empty()) {
    why = "The reply's acknowledgement names no message";
    return TServerAnswer::Refused;
  }
  return TServerAnswer::Sent;
}

// ---- TServerLink -------------------------------------------------------

void TServerLink::NoteCarried(const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    carried_.push_back(id);
    if (carried_.size() > kCarriedIds) carried_.pop_front();
  }
}

bool TServerLink::Carried(const std::string& id) const {
  return !id.empty() && std::find(carried_.begin(), carried_.end(), id) != carried_.end();
}

// ---- TMLLPLink ---------------------------------------------------------

TMLLPLink::TMLLPLink(const THL7ServerDef& server)
    : host_(server.Host),
      port_(server.Port),
      timeout_(server.Timeout),
      maxReply_(static_cast<size_t>(server.MaxReply)) {}

TMLLPLink::~TMLLPLink() {
  try {
    socket_.Close();
  } catch (const EtslException&) {
  }
}

void TMLLPLink::Open() {
  socket_.SetSendTimeout(timeout_);
  socket_.Connect(host_, port_);
  // From here every wait is a poll with the deadline of the exchange.
  socket_.SetNonBlocking(true);
  const int on = 1;
  socket_.SetOption(IPPROTO_TCP, TCP_NODELAY, sizeof on, &on);
}

int32_t TMLLPLink::Left(int64_t deadline) {
  return static_cast<int32_t>(std::clamp<int64_t>(deadline - NowMs(), 0, INT32_MAX));
}

void TMLLPLink::Fail(const std::string& what, bool badReply) {
  reusable_ = false;
  const std::string message = "MLLP server " + host_ + ":" + std::to_string(port_) + ": " + what;
  if (badReply) E_Factory()->RaiseError<EHL7BadReply>(nullptr, message);
  E_Factory()->RaiseError<EHL7NetworkError>(nullptr, message);
}

std::string TMLLPLink::Exchange(const std::string& text) {
  reusable_ = false;
  const int64_t deadline = NowMs() + timeout_;
  const std::string frame = MLLPFrame(text);
  try {
    for (size_t sent = 0; sent < frame.size();) {
      int32_t n;
      {
        std::lock_guard<std::mutex> g(lock_);
        if (interrupted_ || socket_.GetHandle() == kInvalidSocket) Fail("connection closed while sending");
        const size_t piece = std::min<size_t>(frame.size() - sent, 1 << 20);
        n = socket_.Send(frame.data() + sent, static_cast<int32_t>(piece));
      }
      if (n > 0) {
        sent += static_cast<size_t>(n);
        continue;
      }
      // The socket's buffer is full: wait until the peer takes some.
      pollfd p{socket_.GetHandle(), POLLOUT, 0};
      if (poll(&p, 1, Left(deadline)) == 0)
        Fail("the request could not be written within " + std::to_string(timeout_) + " ms");
    }

    TMLLPFrameReader reader(maxReply_);
    char buffer[16384];
    for (;;) {
      const int32_t wait = Left(deadline);
      if (socket_.GetHandle() == kInvalidSocket) Fail("connection closed");
      if (wait == 0) Fail("no reply within " + std::to_string(timeout_) + " ms");
      if (!socket_.WaitForData(wait)) continue;
      int32_t n;
      {
        std::lock_guard<std::mutex> g(lock_);
        if (interrupted_) Fail("connection closed while waiting for the reply");
        n = socket_.Receive(buffer, sizeof buffer);
      }
      if (n < 0) continue;  // woken without data
      if (n == 0) Fail(reader.State() == TMLLPFrameReader::frStart ? "connection closed without a reply"
                                                                  : "connection closed before the end of the reply");
      const size_t used = reader.Feed(buffer, static_cast<size_t>(n));
      switch (reader.State()) {
        case TMLLPFrameReader::frNoStartBlock: Fail("reply does not begin with 0x0B", true);
        case TMLLPFrameReader::frBadEnd: Fail("reply's 0x1C is not followed by 0x0D", true);
        case TMLLPFrameReader::frTooLong:
          Fail("reply is longer than " + std::to_string(maxReply_) + " bytes", true);
        case TMLLPFrameReader::frDone:
          // Bytes after the reply would be read as the next one's.
          reusable_ = used == static_cast<size_t>(n);
          return reader.Text();
        default: break;
      }
    }
  } catch (const EtslException& e) {
    Fail(e.Message());
  }
}

bool TMLLPLink::UsableAfterIdle() {
  std::lock_guard<std::mutex> g(lock_);
  return !interrupted_ && !ReadableNow(socket_.GetHandle());
}

void TMLLPLink::Interrupt() {
  std::lock_guard<std::mutex> g(lock_);
  interrupted_ = true;
  // The owner closes the handle only under lock_, so it is still this link's.
  if (socket_.GetHandle() != kInvalidSocket) ::shutdown(socket_.GetHandle(), SHUT_RDWR);
}

// ---- THTTPLink ---------------------------------------------------------

THTTPLink::THTTPLink(const THL7ServerDef& server)
    : base_((server.Protocol == THL7Protocol::HTTPS ? "https://" : "http://") +
            (server.Host.find(':') != std::string::npos ? "[" + server.Host + "]" : server.Host) + ":" +
            std::to_string(server.Port)),
      address_(server.Address()),
      maxReply_(static_cast<size_t>(server.MaxReply)) {
  http_.KeepAlive = true;
  http_.RaiseOnError = false;
  // A message goes to the server it was meant for, or nowhere.
  http_.FollowRedirects = false;
  http_.CAFile = server.CAFile;
  http_.SetTimeout(server.Timeout);
  // Every failure is raised with its text, so the client's notes add nothing.
  http_.OnDiagnostic = [](const std::string&) {};
  http_.RequestInfo().SetHeader("Connection", "keep-alive");
}

std::string THTTPLink::Post(const std::string& document, const std::string& contentType, const std::string& body) {
  http_.RequestInfo().ContentType = contentType;
  TStringStream request(body);
  TBoundedStream reply(maxReply_, address_);
  int32_t code = 0;
  try {
    code = http_.PerformRequest("POST", base_ + document, request, reply);
  } catch (const EtslSocketError&) {
    throw;  // no connection: the caller passes the server over
  } catch (const EHL7Exception&) {
    throw;
  } catch (const EtslBadHTTPResponse& e) {
    E_Factory()->RaiseError<EHL7BadReply>(nullptr, "HTTP server " + address_ + ": " + e.Message());
  } catch (const Exception& e) {
    E_Factory()->RaiseError<EHL7NetworkError>(nullptr, "HTTP server " + address_ + ": " + e.Message());
  }
  // 999: the client's own code for a socket error or no status line, so no reply.
  if (code == 999)
    E_Factory()->RaiseError<EHL7NetworkError>(nullptr,
                                              "HTTP server " + address_ + ": " + http_.ResponseInfo().StatusText);
  const std::string status = "HTTP server " + address_ + ": " + std::to_string(code) + " " +
                             http_.ResponseInfo().StatusText;
  switch (HTTPStatusAnswer(code)) {
    case TServerAnswer::Sent: break;
    case TServerAnswer::NotActedOn: E_Factory()->RaiseError<EHL7NotActedOn>(nullptr, status);
    case TServerAnswer::WrongAddress: E_Factory()->RaiseError<EHL7AddressRefused>(nullptr, status);
    // As if no reply had come: the request may go again.
    case TServerAnswer::TryLater: E_Factory()->RaiseError<EHL7NetworkError>(nullptr, status);
    case TServerAnswer::Refused: E_Factory()->RaiseError<EHL7BadReply>(nullptr, status);
  }
  return reply.DataString();
}

bool THTTPLink::UsableAfterIdle() {
  if (http_.Connected() && ReadableNow(http_.Connection().GetHandle())) http_.DisconnectNow();
  return true;
}

// ---- TLinkLease --------------------------------------------------------

TLinkLease::TLinkLease(TLinkLease&& other) noexcept
    : pool_(other.pool_),
      key_(std::move(other.key_)),
      link_(std::move(other.link_)),
      generation_(other.generation_),
      keep_(other.keep_) {
  other.pool_ = nullptr;
}

TLinkLease& TLinkLease::operator=(TLinkLease&& other) noexcept {
  if (this != &other) {
    Drop();
    pool_ = std::exchange(other.pool_, nullptr);
    key_ = std::move(other.key_);
    link_ = std::move(other.link_);
    generation_ = other.generation_;
    keep_ = other.keep_;
  }
  return *this;
}

TLinkLease::~TLinkLease() {
  if (link_ && pool_) pool_->Return(key_, std::move(link_), generation_, keep_);
}

void TLinkLease::Drop() {
  if (link_ && pool_) pool_->Return(key_, std::move(link_), generation_, false);
  link_.reset();
  keep_ = false;
}

// ---- TSocketPool -------------------------------------------------------

TSocketPool::~TSocketPool() {
  assert(busy_.empty() && "a lease outlives its pool");
}

TLinkLease TSocketPool::Take(const std::string& key) {
  std::lock_guard<std::mutex> g(lock_);
  auto found = idle_.find(key);
  if (found == idle_.end() || found->second.empty()) return {};
  std::unique_ptr<TServerLink> link = std::move(found->second.back());
  found->second.pop_back();
  busy_.insert(link.get());
  return TLinkLease(this, key, std::move(link), generation_);
}

TLinkLease TSocketPool::Adopt(const std::string& key, std::unique_ptr<TServerLink> link) {
  std::lock_guard<std::mutex> g(lock_);
  busy_.insert(link.get());
  return TLinkLease(this, key, std::move(link), generation_);
}

void TSocketPool::Return(const std::string& key, std::unique_ptr<TServerLink> link, uint64_t generation, bool keep) {
  {
    std::lock_guard<std::mutex> g(lock_);
    busy_.erase(link.get());
    if (keep && generation == generation_) {
      std::vector<std::unique_ptr<TServerLink>>& list = idle_[key];
      if (list.size() < kMaxIdlePerServer) {
        list.push_back(std::move(link));
        return;
      }
    }
  }
  link.reset();  // closes it, outside the lock
}

void TSocketPool::CloseAll() {
  std::map<std::string, std::vector<std::unique_ptr<TServerLink>>> closing;
  {
    std::lock_guard<std::mutex> g(lock_);
    closing.swap(idle_);
    ++generation_;
    for (TServerLink* link : busy_) link->Interrupt();
  }
}

size_t TSocketPool::IdleCount(const std::string& key) {
  std::lock_guard<std::mutex> g(lock_);
  auto found = idle_.find(key);
  return found == idle_.end() ? 0 : found->second.size();
}
