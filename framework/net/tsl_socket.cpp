/*
 * Moves bytes between callers and a TCP socket, turning errno failures into WinSock-numbered
 * exceptions on the way. A session connects its text connection, which collects output and hands
 * out input through buffers and passes whole blocks to the transport it owns, where the system
 * calls are made. An end of data or a reset found during a transfer closes the socket at once, so
 * the connected flag tells the upper levels that nothing more will come. Reads that wait for a
 * reply need pending output flushed first: ReadInt32 and ReadToStream do that themselves, while
 * ReadLine, ReadCharTimeout and a direct ReadBuffer leave it to the caller.
 */
#include "framework/net/tsl_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <exception>

#include "framework/net/tsl_winsock.h"

EtslSocketError::EtslSocketError(const std::string& operation, int32_t errorCode)
    : EtslException("Socket error in " + operation + ": " + std::to_string(errorCode)), errorCode_(errorCode) {}

// ---- TtslSocket

namespace {
std::string AddressText(const sockaddr_storage& address, bool ipv6) {
  if (ipv6) {
    TIP6Bytes bytes;
    std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, 16);
    return ip_str6(bytes);
  }
  char text[INET_ADDRSTRLEN];
  inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
  return text;
}

int32_t AddressPort(const sockaddr_storage& address) {
  // sin_port and sin6_port sit at the same offset.
  return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

bool IsNumericIPv4(const std::string& host) {
  return !host.empty() && host.find_first_not_of("0123456789.") == std::string::npos;
}

// Also a test of characters only: "fe80::1" passes, while forms with a dot or "%" in them go to
// HostNameToAddr6.
bool IsNumericIPv6(const std::string& host) {
  return !host.empty() && host.find_first_not_of("0123456789abcdefABCDEF:") == std::string::npos;
}
}  // namespace

TtslSocket::TtslSocket() { WinsockStartup(); }

// An exception leaving a destructor would end the program, so a failed close is dropped here.
// Callers who need to know of it must call Close themselves.
TtslSocket::~TtslSocket() {
  if (handle_ != kInvalidSocket) {
    try {
      Close();
    } catch (const EtslSocketError&) {
    }
  }
}

// errno must be passed in straight after the failed call, before anything else can overwrite it.
// The blocking mode goes along because EAGAIN stands both for an expired time-out on a blocking
// socket and for "nothing yet" on a non-blocking one.
int32_t TtslSocket::LastError(int err) const {
  if (handle_ == kInvalidSocket) return wsa::WSAENOTSOCK;
  return wsa::FromErrno(err, nonBlocking_);
}

// The code is worked out before Disconnect, which clears the handle and would turn a later
// LastError into WSAENOTSOCK. Errors of the disconnect are dropped so that the caller sees the
// transfer's own failure. Other codes, a time-out among them, leave the socket open, so the
// transfer can be tried again.
void TtslSocket::RaiseTransferError(const char* operation, int32_t code) {
  if (code == wsa::WSAENOTCONN || code == wsa::WSAECONNRESET) {
    try {
      Disconnect();
    } catch (const EtslException&) {
    }
  }
  throw EtslSocketError(operation, code);
}

// Without a socket the flag is only remembered, and Connect applies it once the socket exists.
void TtslSocket::SetNonBlocking(bool flag) {
  if (flag == nonBlocking_) return;
  nonBlocking_ = flag;
  if (handle_ == kInvalidSocket) return;
  // The current flags are read first because F_SETFL replaces the whole set of status flags.
  int flags = fcntl(handle_, F_GETFL, 0);
  if (flags < 0 || fcntl(handle_, F_SETFL, flag ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) < 0)
    throw EtslSocketError("ioctl", LastError(errno));
}

// 1500 ms becomes 1 s and 500000 us. Zero or a negative value leaves the timeval at zero, which
// the system takes as no limit.
void TtslSocket::ApplyTimeout(int option, int32_t milliseconds) {
  timeval tv{};
  if (milliseconds > 0) {
    tv.tv_sec = milliseconds / 1000;
    tv.tv_usec = (milliseconds % 1000) * 1000;
  }
  SetOption(SOL_SOCKET, option, sizeof tv, &tv);
}

void TtslSocket::SetReceiveTimeout(int32_t milliseconds) {
  receiveTimeout_ = milliseconds;
  if (handle_ != kInvalidSocket) ApplyTimeout(SO_RCVTIMEO, milliseconds);
}

void TtslSocket::SetSendTimeout(int32_t milliseconds) {
  sendTimeout_ = milliseconds;
  if (handle_ != kInvalidSocket) ApplyTimeout(SO_SNDTIMEO, milliseconds);
}

void TtslSocket::SetOption(int level, int option, socklen_t length, const void* value) {
  if (setsockopt(handle_, level, option, value, length) != 0) throw EtslSocketError("setsockopt", LastError(errno));
}

// Does not close a handle held before, so the caller has to do that first, as AcceptFrom does with
// Abort. The connected flag is left alone too; the accept operations set it themselves.
void TtslSocket::SetHandle(TSocketHandle handle) {
  handle_ = handle;
  if (handle_ == kInvalidSocket) return;
  socklen_t length = sizeof localAddress_;
  if (getsockname(handle_, reinterpret_cast<sockaddr*>(&localAddress_), &length) == 0)
    useIPv6_ = localAddress_.ss_family == AF_INET6;
}

void TtslSocket::Connect(const std::string& host, int32_t port) {
  const std::string operation = "Connect (" + host + "," + std::to_string(port) + ")";
  // A port beyond 16 bits would silently dial another one.
  if (port < 0 || port > 65535) throw EtslSocketError(operation, wsa::WSAEADDRNOTAVAIL);
  // One colon is enough to choose IPv6, so the host must not carry a port: "example:80" would be
  // handled as an IPv6 host.
  bool ipv6 = useIPv6_ || host.find(':') != std::string::npos;
  // A socket that is already there, for example one given through SetHandle, is used as it is;
  // time-outs and blocking mode are applied here only to a new one.
  if (handle_ == kInvalidSocket) {
    useIPv6_ = ipv6;
    handle_ = socket(ipv6 ? AF_INET6 : AF_INET, socketType_ | SOCK_CLOEXEC, 0);
    if (handle_ < 0) {
      handle_ = kInvalidSocket;
      throw EtslSocketError("socket", wsa::FromErrno(errno));
    }
    // Settings made before there was a socket.
    if (receiveTimeout_ > 0) ApplyTimeout(SO_RCVTIMEO, receiveTimeout_);
    if (sendTimeout_ > 0) ApplyTimeout(SO_SNDTIMEO, sendTimeout_);
    if (nonBlocking_) {
      // SetNonBlocking returns early when the flag does not change, so it is cleared first to make
      // the call reach fcntl.
      nonBlocking_ = false;
      SetNonBlocking(true);
    }
  }

  // Clears what an earlier address left behind, including fields not set below, such as the IPv6
  // scope and flow information.
  peerAddress_ = {};
  socklen_t length;
  if (ipv6) {
    auto& a6 = reinterpret_cast<sockaddr_in6&>(peerAddress_);
    TIP6Bytes bytes = IsNumericIPv6(host) ? str_ip6(host) : HostNameToAddr6(host);
    a6.sin6_family = AF_INET6;
    a6.sin6_port = htons(static_cast<uint16_t>(port));
    std::memcpy(&a6.sin6_addr, bytes.data(), 16);
    length = sizeof(sockaddr_in6);
  } else {
    auto& a4 = reinterpret_cast<sockaddr_in&>(peerAddress_);
    a4.sin_family = AF_INET;
    a4.sin_port = htons(static_cast<uint16_t>(port));
    if (!IsNumericIPv4(host) || inet_aton(host.c_str(), &a4.sin_addr) == 0) a4.sin_addr = HostNameToAddr(host);
    length = sizeof(sockaddr_in);
  }

  ConnectPeer(operation, length);
  // Reached only on success, since ConnectPeer throws otherwise.
  connected_ = true;
  socklen_t localLength = sizeof localAddress_;
  // The local address is read now because the system normally picks the local port during the
  // connect.
  getsockname(handle_, reinterpret_cast<sockaddr*>(&localAddress_), &localLength);
  DoConnected();
}

// Connects to peerAddress_ without blocking and waits at most the send
// time-out when one is set, so that an address that never answers cannot
// hold the caller for minutes.
void TtslSocket::ConnectPeer(const std::string& operation, socklen_t length) {
  // Kept so that the socket goes back to its former mode afterwards. Receive and Send rely on a
  // blocking socket for their time-outs.
  int flags = fcntl(handle_, F_GETFL, 0);
  if (!nonBlocking_) fcntl(handle_, F_SETFL, flags | O_NONBLOCK);
  int32_t code = 0;
  // A result of 0 means the connection was made at once, and code stays 0.
  if (connect(handle_, reinterpret_cast<const sockaddr*>(&peerAddress_), length) != 0) {
    if (errno != EINPROGRESS) {
      code = wsa::FromErrno(errno);
    } else if (nonBlocking_) {
      code = wsa::WSAEWOULDBLOCK;  // the caller asked not to wait
    } else {
      using Clock = std::chrono::steady_clock;
      // The deadline is fixed once, so that a signal does not restart the wait: with 5000 ms and
      // an interruption after 2000, the next poll gets about 3000.
      auto deadline = Clock::now() + std::chrono::milliseconds(sendTimeout_);
      for (;;) {
        int wait = -1;
        if (sendTimeout_ > 0) {
          auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
          // Held at 0 because poll takes a negative wait as "no limit".
          wait = static_cast<int>(std::max<int64_t>(left, 0));
        }
        // POLLOUT reports the end of the attempt, not its success; SO_ERROR below tells which it
        // was.
        pollfd p{handle_, POLLOUT, 0};
        int n = poll(&p, 1, wait);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          code = wsa::FromErrno(errno);
        } else if (n == 0) {
          code = wsa::WSAETIMEDOUT;
        } else {
          int err = 0;
          socklen_t len = sizeof err;
          getsockopt(handle_, SOL_SOCKET, SO_ERROR, &err, &len);
          // A reset means the handshake had finished and the peer then
          // dropped the connection: the connect succeeded, as a blocking one
          // would have, and the next transfer reports the reset.
          code = err == 0 || err == ECONNRESET || err == EPIPE ? 0 : wsa::FromErrno(err);
        }
        break;
      }
    }
  }
  if (!nonBlocking_) fcntl(handle_, F_SETFL, flags);
  if (code != 0) {
    Close();  // a failed socket cannot connect again; the next Connect makes a new one
    throw EtslSocketError(operation, code);
  }
}

// A size of 0 or less returns 0 without touching the socket, so that 0 does not mean the peer has
// closed. Calls interrupted by a signal are repeated.
int32_t TtslSocket::Receive(void* buffer, int32_t size) {
  if (size <= 0) return 0;
  ssize_t n;
  do n = recv(handle_, buffer, static_cast<size_t>(size), 0);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    int32_t code = LastError(errno);
    if (code == wsa::WSAEWOULDBLOCK) return -1;
    RaiseTransferError("recvsocket", code);
  }
  // The peer has finished sending. Closing here makes GetConnected false, which
  // TtslTextConnection::Fill checks before it reads again.
  if (n == 0) Disconnect();
  return static_cast<int32_t>(n);
}

int32_t TtslSocket::Send(const void* buffer, int32_t size) {
  if (size <= 0) return 0;
  ssize_t n;
  // MSG_NOSIGNAL makes a vanished peer show up as an error code; without it SIGPIPE would end the
  // process by default. The system may accept fewer bytes than asked, so callers must compare the
  // result with size.
  do n = send(handle_, buffer, static_cast<size_t>(size), MSG_NOSIGNAL);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    int32_t code = LastError(errno);
    if (code == wsa::WSAEWOULDBLOCK) return -1;
    RaiseTransferError("sendsocket", code);
  }
  return static_cast<int32_t>(n);
}

// Also true when the peer has closed or the socket has failed, as poll reports those too; the next
// Receive then tells which it is.
bool TtslSocket::WaitForData(int32_t milliseconds) {
  if (handle_ == kInvalidSocket) return false;
  pollfd p{handle_, POLLIN, 0};
  int n;
  do n = poll(&p, 1, milliseconds < 0 ? -1 : milliseconds);
  while (n < 0 && errno == EINTR);
  return n > 0;
}

void TtslSocket::Close() {
  connected_ = false;
  if (handle_ == kInvalidSocket) return;
  // The handle is given up before close, so a second Close, or the destructor after a failure,
  // cannot close a descriptor number that has since been reused. For the same reason EINTR is not
  // retried: on Linux the descriptor is already released by then.
  int handle = std::exchange(handle_, kInvalidSocket);
  if (close(handle) != 0 && errno != EBADF && errno != EINTR)
    throw EtslSocketError("closesocket", wsa::FromErrno(errno));
}

void TtslSocket::Disconnect() {
  // A failed shutdown (the peer has gone) changes nothing: the socket closes anyway.
  if (connected_) shutdown(handle_, SHUT_RDWR);
  Abort();
}

void TtslSocket::Abort() {
  if (handle_ == kInvalidSocket) return;
  // Linger switched on with a time of zero makes close drop unsent data and send a reset instead
  // of the normal ending.
  linger hard{1, 0};
  setsockopt(handle_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  Close();
}

std::string TtslSocket::GetPeerAddress() { return AddressText(peerAddress_, useIPv6_); }
int32_t TtslSocket::GetPeerPort() { return AddressPort(peerAddress_); }
std::string TtslSocket::GetLocalAddress() { return AddressText(localAddress_, useIPv6_); }
int32_t TtslSocket::GetLocalPort() { return AddressPort(localAddress_); }

// The new connection is accepted before the old one is aborted, so a failed accept returns false
// and leaves the current connection as it was. Time-outs set earlier on this object carry over to
// the new handle.
bool TtslSocket::AcceptFrom(TtslTCPListener& listener) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  int handle = accept4(listener.GetHandle(), reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
  if (handle < 0) return false;
  if (handle_ != kInvalidSocket) Abort();
  SetHandle(handle);
  peerAddress_ = address;
  if (receiveTimeout_ > 0) ApplyTimeout(SO_RCVTIMEO, receiveTimeout_);
  if (sendTimeout_ > 0) ApplyTimeout(SO_SNDTIMEO, sendTimeout_);
  connected_ = true;
  DoConnected();
  return true;
}

// Unlike AcceptFrom, a failed accept throws. The new socket belongs to the caller and starts
// without time-outs, as the listener's are not copied.
std::unique_ptr<TtslTransport> TtslSocket::AcceptNew(TtslTCPListener& listener) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  int handle = accept4(listener.GetHandle(), reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
  if (handle < 0) throw EtslSocketError("acceptsocket", wsa::FromErrno(errno));
  std::unique_ptr<TtslTCPSocket> accepted = TtslTCPSocket::CreateFromHandle(handle);
  TtslSocket& s = *accepted;
  s.peerAddress_ = address;
  s.useIPv6_ = listener.UseIPv6();
  s.connected_ = true;
  s.DoConnected();
  return accepted;
}

std::unique_ptr<TtslTCPSocket> TtslTCPSocket::CreateFromHandle(TSocketHandle handle) {
  auto socket = std::make_unique<TtslTCPSocket>();
  socket->SetHandle(handle);
  return socket;
}

// ---- TtslConnection

TtslConnection::TtslConnection() : transport_(std::make_unique<TtslTCPSocket>()) {}

// A null transport is ignored, which keeps transport_ usable for the forwarding methods, none of
// which test it. The previous transport is destroyed here.
void TtslConnection::SetTransport(std::unique_ptr<TtslTransport> transport) {
  if (transport) transport_ = std::move(transport);
}

// Pending output is flushed first; the transport is closed (or
// disconnected) even when that fails, and the failure is raised afterwards.
template <class Finish>
static void FlushThen(TtslConnection& c, Finish finish) {
  // Holds whatever flush throws until finish has run. If finish throws as well, its exception is
  // the one the caller sees.
  std::exception_ptr failure;
  if (c.GetConnected()) {
    try {
      c.flush();
    } catch (...) {
      failure = std::current_exception();
    }
  }
  finish();
  if (failure) std::rethrow_exception(failure);
}

void TtslConnection::Close() {
  FlushThen(*this, [&] { transport_->Close(); });
}

void TtslConnection::Disconnect() {
  FlushThen(*this, [&] { transport_->Disconnect(); });
}

int32_t TtslConnection::ReadInt32(bool convert) {
  // A request still sitting in the output buffer would leave the peer waiting for it while this
  // side waits for the answer.
  flush();
  uint32_t value = 0;
  ReadBuffer(&value, 4);
  return static_cast<int32_t>(convert ? ntohl(value) : value);
}

void TtslConnection::ReadToStream(TStream& stream, int32_t count, bool untilClosed) {
  flush();
  if (count == -1) {
    if (!untilClosed) count = ReadInt32(true);
    else count = 0;  // 0 reads until the peer closes
  }
  if (count > 0) {
    const int64_t position = stream.Position();
    // Memory streams are appended to (ReadStreamCount reserves the room).
    if (!AppendsToMemory(stream)) {
      // With the position at 100 and a count of 50 the size becomes 150. The position is then set
      // again, so writing starts at 100 whatever SetSize did to it.
      stream.SetSize(position + count);
      stream.SetPosition(position);
    }
  }
  ReadStreamCount(stream, count);
}

void TtslConnection::ReadBuffer(void* buffer, int32_t count) {
  auto* p = static_cast<char*>(buffer);
  while (count > 0) {
    int32_t n = Receive(p, count);
    // Covers both 0 (peer closed) and -1 (nothing yet on a non-blocking socket). Bytes already
    // copied into the buffer are not put back.
    if (n < 1) throw EtslSocketEOF("EOF or WOULDBLOCK on buffer read.");
    p += n;
    count -= n;
  }
}

// A memory stream written at its end: reserving room lets each piece be
// copied once and a cut-off read leaves no filled tail. A count announced by
// the peer reserves at most kMaxReserve ahead, so a huge length costs memory
// only as its bytes arrive.
bool TtslConnection::AppendsToMemory(TStream& stream) {
  auto* memory = dynamic_cast<TMemoryStream*>(&stream);
  return memory && memory->Position() == memory->Size();
}

void TtslConnection::ReserveForAppend(TStream& stream, int32_t count) {
  if (count > 0 && AppendsToMemory(stream))
    static_cast<TMemoryStream&>(stream).SetCapacity(stream.Size() + std::min(count, kMaxReserve));
}

void TtslConnection::ReadStreamCount(TStream& stream, int32_t count) {
  char piece[TtslTextConnection::kBufferSize];
  ReserveForAppend(stream, count);
  if (count == 0) {
    for (int32_t n; (n = Receive(piece, sizeof piece)) > 0;) stream.WriteBuffer(piece, n);
    return;
  }
  while (count > 0) {
    // Asks for no more than is still due, so bytes of a following message stay in the transport.
    int32_t n = Receive(piece, std::min<int32_t>(count, sizeof piece));
    if (n <= 0) throw EtslTextSocketEOF("EOF or WOULDBLOCK on stream read.");
    stream.WriteBuffer(piece, n);
    count -= n;
  }
}

void TtslConnection::WriteInt32(int32_t value, bool convert) {
  uint32_t v = convert ? htonl(static_cast<uint32_t>(value)) : static_cast<uint32_t>(value);
  WriteBuffer(&v, 4);
  if (FlushAfterWrite) flush();
}

// At position 100 of a 250-byte stream, size 0 gives a count of 150 and size 40 gives 40.
// Rewinding comes first because the count is measured from the position.
void TtslConnection::WriteFromStream(TStream& stream, bool whole, bool writeCount, int64_t size) {
  if (whole) stream.SetPosition(0);
  int64_t position = stream.Position();
  int64_t end = size == 0 ? stream.Size() : size + position;
  auto count = static_cast<int32_t>(end - position);
  if (writeCount) WriteInt32(count, true);
  WriteStreamCount(stream, count);
  if (FlushAfterWrite) flush();
}

void TtslConnection::WriteBuffer(const void* buffer, int32_t count) {
  if (count <= 0) return;
  // One Send has to take everything. A short count, or -1 from a non-blocking socket, raises and
  // the rest is not retried.
  if (Send(buffer, count) < count) throw EtslSocketEOF("write_buffer did not send all data.");
}

void TtslConnection::WriteStreamCount(TStream& stream, int32_t count) {
  char piece[TtslTextConnection::kBufferSize];
  while (count > 0) {
    int32_t n = std::min<int32_t>(count, sizeof piece);
    stream.ReadBuffer(piece, n);
    if (Send(piece, n) < n) throw EtslSocketEOF("write_stream did not send all data.");
    count -= n;
  }
}

// ---- TtslTextConnection

TtslTextConnection::TtslTextConnection() : block_(new char[2 * kBufferSize]) { SetUpBuffers(); }

// Line breaks go back to CR LF as well, so SetCRLF(false) must be repeated after each Disconnect.
// TtslTCPClientSession::Connect also disconnects before it dials, so there the setting belongs
// after Connect.
void TtslTextConnection::SetUpBuffers() {
  crlf_ = true;
  std::memset(block_.get(), 85, 2 * kBufferSize);
  inPos_ = inEnd_ = outLen_ = 0;
  open_ = true;
}

void TtslTextConnection::CheckOpen() const {
  if (!open_) throw EInOutError("File not open");
}

// Call only when the input is used up, as both indexes are reset first and unread bytes would be
// lost. The connected test turns a closed socket into an end of data; Receive on it would raise
// WSAENOTSOCK. A -1 from a non-blocking transport counts as no data too.
bool TtslTextConnection::Fill() {
  inPos_ = inEnd_ = 0;
  if (!transport_->GetConnected()) return false;
  inEnd_ = std::max(transport_->Receive(In(), kBufferSize), 0);
  return inEnd_ > 0;
}

void TtslTextConnection::EmptyOutput() {
  if (outLen_ == 0) return;
  // The length is cleared before sending, so a failed block is not sent again by a later flush or
  // by Close.
  int32_t pending = std::exchange(outLen_, 0);
  if (transport_->Send(Out(), pending) < pending) throw EtslSocketError("SocketOut Incomplete Send", 0);
}

void TtslTextConnection::flush() {
  if (open_) EmptyOutput();
}

// Output goes out while the buffers are still open; the flush inside TtslConnection::Close then
// finds them closed and does nothing. Afterwards reads and writes raise "File not open" until
// Disconnect sets the buffers up again.
void TtslTextConnection::Close() {
  if (open_) {
    try {
      if (GetConnected()) EmptyOutput();
    } catch (const EtslException&) {
    }
    open_ = false;
    inPos_ = inEnd_ = outLen_ = 0;
  }
  TtslConnection::Close();
}

void TtslTextConnection::Disconnect() {
  try {
    // Runs before the buffers are reset, because it still has to flush pending output. Unread
    // input is dropped by the reset, which takes place on failure too.
    TtslConnection::Disconnect();
  } catch (...) {
    SetUpBuffers();
    throw;
  }
  SetUpBuffers();
}

bool TtslTextConnection::ReadCharTimeout(char& c, int32_t milliseconds) {
  CheckOpen();
  if (inPos_ < inEnd_) {  // nothing to wait for, so the time-out need not change
    c = In()[inPos_++];
    return true;
  }
  int32_t saved = transport_->ReceiveTimeout();
  // A value of 0 here means waiting without limit, not returning at once.
  transport_->SetReceiveTimeout(milliseconds);
  bool filled;
  try {
    filled = Fill();
  } catch (const EtslSocketError& e) {
    // Restoring also works when Fill has just closed the socket, since SetReceiveTimeout then only
    // stores the value for the next one. A time-out itself does not disconnect, so the call can be
    // repeated.
    transport_->SetReceiveTimeout(saved);
    if (e.ErrorCode() == wsa::WSAETIMEDOUT) return false;
    throw;
  } catch (...) {
    transport_->SetReceiveTimeout(saved);
    throw;
  }
  transport_->SetReceiveTimeout(saved);
  if (!filled) throw EtslSocketEOF("readch");
  c = In()[inPos_++];
  return true;
}

// With maximum 3, "abcdef" and its line break give "abc" and false, and the next read starts after
// the LF. Data that ends without an LF is returned as a last line, so an empty result alone does
// not tell an empty line from the end of data.
bool TtslTextConnection::ReadLine(std::string& line, int32_t maximum) {
  CheckOpen();
  line.clear();
  bool within = true;
  for (;;) {
    if (inPos_ >= inEnd_ && !Fill()) return within;
    const char* begin = In() + inPos_;
    auto available = static_cast<size_t>(inEnd_ - inPos_);
    const auto* lf = static_cast<const char*>(std::memchr(begin, '\n', available));
    size_t take = lf ? static_cast<size_t>(lf - begin) : available;
    for (size_t i = 0; i < take; ++i) {
      char c = begin[i];
      // Carriage returns are dropped wherever they stand and do not count towards maximum.
      if (c == '\r') continue;
      if (maximum > 0 && line.size() >= static_cast<size_t>(maximum)) {
        within = false;
        continue;
      }
      line.push_back(c);
    }
    // Advances past the copied part even when no LF was found, so the next round sees an empty
    // buffer and refills it.
    inPos_ += static_cast<int32_t>(take);
    if (lf) {
      ++inPos_;
      return within;
    }
  }
}

void TtslTextConnection::WriteLine(const std::string& text) {
  // WriteBuffer takes 32-bit counts: a longer line goes in pieces.
  for (size_t done = 0; done < text.size();) {
    const size_t n = std::min<size_t>(text.size() - done, size_t{1} << 30);
    WriteBuffer(text.data() + done, static_cast<int32_t>(n));
    done += n;
  }
  // The line stays in the output buffer; call flush before waiting for a reply to it.
  WriteBuffer(crlf_ ? "\r\n" : "\n", crlf_ ? 2 : 1);
}

// Takes what ReadLine or ReadCharTimeout left in the buffer first, so lines and counted bytes can
// be mixed without losing the order.
void TtslTextConnection::ReadBuffer(void* buffer, int32_t count) {
  CheckOpen();
  auto* p = static_cast<char*>(buffer);
  while (count > 0) {
    if (inPos_ >= inEnd_ && !Fill()) throw EtslTextSocketEOF("EOF on stream read.");
    int32_t n = std::min(count, inEnd_ - inPos_);
    std::memcpy(p, In() + inPos_, static_cast<size_t>(n));
    inPos_ += n;
    p += n;
    count -= n;
  }
}

void TtslTextConnection::ReadStreamCount(TStream& stream, int32_t count) {
  CheckOpen();
  ReserveForAppend(stream, count);
  if (count == 0) {
    while (inPos_ < inEnd_ || Fill()) {
      // Writes straight from the input buffer, beginning with bytes left over from earlier reads.
      stream.WriteBuffer(In() + inPos_, inEnd_ - inPos_);
      inPos_ = inEnd_;
    }
    return;
  }
  while (count > 0) {
    if (inPos_ >= inEnd_ && !Fill()) throw EtslTextSocketEOF("EOF on stream read.");
    int32_t n = std::min(count, inEnd_ - inPos_);
    stream.WriteBuffer(In() + inPos_, n);
    inPos_ += n;
    count -= n;
  }
}

void TtslTextConnection::WriteBuffer(const void* buffer, int32_t count) {
  CheckOpen();
  const auto* p = static_cast<const char*>(buffer);
  while (count > 0) {
    // There is room for at least one byte here, because a full buffer is emptied at once. With
    // 16000 bytes pending and 1000 to add, 384 fill the buffer and are sent with the rest, then
    // 616 start the next one.
    int32_t n = std::min(count, kBufferSize - outLen_);
    std::memcpy(Out() + outLen_, p, static_cast<size_t>(n));
    outLen_ += n;
    p += n;
    count -= n;
    if (outLen_ == kBufferSize) EmptyOutput();
  }
}

void TtslTextConnection::WriteStreamCount(TStream& stream, int32_t count) {
  CheckOpen();
  while (count > 0) {
    int32_t n = std::min(count, kBufferSize - outLen_);
    // Reads directly into the output buffer. The length grows only afterwards, so a stream that
    // raises leaves no stray bytes to be sent.
    stream.ReadBuffer(Out() + outLen_, n);
    outLen_ += n;
    count -= n;
    if (outLen_ == kBufferSize) EmptyOutput();
  }
}

// ---- TtslTCPClientSession

TtslTCPClientSession::TtslTCPClientSession() : connection_(std::make_unique<TtslTextConnection>()) {}

TtslTCPClientSession::~TtslTCPClientSession() = default;

// The value is stored, so later calls of Connect use it as well.
void TtslTCPClientSession::ConnectTimeout(int32_t milliseconds) {
  timeout_ = milliseconds;
  Connect();
}

void TtslTCPClientSession::Connect() {
  // A transport given through SetTransport during a live connection waits until a later Connect.
  if (Connected()) return;
  // Drops what is left of an earlier conversation the peer ended.
  connection_->Disconnect();
  // Follows the Disconnect so that the old transport is shut down before it is replaced. The move
  // empties transport_, and later connects keep using the new one.
  if (transport_) connection_->SetTransport(std::move(transport_));
  // Set before connecting, so that the connect waits no longer either.
  connection_->SetSendTimeout(timeout_);
  connection_->SetReceiveTimeout(timeout_);
  connection_->Connect(host_, port_);
}

// Does nothing without a connection, whereas DisconnectNow also resets the buffers of one the peer
// has already ended.
void TtslTCPClientSession::Disconnect() {
  if (Connected()) DisconnectNow();
}

void TtslTCPClientSession::DisconnectNow() { connection_->Disconnect(); }
