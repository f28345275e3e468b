#include "ide/neterrors.h"

#include <gtest/gtest.h>
#include <netdb.h>

#include <cerrno>
#include <string>

#include "platform/sysutils.h"

namespace {

// Expected texts come from the system itself: they follow its locale.
TEST(IdeNetErrors, SocketErrorNumbersReadAsThisSystemsTexts) {
  const struct {
    std::string message, shown;
  } rows[] = {
      {"Socket error in Connect (localhost,2511): 10061",
       "Socket error in Connect (localhost,2511): " + SysErrorMessage(ECONNREFUSED)},
      {"Web Service Failure: Socket error in Connect (h,80): 10060",
       "Web Service Failure: Socket error in Connect (h,80): " + SysErrorMessage(ETIMEDOUT)},
      // Shared numbers read as the socket's own error.
      {"Socket error in Send: 10054", "Socket error in Send: " + SysErrorMessage(ECONNRESET)},
      {"Socket error in HostNameToAddr: 11001", std::string("Socket error in HostNameToAddr: ") + gai_strerror(EAI_NONAME)},
      {"Socket error in Recv: 10054; Socket error in Close: 10038",
       "Socket error in Recv: " + SysErrorMessage(ECONNRESET) + "; Socket error in Close: " + SysErrorMessage(ENOTSOCK)},
      // Left as they are: a number the layer never reports, no number, no socket error.
      {"Socket error in Connect (h,1): 12345", "Socket error in Connect (h,1): 12345"},
      {"Socket error in Connect (h,1): refused", "Socket error in Connect (h,1): refused"},
      {"Socket error in", "Socket error in"},
      {"Error 10061 elsewhere", "Error 10061 elsewhere"},
  };
  for (const auto& row : rows) EXPECT_EQ(WithSocketErrorTexts(row.message), row.shown) << row.message;
}

}  // namespace
