// What the entry points share: finding the object a handle names, the
// objects they answer with, and the matching of search criteria.
#include "platform/psicore/entrypoints.h"

#include <algorithm>

#include "platform/psicore/certinfo.h"
#include "platform/psicore/tokens.h"

namespace psicore {

TObjectPtr OfKind(PsiHandle handle, TKind kind) {
  TObjectPtr o = FindObject(handle);
  return o && o->kind == kind ? o : nullptr;
}

// The store a handle names, or null with failure set to the answer.
std::shared_ptr<TStoreData> StoreOf(PsiHandle handle, PsiHandle& failure) {
  TObjectPtr o = FindObject(handle);
  if (!o) {
    failure = FailureHandle(kNoObject, "The store handle names no object");
    return nullptr;
  }
  if (o->kind != TKind::kStore || !o->store) {
    failure = FailureHandle(kWrongObject, "The object is not a store");
    return nullptr;
  }
  return o->store;
}

std::shared_ptr<TCertEntry> CertOf(PsiHandle handle, PsiHandle& failure) {
  TObjectPtr o = FindObject(handle);
  if (!o) {
    failure = FailureHandle(kNoObject, "The certificate handle names no object");
    return nullptr;
  }
  if (o->kind != TKind::kCertificate || !o->cert) {
    failure = FailureHandle(kWrongObject, "The object is not a certificate");
    return nullptr;
  }
  return o->cert;
}

std::string_view Bytes(const char* data, int32_t length) {
  return data && length > 0 ? std::string_view(data, static_cast<size_t>(length)) : std::string_view();
}

PsiHandle Answer(TObjectPtr o) { return AddObject(std::move(o)); }

TObjectPtr CertObject(const std::shared_ptr<TStoreData>& store, const std::shared_ptr<TCertEntry>& cert) {
  auto o = std::make_shared<TObject>(TKind::kCertificate);
  o->store = store;
  o->cert = cert;
  o->name = cert->commonName;
  o->value = cert->der;
  o->attributes = cert->attributes;
  return o;
}

TObjectPtr CRLObject(const std::shared_ptr<TCRLEntry>& crl) {
  auto o = std::make_shared<TObject>(TKind::kCRL);
  o->crl = crl;
  o->name = crl->issuerCommonName;
  o->value = crl->der;
  o->attributes = crl->attributes;
  return o;
}

TObjectPtr ModuleObject(const TModuleEntry& m) {
  auto o = std::make_shared<TObject>(TKind::kModule);
  o->name = m.name;
  o->value = m.library;
  // A module is loaded by the first token listing that needs it.
  o->attributes = {{"Module Name", m.name},
                   {"Library Name", m.library},
                   {"Is Loaded", IsModuleLoaded(m.library) ? "Yes" : "No"}};
  return o;
}

// "*" any text (none included), case ignored for ASCII letters; without
// recursion, so a pattern of many stars costs time linear in each retry.
bool PatternMatches(std::string_view pattern, std::string_view text) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; };
  auto same = [&](char a, char b) { return lower(a) == lower(b); };
  size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && same(pattern[p], text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The criteria of a list of attributes; false when the list is not one.
bool ReadCriteria(PsiHandle handle, TAttributes& criteria) {
  if (handle == 0) return true;
  TObjectPtr list = OfKind(handle, TKind::kList);
  if (!list) return false;
  for (const TObjectPtr& item : list->items) {
    if (item->kind != TKind::kAttribute) return false;
    criteria.emplace_back(item->name, item->value);
  }
  return true;
}

bool MatchesAll(const TAttributes& criteria, const TAttributes& attributes) {
  return std::all_of(criteria.begin(), criteria.end(),
                     [&](const auto& c) { return PatternMatches(c.second, AttributeValue(attributes, c.first)); });
}

PsiHandle NotAvailable(const char* name) {
  return FailureHandle(kFunctionNotAvailable, std::string(name) + " is not available in this toolkit");
}

TKeyEntry* KeyOf(TStoreData& store, const std::string& keyId) {
  for (auto& [id, key] : store.keys)
    if (id == keyId) return &key;
  return nullptr;
}

bool HasCert(const TStoreData& store, const std::string& der) {
  return std::any_of(store.certs.begin(), store.certs.end(), [&](const auto& c) { return c->der == der; });
}

TCertEntry* CertEntryOf(TStoreData& store, const std::string& der) {
  for (const auto& c : store.certs)
    if (c->der == der) return c.get();
  return nullptr;
}


PsiHandle ListOfSearch(PsiHandle search) {
  TGuard g(ModuleLock());
  TObjectPtr from = OfKind(search, TKind::kSearch);
  if (!from) return FailureHandle(kWrongObject, "The object is not a search result");
  auto list = std::make_shared<TObject>(TKind::kList);
  list->items = from->items;
  return Answer(list);
}

// The store's keys with a certificate of each, for envelopes.
std::vector<std::pair<X509*, EVP_PKEY*>> StoreKeys(TStoreData& store) {
  std::vector<std::pair<X509*, EVP_PKEY*>> keys;
  for (const auto& c : store.certs)
    if (TKeyEntry* key = KeyOf(store, c->keyId); key && key->key) keys.emplace_back(c->cert.get(), key->key.get());
  return keys;
}

}  // namespace psicore
