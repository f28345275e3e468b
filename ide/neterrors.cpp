#include "ide/neterrors.h"

#include <netdb.h>

#include <cctype>

#include "framework/net/tsl_winsock.h"
#include "platform/sysutils.h"

namespace {

constexpr char kSocketError[] = "Socket error in ";
// Above every errno value of this system.
constexpr int kErrnoLimit = 256;

}  // namespace

std::string SocketErrorText(int32_t code) {
  // The socket layer's own mappings read backwards. From the highest errno
  // down: where two values share a number (ECONNRESET and EPIPE, ETIMEDOUT
  // and EAGAIN) the later, specific one is the socket's.
  for (int err = kErrnoLimit - 1; err > 0; --err)
    if (wsa::FromErrno(err, true) == code && code != err) return SysErrorMessage(err);
  for (const int result : {EAI_NONAME, EAI_AGAIN, EAI_FAIL, EAI_SERVICE, EAI_MEMORY,
#ifdef EAI_NODATA
                            EAI_NODATA,
#endif
                           })
    if (wsa::FromGaiError(result, 0) == code) return gai_strerror(result);
  return "";
}

std::string WithSocketErrorTexts(const std::string& message) {
  std::string out;
  size_t from = 0;
  for (size_t at; (at = message.find(kSocketError, from)) != std::string::npos;) {
    // The operation names its peer in brackets; the number follows its ": ".
    const size_t colon = message.find(": ", at + sizeof(kSocketError) - 1);
    if (colon == std::string::npos) break;
    size_t end = colon + 2;
    while (end < message.size() && std::isdigit(static_cast<unsigned char>(message[end]))) ++end;
    int32_t code = 0;
    const std::string number = message.substr(colon + 2, end - colon - 2);
    const std::string text = TryStrToInt(number, code) ? SocketErrorText(code) : "";
    out += message.substr(from, colon + 2 - from) + (text.empty() ? number : text);
    from = end;
  }
  return out + message.substr(from);
}
