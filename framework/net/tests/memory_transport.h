#pragma once
// A transport without a socket: every connection made from one TReplyScript
// reads the next bytes of the script and records what the client sends.
// Receive hands out at most Piece bytes per call, so a reply can arrive in
// pieces that cut lines and counts anywhere.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "framework/net/tsl_socket.h"

namespace tsltest {

struct TReplyScript {
  std::string Reply;
  size_t Position = 0;
  int32_t Piece = TtslTextConnection::kBufferSize;
  std::string Sent;
  int32_t Connects = 0;
  std::string LastHost;
  int32_t LastPort = 0;
};

class TMemoryTransport : public TtslTransport {
 public:
  explicit TMemoryTransport(TReplyScript& script) : script_(script) {}

  bool AcceptFrom(TtslTCPListener&) override { return false; }
  std::unique_ptr<TtslTransport> AcceptNew(TtslTCPListener&) override { return nullptr; }
  void Close() override { connected_ = false; }
  void Connect(const std::string& host, int32_t port) override {
    ++script_.Connects;
    script_.LastHost = host;
    script_.LastPort = port;
    connected_ = true;
  }
  void Disconnect() override { connected_ = false; }
  void DoConnected() override {}
  std::string GetPeerAddress() override { return script_.LastHost; }
  int32_t GetPeerPort() override { return script_.LastPort; }
  std::string GetLocalAddress() override { return "127.0.0.1"; }
  int32_t GetLocalPort() override { return 0; }
  bool WaitForData(int32_t) override { return script_.Position < script_.Reply.size(); }
  int32_t Receive(void* buffer, int32_t size) override {
    size_t n = std::min({static_cast<size_t>(size), static_cast<size_t>(std::max(script_.Piece, 1)),
                         script_.Reply.size() - script_.Position});
    std::memcpy(buffer, script_.Reply.data() + script_.Position, n);
    script_.Position += n;
    return static_cast<int32_t>(n);
  }
  void Abort() override { connected_ = false; }
  int32_t Send(const void* buffer, int32_t size) override {
    script_.Sent.append(static_cast<const char*>(buffer), static_cast<size_t>(size));
    return size;
  }
  void SetOption(int, int, socklen_t, const void*) override {}

 private:
  TReplyScript& script_;
};

// A factory for TtslHTTPClient::TransportFactory over the script.
inline auto MemoryTransports(TReplyScript& script) {
  return [&script](bool) -> std::unique_ptr<TtslTransport> { return std::make_unique<TMemoryTransport>(script); };
}

}  // namespace tsltest
