#pragma once
// A slapd of the test's own: a slapd.conf and an mdb database in a temporary
// folder, the entries loaded with slapadd, the server on 127.0.0.1 at a free
// port, ready once ldapsearch finds this server's own mark (a port freed by
// one test process can be handed to another's slapd), stopped by its pid. The directory
// holds the persons, the CA and the odd common names the directory tests
// read, with certificates and a revocation list of the PKI test kit.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "framework/core/base64.h"
#include "framework/net/tests/testpki.h"
#include "framework/net/tests/tsl_test_server.h"
#include "platform/process.h"

namespace ldaptest {

// DER values the directory serves, to compare what the client reads.
struct Kit {
  std::string gusFirst, gusSecond;  // the two certificates of DEE FAY GUS
  std::string ameliaCert;           // AMELIA ROSE GUSTAVSON's
  std::string caCert, caCRL;        // the CA's certificate and revocation list
};

inline const Kit& TestKit() {
  static const Kit kit = [] {
    Kit k;
    tsltest::KeyPtr caKey = tsltest::TestKey("ec", 0, PKI_TEST_KEYS);
    tsltest::KeyPtr userKey = tsltest::TestKey("ec", 1, PKI_TEST_KEYS);
    tsltest::X509Ptr ca = tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", "Test HIC CA"}}, .ca = true},
                                                   caKey.get());
    auto user = [&](const std::string& cn, const std::string& usage) {
      return tsltest::ToDER(tsltest::MakeCertificate({.subject = {{"C", "AU"}, {"CN", cn}}, .keyUsage = usage},
                                                     userKey.get(), ca.get(), caKey.get())
                                .get());
    };
    k.gusFirst = user("DEE FAY GUS : 40112233", "digitalSignature");
    k.gusSecond = user("DEE FAY GUS : 40112233", "keyEncipherment");
    k.ameliaCert = user("AMELIA ROSE GUSTAVSON : 50998877", "digitalSignature");
    k.caCert = tsltest::ToDER(ca.get());
    k.caCRL = tsltest::ToDER(tsltest::MakeCRL(ca.get(), caKey.get(), {7, 9}).get());
    return k;
  }();
  return kit;
}

// A free TCP port on 127.0.0.1 at the time of asking, for a server to take
// (tsltest::ClosedPort is the one that stays down).
inline int FreePort() {
  const int fd = tsltest::LoopbackSocket(0);
  if (fd < 0) return 0;
  const int port = tsltest::PortOf(fd);
  ::close(fd);
  return port;
}

class Slapd {
 public:
  // extraLdif: more entries under "c=au", after the kit's.
  explicit Slapd(const std::string& extraLdif = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zudaz_slapd_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    dir_ = pattern;
    std::filesystem::create_directory(dir_ + "/db");
    WriteFile(dir_ + "/slapd.conf", Config());
    WriteFile(dir_ + "/data.ldif", Ldif(Mark()) + extraLdif);
    TChildProcess load("slapadd", {"-q", "-f", dir_ + "/slapd.conf", "-l", dir_ + "/data.ldif"});
    if (load.Wait(60000) != wrSignaled || load.ExitCode() != 0) throw std::runtime_error("slapadd failed");
    // A port taken between asking and binding: ask again.
    for (int attempt = 0; attempt < 5 && !server_; ++attempt) Start();
    if (!server_) throw std::runtime_error("slapd did not start");
  }
  ~Slapd() {
    Stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  int Port() const { return port_; }
  const std::string& Dir() const { return dir_; }
  void Stop() {
    if (!server_) return;
    if (server_->Finished()) {
      server_.reset();
      return;
    }
    ::kill(server_->Pid(), SIGTERM);
    if (server_->Wait(20000) != wrSignaled) {
      ::kill(server_->Pid(), SIGKILL);
      server_->Wait(5000);
    }
    server_.reset();
  }

 // An entry of a person with certificate values (DER), for extra entries.
  static std::string Person(const std::string& cn, const std::string& sn, const std::vector<std::string>& certs) {
    std::string text = "dn: cn=" + cn + ",c=au\nobjectClass: inetOrgPerson\ncn: " + cn + "\nsn: " + sn + "\n";
    for (const std::string& der : certs) text += "userCertificate;binary:: " + Base64Encode(der) + "\n";
    return text + "\n";
  }

 private:
  static void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) throw std::runtime_error("cannot write " + path);
  }

  std::string Config() const {
    return "include /etc/ldap/schema/core.schema\n"
           "include /etc/ldap/schema/cosine.schema\n"
           "include /etc/ldap/schema/inetorgperson.schema\n"
           "allow bind_v2\n"
           "pidfile " + dir_ + "/slapd.pid\n"
           "argsfile " + dir_ + "/slapd.args\n"
           "modulepath /usr/lib/ldap\n"
           "moduleload back_mdb\n"
           "database mdb\n"
           "maxsize 10485760\n"
           "suffix \"c=au\"\n"
           "directory " + dir_ + "/db\n"
           "access to * by * read\n";
  }

  // The folder's unique name, on the root entry, tells this server from another.
  std::string Mark() const { return std::filesystem::path(dir_).filename().string(); }

  static std::string Ldif(const std::string& mark) {
    const Kit& kit = TestKit();
    std::string text = "dn: c=au\nobjectClass: country\nc: au\ndescription: " + mark + "\n\n";
    text += Person("DEE FAY GUS : 40112233", "GUS", {kit.gusFirst, kit.gusSecond});
    text += Person("AMELIA ROSE GUSTAVSON : 50998877", "GUSTAVSON", {kit.ameliaCert});
    text += Person("BO LEE : 12345678", "LEE", {});
    text += Person("ANN (JO) BRACKET : 111", "BRACKET", {});
    text += "dn: cn=Test HIC CA,c=au\nobjectClass: organizationalRole\nobjectClass: certificationAuthority\n"
            "cn: Test HIC CA\ncACertificate;binary:: " + Base64Encode(kit.caCert) +
            "\nauthorityRevocationList;binary:: " + Base64Encode(kit.caCRL) +
            "\ncertificateRevocationList;binary:: " + Base64Encode(kit.caCRL) + "\n\n";
    // A common name without the colon part, under its own branch so that
    // only the searches that reach it stumble.
    text += "dn: ou=odd,c=au\nobjectClass: organizationalUnit\nou: odd\n\n";
    text += "dn: cn=NOCOLON PERSON,ou=odd,c=au\nobjectClass: inetOrgPerson\ncn: NOCOLON PERSON\nsn: PERSON\n\n";
    return text;
  }

  void Start() {
    port_ = FreePort();
    const std::string url = "ldap://127.0.0.1:" + std::to_string(port_) + "/";
    // Its output goes nowhere: a server outliving a crashed test process
    // must not hold the test runner's pipe open.
    server_ = std::make_unique<TChildProcess>(
        "slapd", std::vector<std::string>{"-h", url, "-f", dir_ + "/slapd.conf", "-d", "0"},
        TProcessOptions{.outputFd = DevNull()});
    for (int i = 0; i < 200; ++i) {
      if (server_->Wait(50) == wrSignaled) break;  // it ended: the port was taken
      if (Answers(url)) return;
    }
    Stop();
  }

  static int DevNull() {
    static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    return fd;
  }

  // Whether the server at url is this one: its root entry carries the mark.
  bool Answers(const std::string& url) const {
    const std::string out = dir_ + "/probe.out";
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot write " + out);
    TChildProcess probe("ldapsearch",
                        {"-x", "-H", url, "-b", "c=au", "-s", "base", "-LLL", "(description=" + Mark() + ")", "dn"},
                        TProcessOptions{.outputFd = fd});
    const bool ended = probe.Wait(10000) == wrSignaled;
    ::close(fd);
    if (!ended || probe.ExitCode() != 0) return false;
    std::ifstream in(out);
    std::string line;
    return std::getline(in, line) && line.rfind("dn:", 0) == 0;
  }

  std::string dir_;
  int port_ = 0;
  std::unique_ptr<TChildProcess> server_;
};

}  // namespace ldaptest
