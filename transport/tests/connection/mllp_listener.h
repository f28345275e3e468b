#pragma once
// An MLLP server thread of the tests' own on 127.0.0.1: one thread per
// accepted connection reads request frames and answers each as its handler
// says (a reply sent whole or in pieces, then the connection kept, closed or
// left silent). By default the reply is "<name>|" + the request.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "transport/mllpframe.h"

namespace mllptest {

struct TAnswer {
  std::string bytes;       // sent as they are (MLLPFrame for a proper reply)
  size_t piece = 0;        // 0: at once; else pieces of this many bytes, 2 ms apart
  enum Then { Keep, Close, Silent } then = Keep;
};

class TMLLPListener {
 public:
  using Handler = std::function<TAnswer(const std::string& request)>;

  // port 0: one of the system's choosing.
  explicit TMLLPListener(std::string name, Handler handler = {}, int port = 0)
      : name_(std::move(name)), handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof a;
    if (bind(listener_, reinterpret_cast<sockaddr*>(&a), length) != 0 || listen(listener_, 16) != 0)
      throw std::runtime_error("MLLP test listener cannot listen");
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    accepter_ = std::thread([this] { Accept(); });
  }
  ~TMLLPListener() {
    stopping_ = true;
    accepter_.join();
    close(listener_);
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> g(lock_);
      threads.swap(threads_);
    }
    for (std::thread& t : threads) t.join();
  }

  int Port() const { return port_; }
  const std::string& Name() const { return name_; }
  int Connections() const { return accepted_; }
  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
  }
  // Closes every connection it holds, as a server does with idle ones.
  void CloseConnections() {
    std::lock_guard<std::mutex> g(lock_);
    for (int fd : open_) shutdown(fd, SHUT_RDWR);
  }

 private:
  void Accept() {
    while (!stopping_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++accepted_;
      std::lock_guard<std::mutex> g(lock_);
      open_.push_back(fd);
      threads_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Empty when the peer closed or the listener stops.
  std::string ReadSome(int fd) {
    char buffer[16384];
    while (!stopping_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return {};
      return std::string(buffer, static_cast<size_t>(n));
    }
    return {};
  }

  bool Send(int fd, const std::string& bytes, size_t piece) {
    for (size_t at = 0; at < bytes.size();) {
      const size_t n = piece == 0 ? bytes.size() - at : std::min(piece, bytes.size() - at);
      const ssize_t sent = send(fd, bytes.data() + at, n, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      at += static_cast<size_t>(sent);
      if (piece != 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  void Serve(int fd) {
    std::string pending;
    for (bool open = true; open;) {
      TMLLPFrameReader reader(1 << 26);
      while (reader.State() != TMLLPFrameReader::frDone) {
        if (pending.empty() && !reader.Failed()) pending = ReadSome(fd);
        if (pending.empty() || reader.Failed()) {
          open = false;
          break;
        }
        pending.erase(0, reader.Feed(pending.data(), pending.size()));
      }
      if (!open) break;
      {
        std::lock_guard<std::mutex> g(lock_);
        requests_.push_back(reader.Text());
      }
      const TAnswer answer = handler_ ? handler_(reader.Text()) : TAnswer{MLLPFrame(name_ + "|" + reader.Text())};
      if (!Send(fd, answer.bytes, answer.piece)) break;
      if (answer.then == TAnswer::Close) break;
      if (answer.then == TAnswer::Silent) {
        while (!ReadSome(fd).empty()) {
        }
        break;
      }
    }
    std::lock_guard<std::mutex> g(lock_);
    std::erase(open_, fd);
    close(fd);
  }

  std::string name_;
  Handler handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::thread accepter_;
  std::mutex lock_;  // guards what follows
  std::vector<std::thread> threads_;
  std::vector<int> open_;
  std::vector<std::string> requests_;
};

}  // namespace mllptest
