/*
 * Runs an LDAP session and copies what a search returns into objects that no longer depend on the
 * library's memory. Connect stores the parameters and calls Open, which connects and binds; Search
 * then walks the entries of the reply, their attributes and values, and appends them to the
 * caller's list. Return codes pass through CheckResult, which turns a nonzero one into ELDAP.
 * Library memory is released on the error paths as well, by small holder objects or by catch
 * blocks.
 */
#include "security/pki/directory/ldapobjects.h"

#include <cassert>

#include "security/pki/directory/ldapapi.h"

std::string ldapAttribute::GetValue(int index) const {
  return index >= 0 && static_cast<size_t>(index) < values_.size() ? values_[index] : std::string();
}

// ---- ldapentryList ------------------------------------------------------

ldapentryList::ldapentryList() = default;
// Defined here because the list's class sees ldapEntry only as a forward declaration, and
// destroying the unique_ptr elements needs the complete type.
ldapentryList::~ldapentryList() = default;

std::string ldapentryList::GetDN(int index) const {
  return index >= 0 && static_cast<size_t>(index) < entries_.size() ? entries_[index].first : std::string();
}

ldapEntry* ldapentryList::GetEntry(int index) const {
  return index >= 0 && static_cast<size_t>(index) < entries_.size() ? entries_[index].second.get() : nullptr;
}

// The entry index is a precondition: the assert stops a debug build, and at() throws
// std::out_of_range otherwise. A missing attribute or value index just gives empty text.
std::string ldapentryList::GetEntryValue(int index, const std::string& attribute, int valueIndex) const {
  assert(index >= 0 && static_cast<size_t>(index) < entries_.size());
  return entries_.at(static_cast<size_t>(index)).second->GetValue(attribute, valueIndex);
}

ldapEntry* ldapentryList::AddEntry(const std::string& dn) {
  auto entry = std::make_unique<ldapEntry>();
  entry->SetDN(dn);
  return Add(std::move(entry));
}

// The entry must not be null. Its DN is copied into the list now, so a later SetDN on the entry
// does not change what GetDN answers. The returned pointer stays valid while the list grows, until
// Clear or the list's end.
ldapEntry* ldapentryList::Add(std::unique_ptr<ldapEntry> entry) {
  ldapEntry* added = entry.get();
  entries_.emplace_back(added->DN(), std::move(entry));
  return added;
}

void ldapentryList::Clear() { entries_.clear(); }

// ---- ldapEntry ----------------------------------------------------------

std::unique_ptr<ldapEntry> ldapEntry::CreateCopy(const ldapEntry& source) {
  auto copy = std::make_unique<ldapEntry>();
  copy->Assign(source);
  return copy;
}

void ldapEntry::Assign(const ldapEntry& source) {
  // Without this, Clear would wipe the source before it is copied.
  if (&source == this) return;
  Clear();
  dn_ = source.dn_;
  for (const auto& attribute : source.attributes_) {
    auto copy = std::make_unique<ldapAttribute>(attribute->Name());
    for (const std::string& value : attribute->Values()) copy->AddValue(value);
    attributes_.push_back(std::move(copy));
  }
  for (size_t i = 0; i < source.children_.Count(); ++i) {
    std::unique_ptr<ldapEntry> child = CreateCopy(*source.children_.GetEntry(static_cast<int>(i)));
    // CreateCopy has already linked the deeper levels to their own copies; only the top of the
    // copied branch still needs its parent.
    child->parent_ = this;
    children_.Add(std::move(child));
  }
}

void ldapEntry::Clear() {
  dn_.clear();
  modifications_.clear();
  attributes_.clear();
}

void ldapEntry::AddValue(const std::string& attribute, std::string value) {
  if (UpperCase(attribute) == "DN") throw ELDAP("Cannot Modify DN of Entry");
  ldapAttribute* found = FindAttribute(attribute);
  // The first spelling names the attribute: "cn" followed by "CN" gives one attribute "cn" with
  // two values.
  if (!found) {
    attributes_.push_back(std::make_unique<ldapAttribute>(attribute));
    found = attributes_.back().get();
  }
  found->AddValue(std::move(value));
}

ldapAttribute* ldapEntry::FindAttribute(const std::string& name) const {
  for (const auto& attribute : attributes_)
    if (SameText(attribute->Name(), name)) return attribute.get();
  return nullptr;
}

std::string ldapEntry::GetValue(const std::string& attribute, int index) const {
  const ldapAttribute* found = FindAttribute(attribute);
  return found ? found->GetValue(index) : std::string();
}

// ---- ldapConnection -----------------------------------------------------

ldapConnection::~ldapConnection() {
  // Disconnect is not called here because it can throw, and an exception leaving a destructor ends
  // the process.
  if (handle_) {
    // An unbind that fails while the object goes leaves nothing to report to.
    GetLdapApi().ldap_unbind_s(handle_);
    handle_ = nullptr;
  }
}

void ldapConnection::CheckResult(int code) {
  if (code == 0) return;
  throw ELDAP("ErrorCode #" + std::to_string(code) + "\r" + GetLdapApi().ldap_err2string(code));
}

void ldapConnection::Connect(const std::string& host, const std::string& who, const std::string& password,
                             int32_t port) {
  host_ = host;
  who_ = who;
  password_ = password;
  port_ = port;
  Open();
}

void ldapConnection::Open() {
  TLdapApi& api = GetLdapApi();
  if (handle_) Disconnect();
  handle_ = api.ldap_open(host_, port_, networkTimeout_);
  if (!handle_) throw ELDAP("Error Opening Connection to Server");
  // The bind request carries the version, so it is set first. If this or the bind fails, handle_
  // stays set and the destructor or the next Open unbinds it.
  CheckResult(api.ldap_set_option(handle_, LDAP_OPT_PROTOCOL_VERSION, &protocolVersion_));
  if (!who_.empty() && !password_.empty())
    CheckResult(api.ldap_simple_bind_s(handle_, who_.c_str(), password_.c_str()));
  else
    CheckResult(api.ldap_simple_bind_s(handle_, nullptr, nullptr));
}

namespace {

int ScopeCode(const std::string& scope) {
  const std::string name = LowerCase(scope);
  if (name == "base") return LDAP_SCOPE_BASE;
  if (name == "one") return LDAP_SCOPE_ONELEVEL;
  if (name == "sub") return LDAP_SCOPE_SUBTREE;
  throw Exception("ldapConnection.Search: iAScope is not defined");
}

// The result message goes on every way out.
struct MessageHolder {
  LDAPMessage* message = nullptr;
  ~MessageHolder() {
    if (message) GetLdapApi().ldap_msgfree(message);
  }
};

// The attribute walk's state and the current name.
struct AttributeWalk {
  BerElement* ber = nullptr;
  char* name = nullptr;
  // The argument is evaluated before the call, so the following name has been fetched by the time
  // the old one is freed.
  void Next(char* next) {
    if (name) GetLdapApi().ldap_memfree(name);
    name = next;
  }
  ~AttributeWalk() {
    Next(nullptr);
    // The 0 frees only the walk's state and leaves the buffer, which belongs to the message.
    if (ber) ber_free(ber, 0);
  }
};

}  // namespace

void ldapConnection::Search(ldapentryList& result, const std::string& base, const std::string& filter,
                            const std::string& scope, int sizeLimit) {
  const int scopeCode = ScopeCode(scope);
  if (!handle_) throw ELDAP("Error Opening Connection to Server");
  TLdapApi& api = GetLdapApi();
  MessageHolder answer;
  const int code = api.ldap_search_s(handle_, base.c_str(), scopeCode, filter.c_str(), nullptr, 0, &answer.message,
                                     sizeLimit > 0 ? sizeLimit : 0);
  // Reaching a limit the caller asked for is a normal end. With sizeLimit 0 the same code means
  // the server cut the answer by its own limit, and it raises.
  if (!(sizeLimit > 0 && code == LDAP_SIZELIMIT_EXCEEDED)) CheckResult(code);
  for (LDAPMessage* item = api.ldap_first_entry(handle_, answer.message); item;
       item = api.ldap_next_entry(handle_, item)) {
    char* dn = api.ldap_get_dn(handle_, item);
    if (!dn) throw ELDAP("Error Retrieving DN for entry");
    ldapEntry* entry = nullptr;
    try {
      entry = result.AddEntry(dn);
    } catch (...) {
      api.ldap_memfree(dn);
      throw ELDAP("Error Retrieving DN for entry");
    }
    api.ldap_memfree(dn);
    AttributeWalk walk;
    for (walk.Next(api.ldap_first_attribute(handle_, item, &walk.ber)); walk.name;
         walk.Next(api.ldap_next_attribute(handle_, item, walk.ber))) {
      berval** values = api.ldap_get_values_len(handle_, item, walk.name);
      if (!values) continue;
      // AddValue throws for an attribute named DN, and copying can run out of memory; the values
      // must be freed before the exception goes on.
      try {
        for (berval** v = values; *v; ++v) entry->AddValue(walk.name, (*v)->bv_len ? std::string((*v)->bv_val, (*v)->bv_len) : std::string());
      } catch (...) {
        api.ldap_value_free_len(values);
        throw;
      }
      CheckResult(api.ldap_value_free_len(values));
    }
  }
}

void ldapConnection::Disconnect() {
  if (!handle_) return;
  // The member is cleared before the unbind, so if CheckResult throws, the destructor does not
  // unbind the same handle again.
  LDAP* handle = handle_;
  handle_ = nullptr;
  CheckResult(GetLdapApi().ldap_unbind_s(handle));
}
