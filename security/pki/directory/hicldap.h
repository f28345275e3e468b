#pragma once
// The national health PKI directory: the certificates of a common name, the
// revocation lists of a certification authority and the person search of
// the lookup form, all under the base "c=au" over one anonymous LDAP v2
// session opened by the constructor.
//
//   THicLdap directory;                      // server from the PKI settings
//   std::vector<std::string> certificates;   // DER values
//   directory.FindCertificates("DEE FAY GUS", certificates);
//
// The server is a deployment value: section "PKI" of the settings, keys
// "LDAPSERVER", "LDAPPORT" (389) and "LDAPTIMEOUT" (seconds, 10).
#include <string>
#include <vector>

#include "security/pki/directory/ldapobjects.h"

struct THicLdapServer {
  std::string host;
  int32_t port = 389;
  int32_t timeoutSeconds = 10;
};

// The server named by the settings (the defaults without a framework).
THicLdapServer HicLdapServerFromSettings();

class THicLdap {
 public:
  // Connects at once; an unreachable server or a failed bind raises ELDAP.
  THicLdap();
  explicit THicLdap(const THicLdapServer& server);
  THicLdap(const THicLdap&) = delete;
  THicLdap& operator=(const THicLdap&) = delete;

  // Appends the certificate values of every entry whose common name starts
  // with name (escaped, so the name is only ever text).
  void FindCertificates(const std::string& name, std::vector<std::string>& values);
  // Appends the revocation-list values of every entry whose common name is name.
  void FindCRLs(const std::string& name, std::vector<std::string>& values);
  // Person search: the terms the server filters on, then the parts of each
  // entry's common name matched as case-insensitive regular expressions
  // anchored at the start (the number also at the end). An invalid
  // expression matches nothing. Matching copies go to Results; sizeLimit 0
  // asks the server for all entries.
  void Search(const std::string& surname, const std::string& firstName, const std::string& pkiNumber,
              const std::string& middleNames, int sizeLimit = 0);
  void ClearResults() { results_.Clear(); }
  ldapentryList& Results() { return results_; }
  const std::string& FilterText() const { return filterText_; }
  const std::vector<std::string>& FilterTerms() const { return filterTerms_; }
  ldapConnection& Connection() { return connection_; }

  // "FIRST MIDDLE... SURNAME : NUMBER"; raises "Invalid CN string" without
  // the colon part.
  static void ParseCN(const std::string& cn, std::string& surname, std::string& pkiNumber, std::string& middleNames,
                      std::string& firstName);
  static std::string EscapeFilterValue(const std::string& text);
  static void AddCertificateValues(const ldapEntry& entry, std::vector<std::string>& values);
  static void AddCRLValues(const ldapEntry& entry, std::vector<std::string>& values);

 private:
  ldapConnection connection_;
  std::string filterText_;
  std::vector<std::string> filterTerms_;
  ldapentryList results_;
};
