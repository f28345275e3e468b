#pragma once
// The socket layer's view of the operating system: POSIX sockets behind the
// WinSock error numbers and address helpers the layer reports and uses, so
// that callers and logs see the same codes everywhere (10061 refused, ...).
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <string>

namespace wsa {
constexpr int32_t WSAEINTR = 10004;
constexpr int32_t WSAEBADF = 10009;
constexpr int32_t WSAEACCES = 10013;
constexpr int32_t WSAEFAULT = 10014;
constexpr int32_t WSAEINVAL = 10022;
constexpr int32_t WSAEMFILE = 10024;
constexpr int32_t WSAEWOULDBLOCK = 10035;
constexpr int32_t WSAEINPROGRESS = 10036;
constexpr int32_t WSAEALREADY = 10037;
constexpr int32_t WSAENOTSOCK = 10038;
constexpr int32_t WSAEDESTADDRREQ = 10039;
constexpr int32_t WSAEMSGSIZE = 10040;
constexpr int32_t WSAEPROTOTYPE = 10041;
constexpr int32_t WSAENOPROTOOPT = 10042;
constexpr int32_t WSAEPROTONOSUPPORT = 10043;
constexpr int32_t WSAESOCKTNOSUPPORT = 10044;
constexpr int32_t WSAEOPNOTSUPP = 10045;
constexpr int32_t WSAEPFNOSUPPORT = 10046;
constexpr int32_t WSAEAFNOSUPPORT = 10047;
constexpr int32_t WSAEADDRINUSE = 10048;
constexpr int32_t WSAEADDRNOTAVAIL = 10049;
constexpr int32_t WSAENETDOWN = 10050;
constexpr int32_t WSAENETUNREACH = 10051;
constexpr int32_t WSAENETRESET = 10052;
constexpr int32_t WSAECONNABORTED = 10053;
constexpr int32_t WSAECONNRESET = 10054;
constexpr int32_t WSAENOBUFS = 10055;
constexpr int32_t WSAEISCONN = 10056;
constexpr int32_t WSAENOTCONN = 10057;
constexpr int32_t WSAESHUTDOWN = 10058;
constexpr int32_t WSAETOOMANYREFS = 10059;
constexpr int32_t WSAETIMEDOUT = 10060;
constexpr int32_t WSAECONNREFUSED = 10061;
constexpr int32_t WSAELOOP = 10062;
constexpr int32_t WSAENAMETOOLONG = 10063;
constexpr int32_t WSAEHOSTDOWN = 10064;
constexpr int32_t WSAEHOSTUNREACH = 10065;
constexpr int32_t WSATYPE_NOT_FOUND = 10109;
constexpr int32_t WSAHOST_NOT_FOUND = 11001;
constexpr int32_t WSATRY_AGAIN = 11002;
constexpr int32_t WSANO_RECOVERY = 11003;
constexpr int32_t WSANO_DATA = 11004;
constexpr int32_t WSA_NOT_ENOUGH_MEMORY = 8;

// The WinSock number for an errno value. EAGAIN/EWOULDBLOCK is ambiguous on
// POSIX: on a blocking socket it means a SO_RCVTIMEO/SO_SNDTIMEO time-out,
// which WinSock reports as WSAETIMEDOUT; pass nonBlocking accordingly.
int32_t FromErrno(int err, bool nonBlocking = false);
// The WinSock number for a getaddrinfo result (err: errno for EAI_SYSTEM).
int32_t FromGaiError(int result, int err);
}  // namespace wsa

// Process-wide set-up before the first socket: a write to a socket the peer
// has closed must give an error (EPIPE), not end the process with SIGPIPE.
// Calling it again does nothing.
void WinsockStartup();

using TIP6Bytes = std::array<uint8_t, 16>;

// IPv4 address (network order) of a host name; the first address found.
// Failure: EtslSocketError "HostNameToAddr" with the WinSock code.
in_addr HostNameToAddr(const std::string& name);
// IPv6 address of a host name; failure: EtslSocketError "HostNameToAddr6".
TIP6Bytes HostNameToAddr6(const std::string& name);
// Numeric IPv6 text to bytes and back; failures are EtslException
// "conversion error in str_ip6" / "conversion error in ip_str6".
TIP6Bytes str_ip6(const std::string& text);
std::string ip_str6(const TIP6Bytes& address);
