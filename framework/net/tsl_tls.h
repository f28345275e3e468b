#pragma once
// TLS over a TCP socket (OpenSSL libssl), the transport for "https"
// addresses. The server's certificate chain must verify against the system's
// CA store (plus an optional CA file) and name the host that was dialled;
// SNI carries host names. Anything less fails the connect with EtslTLSError.
#include <string>

#include "framework/net/tsl_socket.h"

typedef struct ssl_st SSL;

// A TLS failure: the handshake (with the reason the certificate was refused)
// or a later read or write. ErrorCode is the certificate verification result
// when that was the cause, else 0.
class EtslTLSError : public EtslSocketError {
 public:
  EtslTLSError(std::string message, int32_t errorCode)
      : EtslSocketError(WholeMessage{}, std::move(message), errorCode) {}
};

class TtslTLSSocket : public TtslTCPSocket {
 public:
  TtslTLSSocket() = default;
  ~TtslTLSSocket() override;

  // A PEM file of further CA certificates to trust besides the system's.
  void SetCAFile(const std::string& file) { caFile_ = file; }
  const std::string& CAFile() const { return caFile_; }

  void Connect(const std::string& host, int32_t port) override;
  // The TLS handshake; the socket is closed when it fails.
  void DoConnected() override;
  int32_t Receive(void* buffer, int32_t size) override;
  int32_t Send(const void* buffer, int32_t size) override;
  bool WaitForData(int32_t milliseconds) override;
  // Sends the TLS close notification first.
  void Disconnect() override;
  void Close() override;

 private:
  [[noreturn]] void RaiseIOError(const char* operation, int result);

  std::string caFile_;
  std::string host_;
  int32_t port_ = 0;
  SSL* ssl_ = nullptr;
};
