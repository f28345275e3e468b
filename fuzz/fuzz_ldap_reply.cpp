// The LDAP client's reader of search replies: a server on 127.0.0.1 answers
// the bind, then sends the input as the search's reply and closes. What the
// client reads must keep each value's bytes and never crash; the common
// names go through the person search's parser. The first byte picks the
// scope, so base, one-level and subtree replies are all read.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

#include "fuzz/check.h"
#include "security/pki/directory/hicldap.h"
#include "security/pki/directory/ldapobjects.h"

namespace {

int gListener = -1;
int gPort = 0;

// A bind answered with success, message 1.
const unsigned char kBindReply[] = {0x30, 0x0c, 0x02, 0x01, 0x01, 0x61, 0x07, 0x0a,
                                    0x01, 0x00, 0x04, 0x00, 0x04, 0x00};

void Serve(const std::string& reply) {
  const int peer = ::accept(gListener, nullptr, nullptr);
  if (peer < 0) return;
  std::string out(reinterpret_cast<const char*>(kBindReply), sizeof kBindReply);
  out += reply;
  for (size_t sent = 0; sent < out.size();) {
    const ssize_t n = ::send(peer, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  ::shutdown(peer, SHUT_WR);
  // Read until the client goes, so that closing sends no reset over unread requests.
  char sink[512];
  while (::recv(peer, sink, sizeof sink, 0) > 0) {
  }
  ::close(peer);
}

}  // namespace

// libldap 2.5 leaks the connection's read buffer when a reply does not
// decode (a plain libldap client leaks alike); the suppression covers lber's
// allocators only, so every leak of the client's own objects still reports.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:ber_memalloc_x\nleak:ber_memcalloc_x\nleak:ber_memrealloc_x\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (gListener < 0 || ::bind(gListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(gListener, 4) != 0 || ::getsockname(gListener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    std::abort();
  gPort = ntohs(address.sin_port);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  static const char* const kScopes[] = {"base", "one", "sub"};
  const char* scope = kScopes[data[0] % 3];
  std::thread server(Serve, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  ldapentryList found;
  try {
    ldapConnection connection;
    connection.SetNetworkTimeout(2);
    connection.Connect("127.0.0.1", "", "", gPort);
    connection.Search(found, "c=au", "(cn=*)", scope);
  } catch (const Exception&) {
  }
  server.join();
  for (size_t i = 0; i < found.Count(); ++i) {
    const ldapEntry* entry = found.GetEntry(static_cast<int>(i));
    FUZZ_CHECK(entry && entry->DN() == found.GetDN(static_cast<int>(i)), "entry and DN apart");
    for (size_t a = 0; a < entry->AttributeCount(); ++a) {
      const ldapAttribute& attribute = entry->Attribute(a);
      FUZZ_CHECK(attribute.Count() > 0, "an attribute without values");
      FUZZ_CHECK(entry->FindAttribute(attribute.Name()) == &attribute, "attribute not found by its name");
    }
    std::string surname, number, middle, first;
    try {
      THicLdap::ParseCN(entry->GetValue("cn", 0), surname, number, middle, first);
    } catch (const Exception&) {
    }
  }
  return 0;
}
