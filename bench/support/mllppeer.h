#pragma once
// The MLLP peer of the benchmarks: a server thread on 127.0.0.1 answering
// every frame with one fixed reply (or the reply a function makes of the
// request), and the raw-socket client the benchmarks compare the
// connection manager with.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "transport/mllpframe.h"

namespace benchmllp {

// Answers every frame on every connection with one fixed reply frame, or
// with answer(the frame's text).
class TEchoServer {
 public:
  explicit TEchoServer(const std::string& reply) : TEchoServer(MLLPFrame(reply), {}) {}
  explicit TEchoServer(std::function<std::string(const std::string&)> answer) : TEchoServer({}, std::move(answer)) {}
  ~TEchoServer() {
    stopping_ = true;
    accepter_.join();
    for (std::thread& t : threads_) t.join();
    close(listener_);
  }
  int Port() const { return port_; }

 private:
  TEchoServer(std::string frame, std::function<std::string(const std::string&)> answer)
      : answer_(std::move(answer)), reply_(std::move(frame)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    bind(listener_, reinterpret_cast<sockaddr*>(&a), length);
    listen(listener_, 8);
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    accepter_ = std::thread([this] { Accept(); });
  }
  void Accept() {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      int fd = accept(listener_, nullptr, nullptr);
      if (fd >= 0) threads_.emplace_back([this, fd] { Serve(fd); });
    }
  }
  void Serve(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    char buffer[16384];
    std::string pending;
    while (!stopping_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find("\x1C\x0D")) != std::string::npos;) {
        const std::string answered = answer_ ? MLLPFrame(answer_(pending.substr(1, end - 1))) : std::string();
        const std::string& reply = answer_ ? answered : reply_;
        pending.erase(0, end + 2);
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
    }
    close(fd);
  }

  std::function<std::string(const std::string&)> answer_;
  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread accepter_;
  std::vector<std::thread> threads_;
};

// The same exchange by hand: one connection, the frame written, the reply
// read until its end mark.
class TRawClient {
 public:
  explicit TRawClient(int port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  ~TRawClient() { close(fd_); }
  std::string RoundTrip(const std::string& text) {
    const std::string frame = MLLPFrame(text);
    send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[16384];
    while (reply.size() < 2 || reply.compare(reply.size() - 2, 2, "\x1C\x0D") != 0) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      reply.append(buffer, static_cast<size_t>(n));
    }
    return reply.substr(1, reply.size() - 3);
  }

 private:
  int fd_ = -1;
};

}  // namespace benchmllp
