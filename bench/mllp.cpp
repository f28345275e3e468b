// MLLP round trips: 1,000 sends of an ADT message through the connection
// manager (settings, engine "None", the pool, the frame reader) against a
// raw socket writing the same frame and reading the reply to its end mark,
// to the same echoing server thread in the same run. Prints the
// manager/raw time ratio (target <= 1.5).
//   build/bench/bench_mllp
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/framework.h"
#include "framework/app/register.h"
#include "framework/settings/storeintf.h"
#include "hl7/core/register.h"
#include "hl7/processing/connection.h"
#include "platform/register.h"
#include "transport/mllpframe.h"
#include "transport/register.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRoundTrips = 1000;

const std::string kMessage =
    "MSH|^~\\&|ZUDAZ|HOME|LAB|HOSP|20260101120000||ADT^A01|MSG0001|P|2.4\r"
    "EVN|A01|20260101120000\r"
    "PID|1||12345^^^HOME^MR||Citizen^Jane^A||19700101|F|||1 Main St^^Town^^2000\r"
    "PV1|1|I|WARD^1^2|||||1234^Smith^John|||||||||||V0001\r";
const std::string kAck = "MSH|^~\\&|LAB|HOSP|ZUDAZ|HOME|20260101120001||ACK^A01|ACK0001|P|2.4\rMSA|AA|MSG0001\r";

// Answers every frame on every connection with the acknowledgement frame.
class TEchoServer {
 public:
  TEchoServer() {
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
  ~TEchoServer() {
    stopping_ = true;
    accepter_.join();
    for (std::thread& t : threads_) t.join();
    close(listener_);
  }
  int Port() const { return port_; }

 private:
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
    const std::string reply = MLLPFrame(kAck);
    char buffer[16384];
    std::string pending;
    while (!stopping_) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      pending.append(buffer, static_cast<size_t>(n));
      for (size_t end; (end = pending.find("\x1C\x0D")) != std::string::npos;) {
        pending.erase(0, end + 2);
        send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
    }
    close(fd);
  }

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

void BM_MLLPSendAgainstRawSocket(benchmark::State& state) {
  TEchoServer server;
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  storage->WriteString("HL7SERVER\\BENCH", "HOST", "127.0.0.1");
  storage->WriteInteger("HL7SERVER\\BENCH", "PORT", server.Port());
  Ref<IConnectionManager> manager = GetConnectionManager();
  manager->CloseAllConnections();
  Ref<IHL7Connect> connection = manager->GetConnection("BENCH");
  TRawClient raw(server.Port());
  std::string reply;
  connection->SendMessage(kMessage, 0, reply);  // the pooled connection is made outside the timing
  if (reply != kAck || raw.RoundTrip(kMessage) != kAck) state.SkipWithError("the echo server answered wrongly");

  Clock::duration managerTime{}, rawTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) {
      connection->SendMessage(kMessage, 0, reply);
      benchmark::DoNotOptimize(reply);
    }
    const auto t1 = Clock::now();
    for (int i = 0; i < kRoundTrips; ++i) benchmark::DoNotOptimize(raw.RoundTrip(kMessage));
    const auto t2 = Clock::now();
    managerTime += t1 - t0;
    rawTime += t2 - t1;
  }
  const double trips = static_cast<double>(kRoundTrips) * static_cast<double>(state.iterations());
  state.counters["manager_us/trip"] = std::chrono::duration<double, std::micro>(managerTime).count() / trips;
  state.counters["raw_us/trip"] = std::chrono::duration<double, std::micro>(rawTime).count() / trips;
  state.counters["ratio"] = std::chrono::duration<double>(managerTime) / std::chrono::duration<double>(rawTime);
  manager->CloseAllConnections();
}
BENCHMARK(BM_MLLPSendAgainstRawSocket)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  std::string dir = (std::filesystem::temp_directory_path() / "bench_mllp_XXXXXX").string();
  if (!::mkdtemp(dir.data())) return 1;
  dir += "/";
  RegisterPlatform();
  RegisterFrameworkLibraries();
  SetDefaultFrameworkFactory([dir] {
    return Ref<IFramework>(
        new TClientFramework(&GetFrameworkReg(), std::vector<std::string>{"target=" + dir + "zudaz.ini"}, dir + "bench"));
  });
  RegisterHL7Core();
  RegisterTransport();
  StartDefaultFramework();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ReleaseConnectionManager();
  StopDefaultFramework();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
