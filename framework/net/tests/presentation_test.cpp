// Socket errors that reach the top of the main thread are shown, not reported.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "framework/net/tsl_socket.h"
#include "framework/net/tsl_tls.h"
#include "platform/crashreport.h"
#include "platform/dialogs.h"
#include "platform/tests/tempfolder.h"

namespace fs = std::filesystem;

// PresentSocketError takes whatever casts to EtslSocketError on the main thread. The TLS error
// passes that cast and is shown; the EOF error does not, so it ends in a report file.
TEST(SocketErrorPresentation, MainThreadShowsTheConnectionProblem) {
  const testing_files::TTempFolder temp("net_presentation_");
  const fs::path dir = temp.Dir();
  SetCrashReportFolder(dir.string());
  std::vector<std::string> dialogs;
  SetMessageBoxHook([&](const std::string& text, const std::string&, uint32_t) {
    dialogs.push_back(text);
    return IDOK;
  });
  struct Row {
    std::exception_ptr e;
    bool mainThread;
    bool shown;
  };
  const EtslSocketError refused("connect", 10061);
  const std::vector<Row> rows = {
      {std::make_exception_ptr(refused), true, true},
      {std::make_exception_ptr(EtslTLSError("handshake failed", 0)), true, true},
      {std::make_exception_ptr(refused), false, false},
      {std::make_exception_ptr(EtslSocketEOF("end of data")), true, false},
  };
  for (const Row& row : rows) {
    dialogs.clear();
    std::string file;
    if (row.mainThread) {
      file = HandleException(row.e);
    } else {
      // join comes before file is read, so the other thread has finished writing it.
      std::thread([&] { file = HandleException(row.e); }).join();
    }
    // HandleException names a report file only when no handler took the error, so a shown error
    // must leave the name empty.
    EXPECT_EQ(file.empty(), row.shown);
    ASSERT_EQ(dialogs.size(), row.shown ? 1u : 0u);
  }
  dialogs.clear();
  HandleException(std::make_exception_ptr(refused));
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0], "Server connection problem\r\n" + refused.Message());
  // The hook holds dialogs by reference, so it is taken out before that local goes away.
  SetMessageBoxHook({});
  SetCrashReportFolder("");
}
