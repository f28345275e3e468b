// HTTP client throughput: 50 MB counted and chunked bodies from a local
// server thread, against raw recv() of the same reply bytes in the same run.
// Both keep the bytes in memory they reuse, so the figures compare the
// client's own work with the socket's, not the cost of fresh pages.
// Prints the client/raw time ratio of each body kind at the end.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "framework/net/tsl_http.h"

namespace {

constexpr size_t kBodySize = 50u << 20;
constexpr size_t kChunkSize = 8192;

std::string Header(const std::string& fields) { return "HTTP/1.1 200 OK\r\n" + fields + "\r\n"; }

std::string Body() {
  std::string body(kBodySize, '\0');
  for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

std::string CountedReply(const std::string& body) {
  return Header("Content-Length: " + std::to_string(body.size()) + "\r\n") + body;
}

std::string ChunkedReply(const std::string& body) {
  std::string reply = Header("Transfer-Encoding: chunked\r\n");
  char size[16];
  for (size_t at = 0; at < body.size(); at += kChunkSize) {
    size_t n = std::min(kChunkSize, body.size() - at);
    std::snprintf(size, sizeof size, "%zx\r\n", n);
    reply += size;
    reply.append(body, at, n);
    reply += "\r\n";
  }
  return reply + "0\r\n\r\n";
}

// Answers "GET /counted" and "GET /chunked" with the prepared replies.
class Server {
 public:
  Server() : counted_(CountedReply(Body())), chunked_(ChunkedReply(Body())) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_, 8);
    socklen_t length = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Run(); });
  }
  ~Server() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  int Port() const { return port_; }
  const std::string& Reply(bool chunked) const { return chunked ? chunked_ : counted_; }

 private:
  void Run() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      int fd = accept(listener_, nullptr, nullptr);
      std::string request;
      char buffer[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
      }
      const std::string& reply = Reply(request.rfind("GET /chunked", 0) == 0);
      for (size_t sent = 0; sent < reply.size();) {
        ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      while (recv(fd, buffer, sizeof buffer, 0) > 0) {
      }
      close(fd);
    }
  }

  std::string counted_, chunked_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

Server& TheServer() {
  static Server server;
  return server;
}

// fresh: a new reply stream for every request, as RequestText makes one;
// its pages are then part of the time.
void HttpClient(benchmark::State& state, bool chunked, bool fresh) {
  Server& server = TheServer();
  std::string address = "http://127.0.0.1:" + std::to_string(server.Port()) + (chunked ? "/chunked" : "/counted");
  TtslHTTPClient http;
  TMemoryStream reused;
  reused.SetSize(kBodySize);  // the capacity stays when the size goes back to 0
  for (auto _ : state) {
    TMemoryStream own;
    TMemoryStream& reply = fresh ? own : reused;
    reply.SetSize(0);
    http.Get(address, reply);
    if (reply.Size() != static_cast<int64_t>(kBodySize)) state.SkipWithError("short body");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

// The same reply bytes with nothing but recv() into one block (fresh: a
// new block for every request).
void RawRecv(benchmark::State& state, bool chunked, bool fresh) {
  Server& server = TheServer();
  const size_t total = server.Reply(chunked).size();
  const std::string request = std::string("GET ") + (chunked ? "/chunked" : "/counted") + " HTTP/1.1\r\n\r\n";
  std::unique_ptr<char[]> reused(new char[total]);
  for (auto _ : state) {
    std::unique_ptr<char[]> own(fresh ? new char[total] : nullptr);
    char* block = fresh ? own.get() : reused.get();
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(server.Port()));
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    size_t got = 0;
    while (got < total) {
      ssize_t n = recv(fd, block + got, std::min<size_t>(total - got, 65536), 0);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    close(fd);
    if (got != total) state.SkipWithError("short reply");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBodySize));
}

BENCHMARK_CAPTURE(HttpClient, counted, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RawRecv, counted, false, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(HttpClient, chunked, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RawRecv, chunked, true, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(HttpClient, counted_fresh, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RawRecv, counted_fresh, false, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(HttpClient, chunked_fresh, true, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RawRecv, chunked_fresh, true, true)->Unit(benchmark::kMillisecond)->UseRealTime();

// Console output plus the time of each run, for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void PrintRatios() const {
    for (std::string kind : {"counted", "chunked", "counted_fresh", "chunked_fresh"}) {
      auto client = times_.find("HttpClient/" + kind + "/real_time");
      auto raw = times_.find("RawRecv/" + kind + "/real_time");
      if (client != times_.end() && raw != times_.end())
        std::printf("%s: client/raw = %.2f (target <= 2)\n", kind.c_str(), client->second / raw->second);
    }
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
