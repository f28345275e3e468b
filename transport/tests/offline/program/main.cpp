// The program of the offline server's kill test, over the data directory
// of its "-target=" option (settings, log and "OUT_QUEUE/" all there):
//   queue FIRST LAST PORT  sends ORU messages K<FIRST>..K<LAST> in mode 0 to
//                          the server KILL at PORT (where nobody listens),
//                          printing "queued K<n>" once each send answered
//   relay PORT             defines KILL at PORT and lets the offline
//                          server's thread relay until no ".oru" file is
//                          left, then prints "empty"
//   rename FROM TO         with the relay stopped, gives the messages queued
//                          for FROM the name TO, then prints "renamed <n>"
// It exits 0 when done, 2 on bad arguments, 3 when the relay takes too long,
// 4 when a call raised (printing "failed: " with the exception).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "framework/app/register.h"
#include "framework/app/tests/fakes.h"
#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/registrar.h"
#include "framework/settings/inistore.h"
#include "hl7/core/register.h"
#include "hl7/processing/connection.h"
#include "hl7/processing/register.h"
#include "hl7/segments/register.h"
#include "platform/classes.h"
#include "platform/process.h"
#include "platform/register.h"
#include "transport/offlineserver.h"
#include "transport/register.h"
#include "transport/serverdefs.h"
#include "transport/tests/offline/fixture.h"


namespace {

std::string& DataDir() {
  static std::string dir;
  return dir;
}

class TProgramStore : public TebIniStore {
 public:
  TProgramStore() : TebIniStore(TIniStorePlace{{}, ExecutableFileName(), DataDir(), "RUNTIME", "tester"}) {}
};

void DefineKill(int port) {
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  const std::string section = std::string(kServerSectionPrefix) + "KILL";
  storage->WriteString(section, "HOST", "127.0.0.1");
  storage->WriteInteger(section, "PORT", port);
  storage->WriteInteger(section, "TIMEOUT", 5000);
  storage->WriteInteger(kOfflineSection, kRelayIntervalKey, 100);
  GetConnectionManager()->CloseAllConnections();
}

int Queue(int first, int last, int port) {
  DefineKill(port);
  for (int n = first; n <= last; ++n) {
    const std::string id = "K" + std::to_string(n);
    std::string reply;
    GetConnectionManager()->GetConnection("KILL")->SendMessage(offlinetest::ORU(id), 0, reply);
    std::printf("queued %s\n", id.c_str());
    std::fflush(stdout);
  }
  return 0;
}

int Rename(const std::string& from, const std::string& to) {
  GetOfflineServer().DisableThread();
  GetOfflineServer().StopThread();
  std::printf("renamed %zu\n", GetOfflineServer().RenameServers({{from, to}}));
  std::fflush(stdout);
  return 0;
}

int Relay(int port) {
  DefineKill(port);
  GetOfflineServer().StartThread();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!GetOfflineServer().Folder().Names(kOfflineExtension).empty()) {
    if (std::chrono::steady_clock::now() > until) return 3;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::printf("empty\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string target = argv[1];
  if (target.rfind("-target=", 0) != 0) return 2;
  DataDir() = ExtractFilePath(target.substr(8));
  const std::string mode = argv[2];

  RegisterPlatform();
  RegisterClass<TProgramStore>("TProgramStore");
  Registrar()->RegisterService("IebStore", "TProgramStore", Registrar()->GetMode(), kindInterfacedObject);
  fakes::RegisterFake("IebLog", "TFakeLog", "ANY");
  RegisterFrameworkLibraries();
  RegisterHL7Core();
  RegisterHL7Segments();
  RegisterHL7Processing();
  RegisterTransport();
  StartDefaultFramework();
  int result = 2;
  try {
    if (mode == "queue" && argc == 6) result = Queue(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]));
    if (mode == "relay" && argc == 4) result = Relay(std::atoi(argv[3]));
    if (mode == "rename" && argc == 5) result = Rename(argv[3], argv[4]);
  } catch (const std::exception& e) {
    // Printed for the test's failure message rather than lost in an abort.
    std::printf("failed: %s %s\n", ExceptionClassName(e).c_str(), ExceptionMessage(e).c_str());
    std::fflush(stdout);
    result = 4;
  }
  StopDefaultFramework();
  return result;
}
