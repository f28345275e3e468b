// A directory reply's common name is outside input: however long, reading
// it into its parts must not bring the program down. The search reads the
// "cn" of every entry the server sends through ParseCN; the parse runs in a
// child process, where running out of stack ends only the child.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/exceptions.h"
#include "security/pki/directory/hicldap.h"

namespace {

// Runs ParseCN on cn in a child process; its exit status: 0 when it
// answered the expected surname and number, 1 when it answered others, 2
// when it raised; 128 + the signal when one ended it.
int ParseInChild(const std::string& cn, const std::string& expectedNumber) {
  const pid_t child = ::fork();
  if (child == 0) {
    try {
      std::string surname, number, middle, first;
      THicLdap::ParseCN(cn, surname, number, middle, first);
      ::_exit(number == expectedNumber && surname == "SMITH" ? 0 : 1);
    } catch (...) {
      ::_exit(2);
    }
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DirectoryLongNames, ACommonNameOfAnyLengthIsParsedWithoutCrashing) {
  struct Row {
    const char* name;
    std::string cn, number;
  };
  const std::string digits(200000, '7');
  const std::string blanks(200000, ' ');
  const std::vector<Row> rows = {
      {"a short name (control)", "JOHN SMITH : 4011", "4011"},
      {"a 200,000-digit number", "JOHN SMITH : " + digits, digits},
      {"200,000 blanks after the number", "JOHN SMITH : 42" + blanks, "42"},
      {"200,000 blanks before the colon", "JOHN SMITH" + blanks + ": 42", "42"},
      {"200,000 blanks after the colon", "JOHN SMITH :" + blanks + "42", "42"},
      {"a 100,000-letter middle name", "JOHN " + std::string(100000, 'A') + blanks.substr(0, 1) + "SMITH : 9", "9"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(ParseInChild(row.cn, row.number), 0) << row.name << " (139 is a segmentation fault: out of stack)";
}

// A long name that is no name of the directory's form is refused as the
// short ones are.
TEST(DirectoryLongNames, ALongNameWithoutItsNumberIsRefused) {
  for (const std::string& cn : {std::string(200000, '7'), "JOHN SMITH " + std::string(200000, '7'),
                                "JOHN SMITH : 42" + std::string(200000, 'x')}) {
    std::string s, n, m, f;
    EXPECT_THROW(THicLdap::ParseCN(cn, s, n, m, f), Exception) << cn.size();
  }
}

// BER of tag over content, its length in the long form past 127 bytes.
std::string Ber(unsigned char tag, const std::string& content) {
  std::string length;
  for (size_t n = content.size(); n > 0; n >>= 8) length.insert(length.begin(), static_cast<char>(n & 0xff));
  std::string out(1, static_cast<char>(tag));
  if (content.size() < 128)
    out += static_cast<char>(content.size());
  else
    out += static_cast<char>(0x80 | length.size()) + length;
  return out + content;
}

// A directory on 127.0.0.1 for one search: the bind succeeds, and the
// search answers one entry with the common name cn.
class OneEntryDirectory {
 public:
  explicit OneEntryDirectory(const std::string& cn) {
    const std::string id = Ber(0x02, "\x02");
    const std::string attribute = Ber(0x30, Ber(0x04, "cn") + Ber(0x31, Ber(0x04, cn)));
    reply_ = Ber(0x30, Ber(0x02, "\x01") + Ber(0x61, Ber(0x0a, std::string(1, '\0')) + Ber(0x04, "") + Ber(0x04, ""))) +
             Ber(0x30, id + Ber(0x64, Ber(0x04, "cn=entry,c=au") + Ber(0x30, attribute))) +
             Ber(0x30, id + Ber(0x65, Ber(0x0a, std::string(1, '\0')) + Ber(0x04, "") + Ber(0x04, "")));
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no listener");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      const int peer = ::accept(listener_, nullptr, nullptr);
      if (peer < 0) return;
      ::send(peer, reply_.data(), reply_.size(), MSG_NOSIGNAL);
      ::shutdown(peer, SHUT_WR);
      char sink[512];
      while (::recv(peer, sink, sizeof sink, 0) > 0) {
      }
      ::close(peer);
    });
  }
  ~OneEntryDirectory() {
    thread_.join();
    ::close(listener_);
  }
  THicLdapServer Server() const { return {"127.0.0.1", port_, 5}; }

 private:
  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// The search matches what was typed against each part of a server's name:
// a part longer than any person's is matched by nothing, whatever was typed.
TEST(DirectoryLongNames, ASearchOverALongNameFindsNothingAndGoesOn) {
  struct Row {
    const char* name;
    std::string cn;
    size_t found;
  };
  const std::vector<Row> rows = {
      {"an ordinary name (control)", "JOHN SMITH : 42", 1},
      {"a 200,000-letter surname", "JOHN " + std::string(200000, 'S') + " : 42", 0},
  };
  for (const Row& row : rows) {
    OneEntryDirectory server(row.cn);
    THicLdap directory(server.Server());
    directory.Search(".*", "", "", "");
    EXPECT_EQ(directory.Results().Count(), row.found) << row.name;
  }
}

}  // namespace
