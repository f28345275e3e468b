#pragma once
// An LDAP session and the search results it fills: ldapConnection opens,
// binds and searches; ldapentryList holds the entries in arrival order, each
// ldapEntry its attributes, each ldapAttribute its values byte for byte
// (DER certificates with their zero bytes).
//
//   ldapConnection c;
//   c.Connect("127.0.0.1", "", "", 389);         // LDAP v2, anonymous
//   ldapentryList found;
//   c.Search(found, "c=au", "(cn=GUS*)", "sub");
//   std::string der = found.GetEntryValue(0, "userCertificate;binary", 0);
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/sysutils.h"

typedef struct ldap LDAP;

// Every LDAP failure of the client.
class ELDAP : public Exception {
 public:
  explicit ELDAP(std::string message) : Exception(std::move(message)) {}
};

class ldapAttribute {
 public:
  explicit ldapAttribute(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  const std::vector<std::string>& Values() const { return values_; }
  size_t Count() const { return values_.size(); }
  void AddValue(std::string value) { values_.push_back(std::move(value)); }
  // Empty outside 0..Count()-1.
  std::string GetValue(int index) const;

 private:
  std::string name_;
  std::vector<std::string> values_;
};

class ldapEntry;

// Entries by DN, in the order added; the list owns them.
class ldapentryList {
 public:
  ldapentryList();
  ~ldapentryList();
  ldapentryList(const ldapentryList&) = delete;
  ldapentryList& operator=(const ldapentryList&) = delete;

  size_t Count() const { return entries_.size(); }
  // Empty text and null outside the list.
  std::string GetDN(int index) const;
  ldapEntry* GetEntry(int index) const;
  // The entry at index (which must be in the list): its attribute's value.
  std::string GetEntryValue(int index, const std::string& attribute, int valueIndex) const;
  ldapEntry* AddEntry(const std::string& dn);
  // Takes an entry made elsewhere (a copy) under its DN.
  ldapEntry* Add(std::unique_ptr<ldapEntry> entry);
  void Clear();

 private:
  std::vector<std::pair<std::string, std::unique_ptr<ldapEntry>>> entries_;
};

// A pending change of an entry; this program makes none.
struct LDAPModRecord {
  uint32_t operation = 0;
  std::string type;
  std::vector<std::string> values;
};

class ldapEntry {
 public:
  ldapEntry() = default;
  static std::unique_ptr<ldapEntry> CreateCopy(const ldapEntry& source);
  ldapEntry(const ldapEntry&) = delete;
  ldapEntry& operator=(const ldapEntry&) = delete;

  const std::string& DN() const { return dn_; }
  void SetDN(std::string dn) { dn_ = std::move(dn); }
  ldapEntry* Parent() const { return parent_; }
  ldapentryList& Children() { return children_; }
  const ldapentryList& Children() const { return children_; }
  std::vector<LDAPModRecord>& Modifications() { return modifications_; }
  size_t AttributeCount() const { return attributes_.size(); }
  // In the order first seen.
  const ldapAttribute& Attribute(size_t index) const { return *attributes_[index]; }

  // DN, attributes and children copied; each child copy's parent is this entry.
  void Assign(const ldapEntry& source);
  // DN, modifications and attributes go; children stay.
  void Clear();
  // Raises ELDAP "Cannot Modify DN of Entry" for the name DN (any case).
  void AddValue(const std::string& attribute, std::string value);
  // Names compared without case; null when missing.
  ldapAttribute* FindAttribute(const std::string& name) const;
  std::string GetValue(const std::string& attribute, int index) const;

 private:
  std::string dn_;
  std::vector<LDAPModRecord> modifications_;
  ldapEntry* parent_ = nullptr;
  std::vector<std::unique_ptr<ldapAttribute>> attributes_;
  ldapentryList children_;
};

class ldapConnection {
 public:
  ldapConnection() = default;
  // Unbinds a session still open.
  ~ldapConnection();
  ldapConnection(const ldapConnection&) = delete;
  ldapConnection& operator=(const ldapConnection&) = delete;

  LDAP* Handle() const { return handle_; }
  const std::string& Host() const { return host_; }
  const std::string& Who() const { return who_; }
  int32_t Port() const { return port_; }
  int32_t ProtocolVersion() const { return protocolVersion_; }
  void SetProtocolVersion(int32_t version) { protocolVersion_ = version; }
  // Seconds allowed for reaching the server and for each call; 0: the library's.
  int32_t NetworkTimeout() const { return networkTimeout_; }
  void SetNetworkTimeout(int32_t seconds) { networkTimeout_ = seconds; }

  void Connect(const std::string& host, const std::string& who, const std::string& password, int32_t port);
  // Opens the session, sets the protocol version and binds: with Who and
  // Password when both are given, else anonymously.
  void Open();
  // Scope "base", "one" or "sub" (any case). Entries read before a failure
  // stay in result. sizeLimit 0 asks for all; a positive limit keeps the
  // entries that came when the server stops at it.
  void Search(ldapentryList& result, const std::string& base, const std::string& filter, const std::string& scope,
              int sizeLimit = 0);
  void Disconnect();
  // Nothing for 0, else ELDAP "ErrorCode #<code>\r<library text>".
  static void CheckResult(int code);

 private:
  LDAP* handle_ = nullptr;
  std::string host_;
  std::string who_;
  std::string password_;
  int32_t port_ = 0;
  int32_t protocolVersion_ = 2;
  int32_t networkTimeout_ = 0;
};
