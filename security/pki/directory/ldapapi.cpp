/*
 * Passes directory calls on to libldap and adds code where the classic call and the library's own
 * differ, as in opening, simple bind, search, message release and escaping. ldap_open returns a
 * connected session or null; the caller then binds, searches and ends with ldap_unbind_s. What the
 * library allocates goes back through the matching wrapper: names and DNs to ldap_memfree, values
 * to ldap_value_free_len, results to ldap_msgfree. The wrapper object has no state of its own.
 */
#include "security/pki/directory/ldapapi.h"

#include <sys/time.h>

#include <new>

LDAP* TLdapApi::ldap_open(const std::string& host, int port, int timeoutSeconds) {
  // A host holding URL syntax would change which server (or scheme) is used.
  if (host.empty() || host.find_first_of("/:?#@[] \t\r\n%") != std::string::npos) return nullptr;
  if (port <= 0 || port > 65535) return nullptr;
  LDAP* ld = nullptr;
  const std::string url = "ldap://" + host + ":" + std::to_string(port) + "/";
  // This only parses the URL and makes the handle. Nothing goes over the network before
  // ldap_connect, so the options set below already hold for the connect itself.
  if (::ldap_initialize(&ld, url.c_str()) != LDAP_SUCCESS || !ld) return nullptr;
  if (timeoutSeconds > 0) {
    timeval wait{timeoutSeconds, 0};
    ::ldap_set_option(ld, LDAP_OPT_NETWORK_TIMEOUT, &wait);
    ::ldap_set_option(ld, LDAP_OPT_TIMEOUT, &wait);
  }
  // libldap allocates what a reply's length announces; a hostile server
  // could ask for gigabytes. Certificates and revocation lists stay far below.
  Sockbuf* socket = nullptr;
  // ber_sockbuf_ctrl reads the limit through a pointer to ber_len_t, so the constant (64 << 20 =
  // 67108864) is copied into an object of that type.
  ber_len_t limit = kMaxReplyBytes;
  // ber_sockbuf_ctrl answers 1 for success, unlike the option call. A session without the limit is
  // not handed out; the unbind also releases a handle that has not connected yet.
  if (::ldap_get_option(ld, LDAP_OPT_SOCKBUF, &socket) != LDAP_OPT_SUCCESS || !socket ||
      ::ber_sockbuf_ctrl(socket, LBER_SB_OPT_SET_MAX_INCOMING, &limit) != 1) {
    ::ldap_unbind_ext_s(ld, nullptr, nullptr);
    return nullptr;
  }
  if (::ldap_connect(ld) != LDAP_SUCCESS) {
    ::ldap_unbind_ext_s(ld, nullptr, nullptr);
    return nullptr;
  }
  return ld;
}

int TLdapApi::ldap_set_option(LDAP* ld, int option, const void* value) { return ::ldap_set_option(ld, option, value); }

int TLdapApi::ldap_simple_bind_s(LDAP* ld, const char* who, const char* password) {
  berval credentials{};
  credentials.bv_val = const_cast<char*>(password ? password : "");
  credentials.bv_len = password ? std::char_traits<char>::length(password) : 0;
  return ::ldap_sasl_bind_s(ld, who, LDAP_SASL_SIMPLE, &credentials, nullptr, nullptr, nullptr);
}

int TLdapApi::ldap_search_s(LDAP* ld, const char* base, int scope, const char* filter, char** attrs, int attrsOnly,
                            LDAPMessage** res, int sizeLimit) {
  // The null time-out leaves the wait to the session's LDAP_OPT_TIMEOUT.
  return ::ldap_search_ext_s(ld, base, scope, filter, attrs, attrsOnly, nullptr, nullptr, nullptr, sizeLimit, res);
}

int TLdapApi::ldap_unbind_s(LDAP* ld) { return ::ldap_unbind_ext_s(ld, nullptr, nullptr); }
int TLdapApi::ldap_msgfree(LDAPMessage* res) {
  // libldap answers the type of the freed message; 0 here means done.
  ::ldap_msgfree(res);
  return 0;
}
LDAPMessage* TLdapApi::ldap_first_entry(LDAP* ld, LDAPMessage* res) { return ::ldap_first_entry(ld, res); }
LDAPMessage* TLdapApi::ldap_next_entry(LDAP* ld, LDAPMessage* entry) { return ::ldap_next_entry(ld, entry); }
char* TLdapApi::ldap_get_dn(LDAP* ld, LDAPMessage* entry) { return ::ldap_get_dn(ld, entry); }
void TLdapApi::ldap_memfree(void* p) { ::ldap_memfree(p); }
char* TLdapApi::ldap_first_attribute(LDAP* ld, LDAPMessage* entry, BerElement** ber) {
  return ::ldap_first_attribute(ld, entry, ber);
}
char* TLdapApi::ldap_next_attribute(LDAP* ld, LDAPMessage* entry, BerElement* ber) {
  return ::ldap_next_attribute(ld, entry, ber);
}
berval** TLdapApi::ldap_get_values_len(LDAP* ld, LDAPMessage* entry, const char* attr) {
  return ::ldap_get_values_len(ld, entry, attr);
}
int TLdapApi::ldap_value_free_len(berval** values) {
  ::ldap_value_free_len(values);
  return 0;
}
std::string TLdapApi::ldap_err2string(int code) {
  const char* text = ::ldap_err2string(code);
  return text ? text : "";
}

std::string TLdapApi::ldap_escape_filter_element(std::string_view value) {
  // The value goes in by length, not as a C string, so a zero byte inside it is escaped instead of
  // ending the text.
  berval in{};
  in.bv_val = const_cast<char*>(value.data());
  in.bv_len = value.size();
  berval out{};
  if (::ldap_bv2escaped_filter_value(&in, &out) != 0) throw std::bad_alloc();
  std::string escaped(out.bv_val ? out.bv_val : "", out.bv_len);
  ::ber_memfree(out.bv_val);
  return escaped;
}

TLdapApi& GetLdapApi() {
  // Never destroyed: connections held by objects that outlive main still unbind through it.
  static TLdapApi* api = new TLdapApi();
  return *api;
}
