// The LDAP client and the directory lookup against a slapd of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "security/pki/directory/hicldap.h"
#include "security/pki/directory/ldapapi.h"
#include "security/pki/directory/ldapobjects.h"
#include "security/pki/directory/tests/slapdfixture.h"

namespace {

using ldaptest::Slapd;
using ldaptest::TestKit;

// One slapd serves the whole suite. The tests only read from it and open their own sessions, so
// they do not depend on the order they run in.
class Directory : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = new Slapd(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  static THicLdapServer Server() { return {"127.0.0.1", server_->Port(), 10}; }
  static void Connect(ldapConnection& c, const std::string& who = "", const std::string& password = "") {
    // Set before Connect, because Open reads the time-out when it makes the session.
    c.SetNetworkTimeout(10);
    c.Connect("127.0.0.1", who, password, server_->Port());
  }
  // Turns the outcome of run into text a table row can hold: "" for no exception, the message for
  // an Exception, and "ELDAP:" before it for an ELDAP. The derived type has to be caught first, or
  // the prefix would be lost. Exceptions of other types pass through and fail the test.
  static std::string MessageOf(const std::function<void()>& run) {
    try {
      run();
    } catch (const ELDAP& e) {
      return "ELDAP:" + e.Message();
    } catch (const Exception& e) {
      return e.Message();
    }
    return "";
  }

  static Slapd* server_;
};
Slapd* Directory::server_ = nullptr;

TEST_F(Directory, ConnectsAnonymouslyWithVersionTwo) {
  struct Row {
    std::string who, password, error;
  };
  const std::vector<Row> rows = {
      {"", "", ""},                          // anonymous
      {"cn=nobody,c=au", "", ""},            // a name without password binds anonymously
      {"", "secret", ""},                    // and so does a password without name
      {"cn=nobody,c=au", "secret", "ELDAP:ErrorCode #49\rInvalid credentials"},  // a real simple bind
  };
  for (const Row& row : rows) {
    ldapConnection c;
    EXPECT_EQ(c.ProtocolVersion(), 2);
    EXPECT_EQ(MessageOf([&] { Connect(c, row.who, row.password); }), row.error) << row.who << "/" << row.password;
    // Rows that expect an error end here; the rest must have a session that works.
    if (!row.error.empty()) continue;
    int version = 0;
    // Read back from libldap's handle, not from the object's own field, to show that the option
    // reached the session.
    ASSERT_EQ(ldap_get_option(c.Handle(), LDAP_OPT_PROTOCOL_VERSION, &version), LDAP_SUCCESS);
    EXPECT_EQ(version, 2);
    // A base search returns just the entry named by the base, so one result shows that the
    // anonymous session may read.
    ldapentryList found;
    c.Search(found, "c=au", "(objectClass=*)", "base");
    EXPECT_EQ(found.Count(), 1u);
    c.Disconnect();
    EXPECT_EQ(c.Handle(), nullptr);
    c.Disconnect();  // a second time does nothing
  }
}

// "one" counts the six entries directly below c=au without c=au itself. "sub" adds the base and
// the entry under ou=odd: 1 + 6 + 1 = 8. Scope names match in any case, but "subtree" and the
// empty text are refused with a plain Exception, not an ELDAP.
TEST_F(Directory, ScopesAndSearchErrors) {
  ldapConnection c;
  Connect(c);
  struct Row {
    std::string scope;
    size_t count;
    std::string error;
  };
  // c=au; three persons, BRACKET, the CA, ou=odd below it; NOCOLON below ou=odd.
  const std::vector<Row> rows = {
      {"base", 1, ""}, {"one", 6, ""}, {"sub", 8, ""}, {"SUB", 8, ""}, {"One", 6, ""},
      {"subtree", 0, "ldapConnection.Search: iAScope is not defined"},
      {"", 0, "ldapConnection.Search: iAScope is not defined"},
  };
  for (const Row& row : rows) {
    // A fresh list for each row, since Search appends to the list it is given.
    ldapentryList found;
    EXPECT_EQ(MessageOf([&] { c.Search(found, "c=au", "(objectClass=*)", row.scope); }), row.error) << row.scope;
    EXPECT_EQ(found.Count(), row.count) << row.scope;
  }
  // Both failing searches share this list, and the count at the end shows that neither added to
  // it. Code 32 is the server's answer to an unknown base; the negative code comes from libldap
  // itself, which rejects the unfinished filter before sending it.
  ldapentryList found;
  EXPECT_EQ(MessageOf([&] { c.Search(found, "c=nz", "(objectClass=*)", "sub"); }),
            "ELDAP:ErrorCode #32\rNo such object");
  EXPECT_EQ(MessageOf([&] { c.Search(found, "c=au", "(cn=", "sub"); }), "ELDAP:ErrorCode #-7\rBad search filter");
  EXPECT_EQ(found.Count(), 0u);
}

TEST_F(Directory, UnreachableServerFailsToOpen) {
  // Nothing listens on this port, so the plain address fails in the connect. The empty host and
  // the ones holding "/" or "@" are turned away by ldap_open before a handle exists, with the same
  // message for the caller.
  const int closedPort = tsltest::ClosedPort();
  for (const std::string& host : {std::string("127.0.0.1"), std::string(""), std::string("127.0.0.1/x"),
                                  std::string("evil@127.0.0.1")}) {
    ldapConnection c;
    c.SetNetworkTimeout(2);
    EXPECT_EQ(MessageOf([&] { c.Connect(host, "", "", closedPort); }), "ELDAP:Error Opening Connection to Server")
        << host;
    EXPECT_EQ(c.Handle(), nullptr);
  }
  // THicLdap connects in its constructor, so making the object is what raises. An empty host gets
  // a message of its own that names the missing setting.
  EXPECT_EQ(MessageOf([&] { THicLdap directory(THicLdapServer{"127.0.0.1", closedPort, 2}); }),
            "ELDAP:Error Opening Connection to Server");
  EXPECT_EQ(MessageOf([&] { THicLdap directory(THicLdapServer{"", closedPort, 2}); }),
            "ELDAP:No directory server is set (PKI LDAPSERVER)");
  // Without a framework the server is the settings' default: none.
  const THicLdapServer fallback = HicLdapServerFromSettings();
  EXPECT_EQ(fallback.host, "");
  EXPECT_EQ(fallback.port, 389);
  EXPECT_EQ(fallback.timeoutSeconds, 10);
}

// Values are compared inside EXPECT_TRUE, so a mismatch does not print whole DER values.
TEST_F(Directory, CertificatesAndRevocationListsArriveByteExact) {
  THicLdap directory(Server());
  std::vector<std::string> values;
  directory.FindCertificates("DEE FAY GUS", values);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_TRUE(values[0] == TestKit().gusFirst);
  EXPECT_TRUE(values[1] == TestKit().gusSecond);
  // Makes sure the sample can show the fault looked for: a value copied as a C string would end at
  // the first zero byte.
  EXPECT_NE(values[0].find('\0'), std::string::npos) << "the DER holds zero bytes";

  // The vector is not cleared between the calls. The new value at index 2 shows that the earlier
  // two were kept and that a leading part of the common name is enough for certificates.
  directory.FindCertificates("AMELIA", values);  // appends
  ASSERT_EQ(values.size(), 3u);
  EXPECT_TRUE(values[2] == TestKit().ameliaCert);

  std::vector<std::string> crls;
  // For revocation lists the whole common name must match, so this shortened name finds nothing.
  directory.FindCRLs("Test HIC", crls);  // exact names only
  EXPECT_TRUE(crls.empty());
  directory.FindCRLs("Test HIC CA", crls);
  ASSERT_EQ(crls.size(), 1u);
  EXPECT_TRUE(crls[0] == TestKit().caCRL);

  // A name from a message stays a name: no filter of its own.
  for (const std::string& name : {std::string("x)(cn=*"), std::string("*"), std::string("\\2a"),
                                  std::string("DEE FAY GUS\0", 12)}) {
    // Each name would find something if it reached the filter unescaped or cut: the first would
    // add a term of its own, "*" and "\2a" would act as a wildcard or a star, and the last is "DEE
    // FAY GUS" (11 characters) plus a zero byte, which would find two certificates if the text
    // ended there.
    std::vector<std::string> none;
    directory.FindCertificates(name, none);
    EXPECT_TRUE(none.empty()) << name;
    directory.FindCRLs(name, none);
    EXPECT_TRUE(none.empty()) << name;
  }
  // The eight bytes are a, *, (, b, ), \, zero and c. Five become a backslash with two hex digits;
  // the letters stay as they are.
  EXPECT_EQ(THicLdap::EscapeFilterValue(std::string("a*(b)\\\0c", 8)), "a\\2A\\28b\\29\\5C\\00c");
}

TEST(DirectoryValues, BinaryAttributeFirstThenPlain) {
  // slapd refuses a certificate without ";binary" (RFC 4523), so the plain
  // attribute of other servers is built here.
  ldapEntry plain, both, neither;
  plain.AddValue("userCertificate", "P1");
  plain.AddValue("authorityRevocationList", "R1");
  both.AddValue("userCertificate", "P2");
  // Written in capitals to show that the lookup of the binary name ignores case. It is still a
  // separate attribute from the plain one, because the names differ by the ";binary" part.
  both.AddValue("USERCERTIFICATE;BINARY", "B2");
  both.AddValue("authorityRevocationList;binary", "RB");
  both.AddValue("authorityRevocationList", "R2");
  neither.AddValue("cn", "X");
  std::vector<std::string> certificates, crls;
  for (const ldapEntry* e : {&plain, &both, &neither}) {
    THicLdap::AddCertificateValues(*e, certificates);
    THicLdap::AddCRLValues(*e, crls);
  }
  // An entry gives its binary values or, without them, its plain ones, not both. "P2" is missing
  // although it was added before "B2", and the third entry adds nothing.
  EXPECT_EQ(certificates, (std::vector<std::string>{"P1", "B2"}));
  EXPECT_EQ(crls, (std::vector<std::string>{"R1", "RB"}));
}

TEST(DirectoryValues, EntriesAttributesAndLists) {
  ldapentryList list;
  ldapEntry* e = list.AddEntry("cn=A,c=au");
  e->AddValue("cn", "A");
  e->AddValue("mail", "x");
  e->AddValue("CN", "A");  // same attribute, duplicate kept
  e->AddValue("cn", std::string("B\0C", 3));
  // Four values but two attributes: "CN" joined "cn", which keeps its first spelling and its place
  // before "mail".
  ASSERT_EQ(e->AttributeCount(), 2u);
  EXPECT_EQ(e->Attribute(0).Name(), "cn");
  EXPECT_EQ(e->Attribute(0).Values(), (std::vector<std::string>{"A", "A", std::string("B\0C", 3)}));
  // Index 2 is the value with a zero byte inside; length 3 shows that it was not cut to "B".
  EXPECT_EQ(list.GetEntryValue(0, "Cn", 2).size(), 3u);
  // "cn" has the indexes 0 to 2, so 3 and -1 fall just outside, and "sn" does not exist. All three
  // answer empty text instead of raising.
  EXPECT_EQ(e->GetValue("cn", 3), "");
  EXPECT_EQ(e->GetValue("cn", -1), "");
  EXPECT_EQ(e->GetValue("sn", 0), "");
  for (const char* dn : {"DN", "dn", "Dn"}) {
    try {
      e->AddValue(dn, "cn=B");
      ADD_FAILURE() << dn;
    } catch (const ELDAP& error) {
      EXPECT_EQ(error.Message(), "Cannot Modify DN of Entry");
    }
  }
  EXPECT_EQ(list.GetDN(0), "cn=A,c=au");
  for (int outside : {-1, 1}) {
    EXPECT_EQ(list.GetDN(outside), "");
    EXPECT_EQ(list.GetEntry(outside), nullptr);
  }

  // Two levels of children, so that the copy below has to recurse and not just copy the first
  // level.
  ldapEntry* child = e->Children().AddEntry("cn=kid,cn=A,c=au");
  child->AddValue("cn", "kid");
  child->Children().AddEntry("cn=grandkid,cn=kid,cn=A,c=au")->AddValue("cn", "grandkid");
  std::unique_ptr<ldapEntry> copy = ldapEntry::CreateCopy(*e);
  EXPECT_EQ(copy->DN(), "cn=A,c=au");
  EXPECT_EQ(copy->GetValue("mail", 0), "x");
  ASSERT_EQ(copy->Children().Count(), 1u);
  ldapEntry* kidCopy = copy->Children().GetEntry(0);
  // The copy owns its own child objects; sharing them would have two lists delete the same entry.
  EXPECT_NE(kidCopy, child);
  EXPECT_EQ(kidCopy->Parent(), copy.get());
  EXPECT_EQ(kidCopy->GetValue("cn", 0), "kid");
  ASSERT_EQ(kidCopy->Children().Count(), 1u);
  // The parent link is checked on the second level too, where it must lead to the copied child and
  // not to the source.
  EXPECT_EQ(kidCopy->Children().GetEntry(0)->Parent(), kidCopy);

  copy->Clear();
  EXPECT_EQ(copy->DN(), "");
  EXPECT_EQ(copy->AttributeCount(), 0u);
  EXPECT_EQ(copy->Children().Count(), 1u);  // children stay
  // This destroys e and its children, so those pointers must not be used from here on. The copy
  // has its own objects and is not affected.
  list.Clear();
  EXPECT_EQ(list.Count(), 0u);
}

TEST(DirectoryNames, ParseCN) {
  struct Row {
    std::string cn, first, middle, surname, number;
  };
  // The last word before the colon is the surname, the first of several is the first name, and
  // what lies between is the middle names. One word alone is therefore a surname. Runs of spaces
  // count as one separator, and an empty number after the colon is accepted.
  const std::vector<Row> rows = {
      {"DEE FAY GUS : 40112233", "DEE", "FAY", "GUS", "40112233"},
      {"AAA CCC:42", "AAA", "", "CCC", "42"},
      {"AMELIA ROSE MAY GUSTAVSON:50998877  ", "AMELIA", "ROSE MAY", "GUSTAVSON", "50998877"},
      {"GUS : 1", "", "", "GUS", "1"},
      {"DEE GUS :", "DEE", "", "GUS", ""},
      {"  DEE   FAY  GUS  :  7  ", "DEE", "FAY", "GUS", "7"},
  };
  for (const Row& row : rows) {
    // The outputs start as "x" so that a field ParseCN leaves untouched is noticed: for "GUS : 1"
    // the first and middle names must be set to empty.
    std::string surname = "x", number = "x", middle = "x", first = "x";
    THicLdap::ParseCN(row.cn, surname, number, middle, first);
    EXPECT_EQ(first, row.first) << row.cn;
    EXPECT_EQ(middle, row.middle) << row.cn;
    EXPECT_EQ(surname, row.surname) << row.cn;
    EXPECT_EQ(number, row.number) << row.cn;
  }
  // Besides the texts without a colon, one with two colons is refused.
  for (const char* cn : {"NOCOLON PERSON", "", "GUS 40112233", "A : B : 1x"}) {
    std::string s, n, m, f;
    try {
      THicLdap::ParseCN(cn, s, n, m, f);
      ADD_FAILURE() << cn;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "Invalid CN string") << cn;
    }
  }
}

// Tests both stages of the search: the substring filter sent to the server and the narrower match
// on the parsed name. "1122" and "ustav" occur inside a common name, so the server's filter lets
// the entry through, and the anchored expression then drops it. "rose" as a first name also passes
// the filter, but that entry's first name is AMELIA.
TEST_F(Directory, PersonSearch) {
  THicLdap directory(Server());
  struct Row {
    std::string surname, first, number, middle;
    std::string filter;
    std::vector<std::string> found;  // DNs in result order
  };
  const std::string gus = "cn=DEE FAY GUS : 40112233,c=au";
  const std::string amelia = "cn=AMELIA ROSE GUSTAVSON : 50998877,c=au";
  const std::vector<Row> rows = {
      {"gu", "", "", "", "(&(cn=*gu*))", {gus, amelia}},
      {"gus", "dee", "", "", "(&(cn=*gus*)(cn=*dee*))", {gus}},
      {"GUS", "amelia", "", "", "(&(cn=*GUS*)(cn=*amelia*))", {amelia}},
      {"gus", "rose", "", "", "(&(cn=*gus*)(cn=*rose*))", {}},  // a middle name is no first name
      {"", "", "2233", "", "(&(cn=*2233*))", {gus}},        // by its end
      {"", "", "4011", "", "(&(cn=*4011*))", {gus}},        // by its start
      {"", "", "1122", "", "(&(cn=*1122*))", {}},           // neither end
      {"", "", "", "ro", "(&(cn=*ro*))", {amelia}},
      {"ustav", "", "", "", "(&(cn=*ustav*))", {}},         // anchored at the start
      {"", "", "", "(JO", "(&(cn=*\\28JO*))", {}},          // no valid expression: no match
      {"", "", "", "\\(JO", "(&(cn=*\\5C\\28JO*))", {}},
      {"x)(cn=*", "", "", "", "(&(cn=*x\\29\\28cn=\\2A*))", {}},
  };
  for (const Row& row : rows) {
    // Search appends to the results, so without this a row would also see the entries of the rows
    // before it.
    directory.ClearResults();
    directory.Search(row.surname, row.first, row.number, row.middle);
    // Empty arguments add no term, and the text is escaped in the filter even where it is also
    // used as an expression.
    EXPECT_EQ(directory.FilterText(), row.filter);
    std::vector<std::string> found;
    for (size_t i = 0; i < directory.Results().Count(); ++i) found.push_back(directory.Results().GetDN(int(i)));
    EXPECT_EQ(found, row.found) << row.filter;
  }
  // The middle name matched as an expression, as typed.
  directory.ClearResults();
  directory.Search("BRACK", "", "", "\\(JO\\)");
  EXPECT_EQ(directory.Results().Count(), 0u) << "the server saw the backslashes as text";
  directory.Search("BRACK", "ANN", "", "");
  ASSERT_EQ(directory.Results().Count(), 1u);

  // Results add up until cleared; the copies outlive the search.
  directory.Search("gus", "dee", "", "");
  // One entry is left from the BRACK search and one is new, so the person found last is at index
  // 1. Value 1 of that entry is the second certificate.
  ASSERT_EQ(directory.Results().Count(), 2u);
  EXPECT_TRUE(directory.Results().GetEntryValue(1, "userCertificate;binary", 1) == TestKit().gusSecond);

  // The size limit keeps what came.
  directory.ClearResults();
  // The server applies the limit to what its filter matches, before the names are compared here.
  // "gu" found two persons in the table above; now one comes back and no ELDAP is raised for the
  // cut answer.
  directory.Search("gu", "", "", "", 1);
  EXPECT_EQ(directory.Results().Count(), 1u);

  // Every argument empty: all entries, and the root has no common name.
  directory.ClearResults();
  // The message has no "ELDAP:" prefix: the server accepted the filter, and the exception came
  // from parsing a name. The filter text stays readable after the failure.
  EXPECT_EQ(MessageOf([&] { directory.Search("", "", "", ""); }), "Invalid CN string");
  EXPECT_EQ(directory.FilterText(), "(&)");
  EXPECT_TRUE(directory.FilterTerms().empty());
}

}  // namespace

namespace {

// A server on 127.0.0.1 that answers the bind with success and then sends
// reply as the answer to the search.
class FakeDirectory {
 public:
  // The port is left at 0, so the system picks a free one and getsockname reads it back. The
  // socket is already listening when the constructor returns, so a client can connect before the
  // thread reaches accept. The thread starts last because Serve uses the members set before it.
  explicit FakeDirectory(std::string reply) : reply_(std::move(reply)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener_, 1) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("no listener");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeDirectory() {
    // Waits for Serve, which returns only after a client has connected and closed again. A test
    // that makes this server must therefore connect to it, and its connection must end first.
    thread_.join();
    ::close(listener_);
  }
  int Port() const { return port_; }

 private:
  void Serve() {
    const int peer = ::accept(listener_, nullptr, nullptr);
    if (peer < 0) return;
    // Both answers go out at once, without reading a request; the client finds the second one
    // waiting when it searches. The explicit length 14 is needed because the bytes include zeros.
    const std::string out = std::string("\x30\x0c\x02\x01\x01\x61\x07\x0a\x01\x00\x04\x00\x04\x00", 14) + reply_;
    ::send(peer, out.data(), out.size(), MSG_NOSIGNAL);
    ::shutdown(peer, SHUT_WR);
    char sink[512];
    // Reads until the client closes. Closing with unread requests could reset the connection and
    // lose the reply before the client has read it. The sending side is already shut, so a client
    // waiting for more sees the end of the stream and not a time-out.
    while (::recv(peer, sink, sizeof sink, 0) > 0) {
    }
    ::close(peer);
  }

  std::string reply_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

TEST(DirectoryReplies, HostileRepliesFailTheSearch) {
  const std::vector<std::string> replies = {
      // A message announcing 2 GB: refused before anything is allocated for it.
      std::string("\x30\x84\x82\x02\x05\x02\x02\x01\x02\x64", 10),
      // The connection ends before the search is done.
      std::string("\x30\x0c\x02\x01\x02\x64\x07\x04\x00\x30", 10),
  };
  for (const std::string& reply : replies) {
    // Declared before the connection, so it is destroyed after it: the connection's destructor
    // closes the socket, which lets the server's thread finish and be joined.
    FakeDirectory server(reply);
    ldapConnection c;
    c.SetNetworkTimeout(5);
    // The bind must succeed here, outside the try block, so that the error caught below can only
    // come from the search.
    c.Connect("127.0.0.1", "", "", server.Port());
    ldapentryList found;
    try {
      c.Search(found, "c=au", "(cn=*)", "sub");
      ADD_FAILURE() << "no error";
    } catch (const ELDAP& e) {
      // Only the start of the message is compared, so the test does not depend on which code
      // libldap gives for each broken reply.
      EXPECT_EQ(e.Message().rfind("ErrorCode #", 0), 0u) << e.Message();
    }
    EXPECT_EQ(found.Count(), 0u);
  }
}

}  // namespace
