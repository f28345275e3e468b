#include "framework/net/tsl_tls.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "framework/net/tsl_winsock.h"
#include "platform/nodestructor.h"

namespace {

// The text of the oldest queued OpenSSL error; empties the queue.
std::string OpenSSLErrorText() {
  unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return "unknown TLS error";
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return text;
}

// One client context per CA file: loading the system's store is not free,
// and a context is safe to share between connections and threads. The
// contexts live as long as the process: freeing them at exit could follow
// OpenSSL's own clean-up.
SSL_CTX* ContextFor(const std::string& caFile) {
  static TNoDestructor<std::mutex> mutex;
  static TNoDestructor<std::map<std::string, SSL_CTX*>> contextsStore;
  auto& contexts = *contextsStore;
  std::lock_guard lock(*mutex);
  if (auto it = contexts.find(caFile); it != contexts.end()) return it->second;
  SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
  if (ctx == nullptr) throw EtslTLSError("TLS set-up failed: " + OpenSSLErrorText(), 0);
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  // Many servers close without the TLS close notification; bodies that
  // carry a length or chunks still detect a cut-off reply.
  SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
  SSL_CTX_set_default_verify_paths(ctx);
  if (!caFile.empty() && SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) != 1) {
    SSL_CTX_free(ctx);
    throw EtslTLSError("TLS CA file \"" + caFile + "\" could not be loaded: " + OpenSSLErrorText(), 0);
  }
  contexts.emplace(caFile, ctx);
  return ctx;
}

bool IsAddressLiteral(const std::string& host) {
  unsigned char bytes[16];
  return inet_pton(AF_INET, host.c_str(), bytes) == 1 || inet_pton(AF_INET6, host.c_str(), bytes) == 1;
}

}  // namespace

TtslTLSSocket::~TtslTLSSocket() {
  try {
    Close();
  } catch (const EtslException&) {
  }
}

void TtslTLSSocket::Connect(const std::string& host, int32_t port) {
  host_ = host;
  port_ = port;
  TtslTCPSocket::Connect(host, port);
}

void TtslTLSSocket::DoConnected() {
  std::string failure;
  int32_t code = 0;
  try {
    ssl_ = SSL_new(ContextFor(caFile_));
    if (ssl_ == nullptr) throw EtslTLSError("TLS set-up failed: " + OpenSSLErrorText(), 0);
    SSL_set_fd(ssl_, handle_);
    if (IsAddressLiteral(host_)) {
      X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), host_.c_str());
    } else {
      SSL_set_tlsext_host_name(ssl_, host_.c_str());
      SSL_set1_host(ssl_, host_.c_str());
    }
    ERR_clear_error();
    errno = 0;
    int rc = SSL_connect(ssl_);
    if (rc == 1) return;
    long verify = SSL_get_verify_result(ssl_);
    int err = SSL_get_error(ssl_, rc);
    if (verify != X509_V_OK) {
      failure = std::string("certificate verify failed (") + X509_verify_cert_error_string(verify) + ")";
      code = static_cast<int32_t>(verify);
    } else if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE) {
      failure = "timed out";
    } else if (err == SSL_ERROR_SYSCALL && errno != 0) {
      failure = "socket error " + std::to_string(wsa::FromErrno(errno));
    } else if (err == SSL_ERROR_SYSCALL || err == SSL_ERROR_ZERO_RETURN) {
      failure = "connection closed by peer";
    } else {
      failure = OpenSSLErrorText();
    }
  } catch (const EtslException&) {
    Close();
    throw;
  }
  Close();
  throw EtslTLSError("TLS handshake with " + host_ + ":" + std::to_string(port_) + " failed: " + failure, code);
}

void TtslTLSSocket::RaiseIOError(const char* operation, int result) {
  int err = SSL_get_error(ssl_, result);
  int saved = errno;
  if (err == SSL_ERROR_WANT_READ || err == SSL_ERROR_WANT_WRITE)  // a receive or send time-out
    throw EtslSocketError(operation, wsa::WSAETIMEDOUT);
  // The session is broken: it may not be shut down, only dropped with its socket.
  int32_t code = err == SSL_ERROR_SYSCALL && saved != 0 ? LastError(saved) : 0;
  std::string text = OpenSSLErrorText();
  SSL_free(std::exchange(ssl_, nullptr));
  Abort();
  if (code != 0) throw EtslSocketError(operation, code);
  throw EtslTLSError(std::string("TLS error in ") + operation + ": " + text, 0);
}

int32_t TtslTLSSocket::Receive(void* buffer, int32_t size) {
  if (ssl_ == nullptr) return TtslTCPSocket::Receive(buffer, size);
  if (size <= 0) return 0;
  ERR_clear_error();
  errno = 0;
  int n = SSL_read(ssl_, buffer, size);
  if (n > 0) return n;
  int err = SSL_get_error(ssl_, n);
  if (err == SSL_ERROR_ZERO_RETURN) {
    Disconnect();
    return 0;
  }
  if (nonBlocking_ && err == SSL_ERROR_WANT_READ) return -1;
  RaiseIOError("recvsocket", n);
}

int32_t TtslTLSSocket::Send(const void* buffer, int32_t size) {
  if (ssl_ == nullptr) return TtslTCPSocket::Send(buffer, size);
  if (size <= 0) return 0;
  ERR_clear_error();
  errno = 0;
  int n = SSL_write(ssl_, buffer, size);
  if (n > 0) return n;
  if (nonBlocking_ && SSL_get_error(ssl_, n) == SSL_ERROR_WANT_WRITE) return -1;
  RaiseIOError("sendsocket", n);
}

bool TtslTLSSocket::WaitForData(int32_t milliseconds) {
  if (ssl_ != nullptr && SSL_pending(ssl_) > 0) return true;
  return TtslTCPSocket::WaitForData(milliseconds);
}

void TtslTLSSocket::Disconnect() {
  if (ssl_ != nullptr && connected_) {
    SSL_shutdown(ssl_);  // one-way: the reply to it is not awaited
    ERR_clear_error();
  }
  TtslTCPSocket::Disconnect();
}

void TtslTLSSocket::Close() {
  if (ssl_ != nullptr) SSL_free(std::exchange(ssl_, nullptr));
  TtslTCPSocket::Close();
}
