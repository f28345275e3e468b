/*
 * Looks up certificates, revocation lists and people in an LDAP directory over one connection,
 * opened by the constructor. FindCertificates and FindCRLs append the raw attribute values of the
 * entries found to the caller's vector. Search works in two passes: the server narrows by a loose
 * filter on cn, then each hit's cn is split by ParseCN and its parts are compared with the
 * arguments. Entries that pass are copied into results_.
 */
#include "security/pki/directory/hicldap.h"

#include <regex>

#include "framework/settings/globalread.h"
#include "security/pki/directory/ldapapi.h"

namespace {

// Each search starts at this entry and, with the scope below, covers the whole subtree.
const char kBase[] = "c=au";
const char kScope[] = "sub";

void AddValuesOf(const ldapEntry& entry, const char* preferred, const char* fallback,
                 std::vector<std::string>& values) {
  // The fallback name is tried only when the preferred one is absent, so values held under both
  // are not added twice. An entry with neither adds nothing.
  const ldapAttribute* attribute = entry.FindAttribute(preferred);
  if (!attribute) attribute = entry.FindAttribute(fallback);
  if (!attribute) return;
  for (const std::string& value : attribute->Values()) values.push_back(value);
}

// Longer than any person's name: a part of a server's name past this is
// matched by nothing, since the expression's matcher recurses once per
// character a match takes.
constexpr size_t kMaxMatchedPart = 1024;

// True when pattern, case-insensitive, finds a match in text. A pattern that
// is no valid expression finds nothing.
bool Finds(const std::string& pattern, const std::string& text) {
  if (text.size() > kMaxMatchedPart) return false;
  try {
    const std::regex expression(pattern, std::regex::ECMAScript | std::regex::icase);
    return std::regex_search(text, expression);
  } catch (const std::regex_error&) {
    return false;
  }
}

}  // namespace

THicLdapServer HicLdapServerFromSettings() {
  // Without a running framework the stored settings are not read and the caller gets a
  // default-constructed server.
  if (!DefaultFrameworkRunning()) return THicLdapServer{};
  return ReadGlobalStorage<THicLdapServer>(THicLdapServer{}, [](IebStorage& s) {
    THicLdapServer server;
    // A setting of blanks alone becomes empty, which the constructor refuses.
    server.host = Trim(s.ReadString("PKI", "LDAPSERVER", ""));
    server.port = s.ReadInteger("PKI", "LDAPPORT", 389);
    server.timeoutSeconds = s.ReadInteger("PKI", "LDAPTIMEOUT", 10);
    return server;
  });
}

THicLdap::THicLdap() : THicLdap(HicLdapServerFromSettings()) {}

THicLdap::THicLdap(const THicLdapServer& server) {
  // The library would take an empty host as this machine's directory.
  if (server.host.empty()) throw ELDAP("No directory server is set (PKI LDAPSERVER)");
  // Set ahead of Connect, so the timeout is already in place when the connection is opened.
  connection_.SetNetworkTimeout(server.timeoutSeconds);
  connection_.Connect(server.host, "", "", server.port);
}

void THicLdap::FindCertificates(const std::string& name, std::vector<std::string>& values) {
  ldapentryList found;
  // The closing "*" is added after escaping and so stays a wildcard: "Smith" gives "(cn=Smith*)".
  // FindCRLs leaves it out and asks for the whole name.
  connection_.Search(found, kBase, "(cn=" + EscapeFilterValue(name) + "*)", kScope);
  for (size_t i = 0; i < found.Count(); ++i) AddCertificateValues(*found.GetEntry(static_cast<int>(i)), values);
}

void THicLdap::FindCRLs(const std::string& name, std::vector<std::string>& values) {
  ldapentryList found;
  connection_.Search(found, kBase, "(cn=" + EscapeFilterValue(name) + ")", kScope);
  for (size_t i = 0; i < found.Count(); ++i) AddCRLValues(*found.GetEntry(static_cast<int>(i)), values);
}

void THicLdap::AddCertificateValues(const ldapEntry& entry, std::vector<std::string>& values) {
  AddValuesOf(entry, "userCertificate;binary", "userCertificate", values);
}

void THicLdap::AddCRLValues(const ldapEntry& entry, std::vector<std::string>& values) {
  AddValuesOf(entry, "authorityRevocationList;binary", "authorityRevocationList", values);
}

std::string THicLdap::EscapeFilterValue(const std::string& text) {
  return GetLdapApi().ldap_escape_filter_element(text);
}

void THicLdap::Search(const std::string& surname, const std::string& firstName, const std::string& pkiNumber,
                      const std::string& middleNames, int sizeLimit) {
  filterTerms_.clear();
  // Empty arguments add no term. Surname "Smith" and number "12" give "(&(cn=*Smith*)(cn=*12*))",
  // which matches the text anywhere in cn; the loop below ties each argument to its own part.
  for (const std::string* argument : {&surname, &firstName, &middleNames, &pkiNumber})
    if (!argument->empty()) filterTerms_.push_back("(cn=*" + EscapeFilterValue(*argument) + "*)");
  filterText_ = "(&";
  for (const std::string& term : filterTerms_) filterText_ += term;
  filterText_ += ")";

  ldapentryList found;
  // sizeLimit applies to this query, ahead of the checks below, so fewer entries may be kept.
  connection_.Search(found, kBase, filterText_, kScope, sizeLimit);
  for (size_t i = 0; i < found.Count(); ++i) {
    const ldapEntry& entry = *found.GetEntry(static_cast<int>(i));
    std::string partSurname, partNumber, partMiddle, partFirst;
    ParseCN(entry.GetValue("cn", 0), partSurname, partNumber, partMiddle, partFirst);
    if (!surname.empty() && !Finds("^" + surname, partSurname)) continue;
    if (!firstName.empty() && !Finds("^" + firstName, partFirst)) continue;
    if (!middleNames.empty() && !Finds("^" + middleNames, partMiddle)) continue;
    // The number may match at either end: "12" accepts "1234" and "9912" but not "9129".
    if (!pkiNumber.empty() && !Finds("^" + pkiNumber, partNumber) && !Finds(pkiNumber + "$", partNumber)) continue;
    // found ends with this call, so a copy is kept.
    results_.Add(ldapEntry::CreateCopy(entry));
  }
}

// "A B C D : 12" gives first name "A", middle names "B C", surname "D" and number "12". With two
// words the middle names stay empty, and a single word is the surname. The digits may be missing,
// but the colon may not.
void THicLdap::ParseCN(const std::string& cn, std::string& surname, std::string& pkiNumber, std::string& middleNames,
                       std::string& firstName) {
  surname.clear();
  pkiNumber.clear();
  middleNames.clear();
  firstName.clear();
  // "first middle surname : number", read back from the end by hand: the
  // name comes from the server, and a regular expression's matcher
  // recurses once per character it takes.
  auto blanksBefore = [&](size_t at) {
    while (at > 0 && cn[at - 1] == ' ') --at;
    return at;
  };
  // The positions here point just past the text they end, so the character in question is at
  // position - 1.
  const size_t numberEnd = blanksBefore(cn.size());
  size_t numberStart = numberEnd;
  while (numberStart > 0 && cn[numberStart - 1] >= '0' && cn[numberStart - 1] <= '9') --numberStart;
  pkiNumber = cn.substr(numberStart, numberEnd - numberStart);
  const size_t colon = blanksBefore(numberStart);
  // The test for 0 comes first, since cn[colon - 1] would otherwise read before the string.
  if (colon == 0 || cn[colon - 1] != ':') throw Exception("Invalid CN string");
  std::string head = Trim(cn.substr(0, blanksBefore(colon - 1)));
  if (const size_t blank = head.find(' '); blank != std::string::npos) {
    firstName = Trim(head.substr(0, blank));
    head = head.substr(blank + 1);
  }
  if (const size_t blank = head.rfind(' '); blank != std::string::npos) {
    surname = Trim(head.substr(blank + 1));
    middleNames = Trim(head.substr(0, blank));
  } else {
    surname = Trim(head);
  }
}
