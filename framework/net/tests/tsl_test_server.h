#pragma once
// Test helpers for the socket layer and HTTP client: a scripted server
// thread on a loopback address and port 0 (optionally speaking TLS with a
// certificate of testpki.h's authority).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/net/tests/testpki.h"

namespace tsltest {

// A socket bound on 127.0.0.1 to port (0: one of the system's choosing),
// SO_REUSEADDR set when asked; -1 when it cannot be bound there.
inline int LoopbackSocket(int port, bool reuseAddress = false) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int on = 1;
  if (reuseAddress) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// The port a socket is bound to.
inline int PortOf(int fd) {
  sockaddr_in a{};
  socklen_t length = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
  return ntohs(a.sin_port);
}

// A socket listening on 127.0.0.1 with the given queue length; port gets its port.
inline int LoopbackListener(int backlog, int& port) {
  const int fd = LoopbackSocket(0);
  if (fd < 0 || listen(fd, backlog) != 0) throw std::runtime_error("cannot listen on 127.0.0.1");
  port = PortOf(fd);
  return fd;
}

// A port nothing listens on, held by a socket bound to it and never
// listening: a port merely closed again can be taken meanwhile by another
// test's listener or a connect's own end, which then answers in its stead.
// The socket sets no SO_REUSEADDR, so no other socket can bind the port, not
// even one that sets it (slapd's). Release() lets the test's own listener
// come up on it.
class TDownPort {
 public:
  TDownPort() : fd_(LoopbackSocket(0)) {
    if (fd_ < 0) throw std::runtime_error("cannot bind on 127.0.0.1");
    port_ = PortOf(fd_);
  }
  ~TDownPort() { Release(); }
  TDownPort(const TDownPort&) = delete;
  TDownPort& operator=(const TDownPort&) = delete;
  int Port() const { return port_; }
  void Release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  int port_ = 0;
};

// A port that stays down until the process ends (its socket is kept).
inline int ClosedPort() {
  const int fd = LoopbackSocket(0);
  if (fd < 0) throw std::runtime_error("cannot bind on 127.0.0.1");
  return PortOf(fd);
}

class TestServer;

// One accepted connection, plain or TLS.
class TestConn {
 public:
  TestConn(TestServer& server, int fd, SSL* ssl, int number) : server_(server), fd_(fd), ssl_(ssl), number_(number) {}
  ~TestConn() { Close(); }

  // Some bytes, waiting for them; empty when the peer closed or the server stops.
  std::string ReadSome();
  // A whole request: headers up to the empty line and a Content-Length
  // body. Recorded with the server. Empty when the peer closed.
  std::string ReadRequest();
  // False when the peer has gone before all was sent.
  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      if (fd_ < 0) return false;
      int n = ssl_ ? SSL_write(ssl_, bytes.data() + sent, static_cast<int>(bytes.size() - sent))
                   : static_cast<int>(send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL));
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // Waits, sending nothing, until the peer closes or the server stops.
  void Hold() {
    while (!ReadSome().empty()) {
    }
  }
  void Close() {
    if (fd_ < 0) return;
    if (ssl_) {
      SSL_shutdown(ssl_);
      SSL_free(ssl_);
      ssl_ = nullptr;
    }
    close(fd_);
    fd_ = -1;
  }
  // Closes so that the peer sees a reset.
  void Reset() {
    linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    if (ssl_) SSL_free(std::exchange(ssl_, nullptr));
    close(fd_);
    fd_ = -1;
  }
  int Number() const { return number_; }

 private:
  TestServer& server_;
  int fd_;
  SSL* ssl_;
  int number_;
  std::string pending_;
};

// What the scripted server does after reading a request.
struct Step {
  std::string reply;  // sent byte for byte
  enum Then { Keep, Close, Reset, Hold } then = Close;
};

class TestServer {
 public:
  using Handler = std::function<void(TestConn&)>;
  struct Options {
    bool ipv6 = false;
    SSL_CTX* tls = nullptr;  // taken over; with it, connections speak TLS...
    bool plainToo = false;   // ...unless the first byte is not a TLS handshake
  };

  TestServer(Handler handler, Options options) : handler_(std::move(handler)), options_(options) { Start(); }
  explicit TestServer(Handler handler) : TestServer(std::move(handler), Options{}) {}
  // Answers the n-th request with script[n]; the last step repeats.
  TestServer(std::vector<Step> script, Options options) : options_(options) {
    handler_ = [this, script = std::move(script)](TestConn& c) {
      for (;;) {
        if (c.ReadRequest().empty()) return;
        const Step& step = script[std::min(next_++, script.size() - 1)];
        c.Send(step.reply);
        switch (step.then) {
          case Step::Keep: break;
          case Step::Close: c.Close(); return;
          case Step::Reset: c.Reset(); return;
          case Step::Hold: c.Hold(); return;
        }
      }
    };
    Start();
  }
  explicit TestServer(std::vector<Step> script) : TestServer(std::move(script), Options{}) {}
  ~TestServer() {
    Stop();
    if (options_.tls) SSL_CTX_free(options_.tls);
  }

  int Port() const { return port_; }
  std::string Host() const { return options_.ipv6 ? "[::1]" : "127.0.0.1"; }
  std::string Url(const std::string& path = "/") const {
    return std::string(options_.tls && !options_.plainToo ? "https" : "http") + "://" + Host() + ":" +
           std::to_string(port_) + path;
  }

  void Stop() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
  }
  bool Stopping() const { return stopping_; }

  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // The connection number (from 1) each request arrived on.
  std::vector<int> RequestConnections() {
    std::lock_guard lock(mutex_);
    return connections_;
  }
  int Connections() const { return accepted_; }
  // The SNI name of the last TLS connection, "" when it sent none.
  std::string ServerName() {
    std::lock_guard lock(mutex_);
    return serverName_;
  }

  void Record(int connection, const std::string& request) {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    connections_.push_back(connection);
  }

 private:
  void Start() {
    int family = options_.ipv6 ? AF_INET6 : AF_INET;
    listener_ = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage address{};
    socklen_t length;
    if (options_.ipv6) {
      auto& a = reinterpret_cast<sockaddr_in6&>(address);
      a.sin6_family = AF_INET6;
      a.sin6_addr = in6addr_loopback;
      length = sizeof a;
    } else {
      auto& a = reinterpret_cast<sockaddr_in&>(address);
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof a;
    }
    if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 8) != 0)
      throw std::runtime_error("test server cannot listen");
    getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
    thread_ = std::thread([this] { Run(); });
  }

  void Run() {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      int number = ++accepted_;
      SSL* ssl = nullptr;
      if (options_.tls && !(options_.plainToo && !LooksLikeTLS(fd))) {
        ssl = SSL_new(options_.tls);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {  // the client refused us
          ERR_clear_error();
          SSL_free(ssl);
          close(fd);
          continue;
        }
        const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
        std::lock_guard lock(mutex_);
        serverName_ = name ? name : "";
      }
      TestConn conn(*this, fd, ssl, number);
      handler_(conn);
    }
  }

  bool LooksLikeTLS(int fd) {
    char first = 0;
    pollfd p{fd, POLLIN, 0};
    while (!stopping_ && poll(&p, 1, 20) == 0) {
    }
    return recv(fd, &first, 1, MSG_PEEK) == 1 && first == 0x16;
  }

  Handler handler_;
  Options options_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  size_t next_ = 0;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  std::vector<int> connections_;
  std::string serverName_;
};

inline std::string TestConn::ReadSome() {
  char buffer[16384];
  for (;;) {
    if (fd_ < 0) return {};
    if (!(ssl_ && SSL_pending(ssl_) > 0)) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) == 0) {
        if (server_.Stopping()) return {};
        continue;
      }
    }
    int n = ssl_ ? SSL_read(ssl_, buffer, sizeof buffer) : static_cast<int>(recv(fd_, buffer, sizeof buffer, 0));
    if (n <= 0) {
      ERR_clear_error();
      return {};
    }
    return std::string(buffer, static_cast<size_t>(n));
  }
}

inline std::string TestConn::ReadRequest() {
  size_t end;
  while ((end = pending_.find("\r\n\r\n")) == std::string::npos) {
    std::string more = ReadSome();
    if (more.empty()) return {};
    pending_ += more;
  }
  size_t length = 0;
  std::string head = pending_.substr(0, end);
  for (size_t at = 0; (at = head.find('\n', at)) != std::string::npos;) {
    ++at;
    if (strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0) length = std::strtoul(head.c_str() + at + 15, nullptr, 10);
  }
  size_t total = end + 4 + length;
  while (pending_.size() < total) {
    std::string more = ReadSome();
    if (more.empty()) return {};
    pending_ += more;
  }
  std::string request = pending_.substr(0, total);
  pending_.erase(0, total);
  server_.Record(number_, request);
  return request;
}

}  // namespace tsltest
