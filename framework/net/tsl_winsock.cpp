/*
 * Translates POSIX and resolver error codes into WinSock numbers, and turns host names and numeric
 * IPv6 text into address bytes and back. Both name lookups share one helper that either returns a
 * non-empty list or throws with a translated code, so its callers read the first entry without
 * checking. The numeric conversions use no resolver and report a plain EtslException without a
 * code.
 */
#include "framework/net/tsl_winsock.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>

#include "framework/net/tsl_socket.h"

namespace wsa {

// An errno without a case passes through unchanged, 0 included, so a result may still be a raw
// errno. ECONNREFUSED, for example, gives 10061.
int32_t FromErrno(int err, bool nonBlocking) {
  switch (err) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAEBADF;
    case EACCES: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
#if EWOULDBLOCK != EAGAIN
    // Compiled only where the two values differ: with equal values the second label would be a
    // duplicate case and not compile.
    case EWOULDBLOCK:
#endif
    case EAGAIN: return nonBlocking ? WSAEWOULDBLOCK : WSAETIMEDOUT;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    // WinSock reports a send to a peer that has gone as a reset.
    case ECONNRESET: case EPIPE: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETOOMANYREFS: return WSAETOOMANYREFS;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ELOOP: return WSAELOOP;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return err;
  }
}

int32_t FromGaiError(int result, int err) {
  switch (result) {
    case 0: return 0;
    case EAI_NONAME: return WSAHOST_NOT_FOUND;
    case EAI_AGAIN: return WSATRY_AGAIN;
    case EAI_FAIL: return WSANO_RECOVERY;
#ifdef EAI_NODATA
    case EAI_NODATA: return WSANO_DATA;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY: return WSANO_DATA;
#endif
    case EAI_FAMILY: return WSAEAFNOSUPPORT;
    case EAI_SOCKTYPE: return WSAESOCKTNOSUPPORT;
    case EAI_SERVICE: return WSATYPE_NOT_FOUND;
    case EAI_MEMORY: return WSA_NOT_ENOUGH_MEMORY;
    // nonBlocking keeps its default here, so an EAGAIN from the resolver is reported as
    // WSAETIMEDOUT.
    case EAI_SYSTEM: return FromErrno(err);
    default: return WSANO_RECOVERY;
  }
}

}  // namespace wsa

void WinsockStartup() {
  // The flag also keeps a later call from replacing a SIGPIPE handler installed after the first
  // one.
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

namespace {

struct AddrInfoDeleter {
  void operator()(addrinfo* p) const { freeaddrinfo(p); }
};

std::unique_ptr<addrinfo, AddrInfoDeleter> Resolve(const std::string& name, int family,
                                                   const char* operation) {
  addrinfo hints{};
  hints.ai_family = family;
  // Without a socket type, getaddrinfo may list the same address once for each type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  int rc = getaddrinfo(name.c_str(), nullptr, &hints, &list);
  if (rc != 0 || list == nullptr) {
    // errno counts only for EAI_SYSTEM and is read before any other call can change it.
    int code = rc != 0 ? wsa::FromGaiError(rc, errno) : wsa::WSANO_DATA;
    if (list) freeaddrinfo(list);
    throw EtslSocketError(operation, code);
  }
  return std::unique_ptr<addrinfo, AddrInfoDeleter>(list);
}

}  // namespace

in_addr HostNameToAddr(const std::string& name) {
  auto list = Resolve(name, AF_INET, "HostNameToAddr");
  // The cast holds because the hints admit only AF_INET; the address is copied out before the list
  // is freed.
  return reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
}

TIP6Bytes HostNameToAddr6(const std::string& name) {
  auto list = Resolve(name, AF_INET6, "HostNameToAddr6");
  TIP6Bytes bytes;
  // Only the 16 address bytes are kept; a scope id in the entry is dropped.
  std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in6*>(list->ai_addr)->sin6_addr, 16);
  return bytes;
}

TIP6Bytes str_ip6(const std::string& text) {
  TIP6Bytes bytes;
  // Empty text and host names fail here too, as only numeric addresses are parsed.
  if (inet_pton(AF_INET6, text.c_str(), bytes.data()) != 1) throw EtslException("conversion error in str_ip6");
  return bytes;
}

std::string ip_str6(const TIP6Bytes& address) {
  // INET6_ADDRSTRLEN already counts the terminating zero.
  char text[INET6_ADDRSTRLEN];
  if (inet_ntop(AF_INET6, address.data(), text, sizeof text) == nullptr)
    throw EtslException("conversion error in ip_str6");
  return text;
}
