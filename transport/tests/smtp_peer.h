#pragma once
// A scripted SMTP server on 127.0.0.1 (port 0: the kernel picks one) for
// the e-mail tests. It takes one conversation at a time on a thread of its
// own and records every line the client sends. The script gives, for each
// conversation in turn (the last entry repeats), what is answered at the end
// of the message data; a silent conversation is accepted and never answered.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace smtptest {

enum class TAnswer { Accept, TryLater, Refuse, Silent };

struct TConversation {
  TAnswer Answer = TAnswer::Accept;
  std::vector<std::string> Commands;  // the lines outside the data, as sent
  std::vector<std::string> Data;      // the data lines, still dot-stuffed, without the final "."
  std::vector<std::string> Taken;     // the recipients answered 250
  bool DataEnded = false;             // the final "." arrived
  bool Closed = false;                // the conversation is over
};

class TSmtpPeer {
 public:
  explicit TSmtpPeer(std::vector<TAnswer> script = {TAnswer::Accept}) : script_(std::move(script)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      return;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TSmtpPeer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
  }
  TSmtpPeer(const TSmtpPeer&) = delete;
  TSmtpPeer& operator=(const TSmtpPeer&) = delete;

  int Port() const { return port_; }
  // RCPT TO this address is answered 550.
  void RefuseRecipient(const std::string& address) {
    std::lock_guard<std::mutex> guard(lock_);
    refusedRecipients_.push_back("RCPT TO:<" + address + ">");
  }
  // RCPT TO this address is answered 452 (a full mailbox, for now), or again
  // 250 once the deferral is lifted.
  void DeferRecipient(const std::string& address, bool deferred = true) {
    std::lock_guard<std::mutex> guard(lock_);
    const std::string command = "RCPT TO:<" + address + ">";
    deferredRecipients_.erase(std::remove(deferredRecipients_.begin(), deferredRecipients_.end(), command),
                              deferredRecipients_.end());
    if (deferred) deferredRecipients_.push_back(command);
  }
  std::string HostSetting() const { return "127.0.0.1:" + std::to_string(port_); }

  std::vector<TConversation> Conversations() {
    std::lock_guard<std::mutex> guard(lock_);
    return conversations_;
  }
  // Waits (at most 20 s, so a fault fails instead of hanging) until the
  // recorded conversations satisfy done. It is asked again at every change
  // and every 20 ms, since it may look at more than the conversations.
  bool WaitFor(const std::function<bool(const std::vector<TConversation>&)>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::unique_lock<std::mutex> guard(lock_);
    while (!done(conversations_)) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      changed_.wait_for(guard, std::chrono::milliseconds(20));
    }
    return true;
  }
  // Conversations whose data ended (the message went over the wire).
  static size_t Delivered(const std::vector<TConversation>& list) {
    size_t n = 0;
    for (const TConversation& c : list) n += c.DataEnded ? 1 : 0;
    return n;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      Converse(client);
      ::close(client);
    }
  }

  TAnswer NextAnswer() {
    std::lock_guard<std::mutex> guard(lock_);
    const size_t n = conversations_.size();
    return script_.empty() ? TAnswer::Accept : script_[std::min(n, script_.size() - 1)];
  }

  void Record(const std::function<void(TConversation&)>& change) {
    {
      std::lock_guard<std::mutex> guard(lock_);
      change(conversations_.back());
    }
    changed_.notify_all();
  }

  // One line without its CR LF; false when the client closed or we stop.
  bool ReadLine(int client, std::string& line) {
    line.clear();
    for (;;) {
      while (pending_.find('\n') == std::string::npos) {
        if (stop_) return false;
        pollfd waiting{client, POLLIN, 0};
        if (::poll(&waiting, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        pending_.append(buffer, static_cast<size_t>(n));
      }
      const size_t end = pending_.find('\n');
      line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return true;
    }
  }

  static void Say(int client, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::send(client, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  void Converse(int client) {
    pending_.clear();
    const TAnswer answer = NextAnswer();
    {
      std::lock_guard<std::mutex> guard(lock_);
      conversations_.push_back(TConversation{answer, {}, {}, {}, false, false});
    }
    if (answer != TAnswer::Silent) Say(client, "220 peer.test ESMTP\r\n");
    std::string line;
    while (ReadLine(client, line)) {
      Record([&](TConversation& c) { c.Commands.push_back(line); });
      if (answer == TAnswer::Silent) continue;
      const std::string verb = line.substr(0, 4);
      if (verb == "EHLO" || verb == "HELO") {
        Say(client, "250-peer.test greets you\r\n250 8BITMIME\r\n");
      } else if (verb == "RCPT" && Refused(line)) {
        Say(client, "550 5.1.1 no such user\r\n");
      } else if (verb == "RCPT" && Deferred(line)) {
        Say(client, "452 4.2.2 mailbox full\r\n");
      } else if (verb == "MAIL" || verb == "RCPT") {
        if (verb == "RCPT") {
          const std::string address = line.substr(line.find('<') + 1, line.rfind('>') - line.find('<') - 1);
          Record([&](TConversation& c) { c.Taken.push_back(address); });
        }
        Say(client, "250 OK\r\n");
      } else if (verb == "DATA") {
        Say(client, "354 End data with <CR><LF>.<CR><LF>\r\n");
        while (ReadLine(client, line) && line != ".") {
          Record([&](TConversation& c) { c.Data.push_back(line); });
        }
        if (line != ".") break;
        Record([](TConversation& c) { c.DataEnded = true; });
        if (answer == TAnswer::Accept) Say(client, "250 2.0.0 queued\r\n");
        else if (answer == TAnswer::TryLater) Say(client, "451 4.3.0 try again later\r\n");
        else Say(client, "550 5.7.1 refused\r\n");
      } else if (verb == "QUIT") {
        Say(client, "221 bye\r\n");
        break;
      } else {
        Say(client, "500 unknown command\r\n");
      }
    }
    Record([](TConversation& c) { c.Closed = true; });
  }

  bool Refused(const std::string& command) {
    std::lock_guard<std::mutex> guard(lock_);
    return std::find(refusedRecipients_.begin(), refusedRecipients_.end(), command) != refusedRecipients_.end();
  }

  bool Deferred(const std::string& command) {
    std::lock_guard<std::mutex> guard(lock_);
    return std::find(deferredRecipients_.begin(), deferredRecipients_.end(), command) != deferredRecipients_.end();
  }

  std::vector<TAnswer> script_;
  std::vector<std::string> refusedRecipients_;   // guarded by lock_
  std::vector<std::string> deferredRecipients_;  // guarded by lock_
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<TConversation> conversations_;
  std::string pending_;  // read but not yet taken, of the current conversation
};

}  // namespace smtptest
