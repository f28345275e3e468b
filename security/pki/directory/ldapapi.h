#pragma once
// The process's LDAP client library (OpenLDAP's libldap), one thin wrapper
// per call the directory client makes. The library is linked, so every entry
// point is there; the sixteen calls keep their classic names and take
// libldap's types:
//
//   TLdapApi& api = GetLdapApi();
//   LDAP* ld = api.ldap_open("127.0.0.1", 389, 10);
//   api.ldap_set_option(ld, LDAP_OPT_PROTOCOL_VERSION, &version);
#include <ldap.h>

#include <cstddef>

#include <string>
#include <string_view>

// The largest reply message a session accepts (64 MB).
constexpr size_t kMaxReplyBytes = 64u << 20;

class TLdapApi {
 public:
  TLdapApi() = default;
  TLdapApi(const TLdapApi&) = delete;
  TLdapApi& operator=(const TLdapApi&) = delete;

  // A session to host:port, connected before it returns (libldap connects
  // lazily otherwise); null when the address is bad or the server cannot be
  // reached within timeoutSeconds (0: the library's own wait). The time-out
  // also bounds every later synchronous call of the session; a reply
  // message over kMaxReplyBytes fails the call that reads it.
  LDAP* ldap_open(const std::string& host, int port, int timeoutSeconds);
  int ldap_set_option(LDAP* ld, int option, const void* value);
  // A simple bind; null who and password make it anonymous.
  int ldap_simple_bind_s(LDAP* ld, const char* who, const char* password);
  // All attributes when attrs is null; sizeLimit 0 asks for every entry.
  // res may be set also when the answer is an error: free it.
  int ldap_search_s(LDAP* ld, const char* base, int scope, const char* filter, char** attrs, int attrsOnly,
                    LDAPMessage** res, int sizeLimit = 0);
  int ldap_unbind_s(LDAP* ld);
  int ldap_msgfree(LDAPMessage* res);
  LDAPMessage* ldap_first_entry(LDAP* ld, LDAPMessage* res);
  LDAPMessage* ldap_next_entry(LDAP* ld, LDAPMessage* entry);
  char* ldap_get_dn(LDAP* ld, LDAPMessage* entry);
  void ldap_memfree(void* p);
  // The walk's state goes to *ber; free it with ber_free(*ber, 0) afterwards.
  char* ldap_first_attribute(LDAP* ld, LDAPMessage* entry, BerElement** ber);
  char* ldap_next_attribute(LDAP* ld, LDAPMessage* entry, BerElement* ber);
  struct berval** ldap_get_values_len(LDAP* ld, LDAPMessage* entry, const char* attr);
  // libldap's release cannot fail; the code is always 0.
  int ldap_value_free_len(struct berval** values);
  std::string ldap_err2string(int code);
  // RFC 4515 escaping of one filter value, zero bytes included.
  std::string ldap_escape_filter_element(std::string_view value);
};

// The one instance of the process, made on first use.
TLdapApi& GetLdapApi();
