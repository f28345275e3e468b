#pragma once
// Blocking TCP client stack in three levels: a transport wrapping one socket
// (TtslSocket / TtslTCPSocket), a connection that owns a transport and adds
// whole-buffer, stream and 32-bit integer transfers (TtslConnection), and a
// text connection with 16 KB input and output buffers for lines, characters
// and counted byte runs (TtslTextConnection). TtslTCPClientSession holds
// Host, Port and Timeout and connects its text connection on demand.
//
// Every socket failure is an EtslSocketError carrying the WinSock number of
// the failure (tsl_winsock.h), so messages read the same on every platform.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/streams.h"
#include "platform/sysutils.h"

class EtslException : public Exception {
 public:
  using Exception::Exception;
};

// "Socket error in " + operation + ": " + code.
class EtslSocketError : public EtslException {
 public:
  EtslSocketError(const std::string& operation, int32_t errorCode);
  int32_t ErrorCode() const { return errorCode_; }

 protected:
  struct WholeMessage {};
  EtslSocketError(WholeMessage, std::string message, int32_t errorCode)
      : EtslException(std::move(message)), errorCode_(errorCode) {}

 private:
  int32_t errorCode_;
};

// End of data on a buffer read, a character read or a short write.
class EtslSocketEOF : public EtslException {
 public:
  using EtslException::EtslException;
};

// End of data on a stream read.
class EtslTextSocketEOF : public EtslException {
 public:
  using EtslException::EtslException;
};

// A peer's reply carried a failure code.
class EtslProtocolReplyError : public EtslException {
 public:
  EtslProtocolReplyError(std::string message, int32_t replyCode)
      : EtslException(std::move(message)), replyCode_(replyCode) {}
  int32_t ReplyCode() const { return replyCode_; }

 private:
  int32_t replyCode_;
};

using TSocketHandle = int;
constexpr TSocketHandle kInvalidSocket = -1;

class TtslTCPListener;

// One byte pipe. Time-outs are milliseconds, 0 = none.
class TtslTransport : public TObject {
 public:
  TtslTransport() = default;
  TtslTransport(const TtslTransport&) = delete;
  TtslTransport& operator=(const TtslTransport&) = delete;

  virtual bool GetConnected() { return connected_; }
  virtual void SetNonBlocking(bool flag) { nonBlocking_ = flag; }
  virtual void SetReceiveTimeout(int32_t milliseconds) { receiveTimeout_ = milliseconds; }
  virtual void SetSendTimeout(int32_t milliseconds) { sendTimeout_ = milliseconds; }
  virtual TSocketHandle GetHandle() { return kInvalidSocket; }
  virtual void SetHandle(TSocketHandle) {}
  // Accepts a waiting connection of the listener into this transport.
  virtual bool AcceptFrom(TtslTCPListener& listener) = 0;
  // Accepts a waiting connection of the listener into a new socket.
  virtual std::unique_ptr<TtslTransport> AcceptNew(TtslTCPListener& listener) = 0;
  virtual void Close() = 0;
  virtual void Connect(const std::string& host, int32_t port) = 0;
  virtual void Disconnect() = 0;
  // Called after every successful connect or accept.
  virtual void DoConnected() = 0;
  virtual std::string GetPeerAddress() = 0;
  virtual int32_t GetPeerPort() = 0;
  virtual std::string GetLocalAddress() = 0;
  virtual int32_t GetLocalPort() = 0;
  // True when data can be read within the time (negative: no limit).
  virtual bool WaitForData(int32_t milliseconds) = 0;
  // Bytes received; 0 when the peer closed, -1 when a non-blocking socket
  // has nothing yet.
  virtual int32_t Receive(void* buffer, int32_t size) = 0;
  // Hard close: the peer sees a reset.
  virtual void Abort() = 0;
  virtual int32_t Send(const void* buffer, int32_t size) = 0;
  virtual void SetOption(int level, int option, socklen_t length, const void* value) = 0;

  virtual bool NonBlocking() { return nonBlocking_; }
  virtual int32_t ReceiveTimeout() { return receiveTimeout_; }
  virtual int32_t SendTimeout() { return sendTimeout_; }

 protected:
  bool nonBlocking_ = false;
  bool connected_ = false;
  int32_t receiveTimeout_ = 0;
  int32_t sendTimeout_ = 0;
};

// A transport over one operating-system socket.
class TtslSocket : public TtslTransport {
 public:
  TtslSocket();
  ~TtslSocket() override;

  void SetNonBlocking(bool flag) override;
  // Kept for sockets made later; Connect also waits at most the send time-out.
  void SetReceiveTimeout(int32_t milliseconds) override;
  void SetSendTimeout(int32_t milliseconds) override;
  TSocketHandle GetHandle() override { return handle_; }
  // Takes over an existing socket; its address family sets UseIPv6.
  void SetHandle(TSocketHandle handle) override;
  bool AcceptFrom(TtslTCPListener& listener) override;
  std::unique_ptr<TtslTransport> AcceptNew(TtslTCPListener& listener) override;
  void Close() override;
  // A host with ":" (or UseIPv6 already set) is IPv6. Literals are used as
  // they are, names are resolved. Failure: "Connect (host,port)".
  void Connect(const std::string& host, int32_t port) override;
  void Disconnect() override;
  void DoConnected() override {}
  std::string GetPeerAddress() override;
  int32_t GetPeerPort() override;
  std::string GetLocalAddress() override;
  int32_t GetLocalPort() override;
  bool WaitForData(int32_t milliseconds) override;
  int32_t Receive(void* buffer, int32_t size) override;
  void Abort() override;
  int32_t Send(const void* buffer, int32_t size) override;
  void SetOption(int level, int option, socklen_t length, const void* value) override;

  bool UseIPv6() const { return useIPv6_; }
  void SetUseIPv6(bool flag) { useIPv6_ = flag; }

 protected:
  // The WinSock number for errno after a failed call on this socket.
  int32_t LastError(int err) const;
  // Raises "recvsocket"/"sendsocket" for code, disconnecting first when the
  // connection is reset or gone.
  [[noreturn]] void RaiseTransferError(const char* operation, int32_t code);

  sockaddr_storage peerAddress_{};
  sockaddr_storage localAddress_{};
  bool useIPv6_ = false;
  TSocketHandle handle_ = kInvalidSocket;
  int socketType_ = 0;

 private:
  void ApplyTimeout(int option, int32_t milliseconds);
  void ConnectPeer(const std::string& operation, socklen_t length);
};

class TtslTCPSocket : public TtslSocket {
 public:
  TtslTCPSocket() { socketType_ = SOCK_STREAM; }
  // A socket object for an already connected handle.
  static std::unique_ptr<TtslTCPSocket> CreateFromHandle(TSocketHandle handle);
};

// The socket the accept operations take; its listening handle comes from SetHandle.
class TtslTCPListener : public TtslTCPSocket {};

// Owns a transport (a TtslTCPSocket to begin with) and forwards the transport
// operations to it; adds whole transfers.
class TtslConnection : public TtslTransport {
 public:
  TtslConnection();

  bool GetConnected() override { return transport_->GetConnected(); }
  void SetNonBlocking(bool flag) override { transport_->SetNonBlocking(flag); }
  void SetReceiveTimeout(int32_t milliseconds) override { transport_->SetReceiveTimeout(milliseconds); }
  void SetSendTimeout(int32_t milliseconds) override { transport_->SetSendTimeout(milliseconds); }
  TSocketHandle GetHandle() override { return transport_->GetHandle(); }
  void SetHandle(TSocketHandle handle) override { transport_->SetHandle(handle); }
  bool AcceptFrom(TtslTCPListener& listener) override { return transport_->AcceptFrom(listener); }
  std::unique_ptr<TtslTransport> AcceptNew(TtslTCPListener& listener) override {
    return transport_->AcceptNew(listener);
  }
  // Both flush pending output first.
  void Close() override;
  void Disconnect() override;
  void Connect(const std::string& host, int32_t port) override { transport_->Connect(host, port); }
  void DoConnected() override { transport_->DoConnected(); }
  std::string GetPeerAddress() override { return transport_->GetPeerAddress(); }
  int32_t GetPeerPort() override { return transport_->GetPeerPort(); }
  std::string GetLocalAddress() override { return transport_->GetLocalAddress(); }
  int32_t GetLocalPort() override { return transport_->GetLocalPort(); }
  bool WaitForData(int32_t milliseconds) override { return transport_->WaitForData(milliseconds); }
  int32_t Receive(void* buffer, int32_t size) override { return transport_->Receive(buffer, size); }
  void Abort() override { transport_->Abort(); }
  int32_t Send(const void* buffer, int32_t size) override { return transport_->Send(buffer, size); }
  void SetOption(int level, int option, socklen_t length, const void* value) override {
    transport_->SetOption(level, option, length, value);
  }
  bool NonBlocking() override { return transport_->NonBlocking(); }
  int32_t ReceiveTimeout() override { return transport_->ReceiveTimeout(); }
  int32_t SendTimeout() override { return transport_->SendTimeout(); }

  virtual void SetTransport(std::unique_ptr<TtslTransport> transport);
  // 4 bytes, from network byte order when convert is set.
  virtual int32_t ReadInt32(bool convert);
  // count -1 (and not untilClosed): the count is read first with ReadInt32.
  // A count of 0 or more presizes the stream (a memory stream written at its
  // end gets room reserved instead); then ReadStreamCount.
  virtual void ReadToStream(TStream& stream, int32_t count, bool untilClosed);
  virtual void ReadBuffer(void* buffer, int32_t count);
  // count > 0: exactly count bytes; count 0: everything until the peer closes.
  virtual void ReadStreamCount(TStream& stream, int32_t count);
  virtual void WriteInt32(int32_t value, bool convert);
  // Writes from the position (from 0 when whole) to the end, or size bytes
  // when size is not 0; with writeCount the count goes first as an integer.
  virtual void WriteFromStream(TStream& stream, bool whole, bool writeCount, int64_t size);
  virtual void WriteBuffer(const void* buffer, int32_t count);
  // count bytes from the stream's position; a stream holding fewer raises.
  virtual void WriteStreamCount(TStream& stream, int32_t count);
  virtual void flush() {}

  TtslTransport& Transport() { return *transport_; }
  bool FlushAfterWrite = false;

 protected:
  static constexpr int32_t kMaxReserve = 8 << 20;
  static bool AppendsToMemory(TStream& stream);
  static void ReserveForAppend(TStream& stream, int32_t count);
  std::unique_ptr<TtslTransport> transport_;
};

// A connection with a 16 KB input and a 16 KB output buffer in front of the
// transport. Output stays in the buffer until it is full or flushed.
class TtslTextConnection : public TtslConnection {
 public:
  static constexpr int32_t kBufferSize = 16384;

  TtslTextConnection();

  // Closes the buffers (pending output is sent, errors swallowed) for good.
  void Close() override;
  // Disconnects and starts with fresh buffers, so the object can connect again.
  void Disconnect() override;
  void ReadBuffer(void* buffer, int32_t count) override;
  void ReadStreamCount(TStream& stream, int32_t count) override;
  void WriteBuffer(const void* buffer, int32_t count) override;
  void WriteStreamCount(TStream& stream, int32_t count) override;
  void flush() override;

  // One character, waiting at most milliseconds for it; false when the wait
  // timed out. The transport's receive time-out is the same afterwards.
  bool ReadCharTimeout(char& c, int32_t milliseconds);
  // One line up to LF, carriage returns dropped. maximum 0: no limit;
  // otherwise at most maximum characters are kept, the rest of the line is
  // skipped and the answer is false. At the end of data the line is empty.
  bool ReadLine(std::string& line, int32_t maximum);
  void WriteLine(const std::string& text);
  // Line breaks written: CR LF when true (the default), LF alone when false.
  void SetCRLF(bool flag) { crlf_ = flag; }

 private:
  void SetUpBuffers();
  void CheckOpen() const;
  // Refills the empty input buffer; false at the end of data (also once
  // the transport is no longer connected).
  bool Fill();
  void EmptyOutput();
  char* In() { return block_.get(); }
  char* Out() { return block_.get() + kBufferSize; }

  bool crlf_ = true;
  bool open_ = false;
  std::unique_ptr<char[]> block_;  // input buffer, then output buffer
  int32_t inPos_ = 0, inEnd_ = 0;
  int32_t outLen_ = 0;
};

// Client end of a TCP conversation with Host:Port; connects on demand.
class TtslTCPClientSession : public TObject {
 public:
  TtslTCPClientSession();
  ~TtslTCPClientSession() override;

  const std::string& Host() const { return host_; }
  virtual void SetHost(const std::string& host) { host_ = host; }
  int32_t Port() const { return port_; }
  void SetPort(int32_t port) { port_ = port; }
  // Milliseconds for connecting, sending and each receive; 0 = none.
  int32_t Timeout() const { return timeout_; }
  void SetTimeout(int32_t milliseconds) { timeout_ = milliseconds; }

  TtslTextConnection& Connection() { return *connection_; }
  // A transport that replaces the connection's own at the next Connect.
  void SetTransport(std::unique_ptr<TtslTransport> transport) { transport_ = std::move(transport); }

  bool Connected() { return connection_ && connection_->GetConnected(); }
  virtual void ConnectTimeout(int32_t milliseconds);
  virtual void Connect();
  virtual void Disconnect();
  virtual void DisconnectNow();
  virtual int32_t ReadInt32(bool convert) { return connection_->ReadInt32(convert); }
  virtual void ReadToStream(TStream& stream, int32_t count, bool untilClosed) {
    connection_->ReadToStream(stream, count, untilClosed);
  }
  virtual void WriteInt32(int32_t value, bool convert) { connection_->WriteInt32(value, convert); }
  virtual void WriteFromStream(TStream& stream, bool whole, bool writeCount, int64_t size) {
    connection_->WriteFromStream(stream, whole, writeCount, size);
  }

 private:
  std::string host_;
  int32_t port_ = 0;
  int32_t timeout_ = 0;
  std::unique_ptr<TtslTextConnection> connection_;
  std::unique_ptr<TtslTransport> transport_;
};
