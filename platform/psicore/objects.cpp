#include "platform/psicore/objects.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <unordered_map>

namespace psicore {

void TX509Free::operator()(X509* x) const { X509_free(x); }
void TCRLFree::operator()(X509_CRL* x) const { X509_CRL_free(x); }
void TKeyFree::operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }

TStoreData::~TStoreData() { OPENSSL_cleanse(passPhrase.data(), passPhrase.size()); }

namespace {

struct TTable {
  std::unordered_map<PsiHandle, TObjectPtr> objects;
  PsiHandle next = 1;
};

// Destroyed when the module is unloaded, freeing whatever handles remain:
// the module may be loaded and unloaded many times in one process.
TTable& Table() {
  static TTable table;
  return table;
}

}  // namespace

std::mutex& ModuleLock() {
  static std::mutex lock;
  return lock;
}

PsiHandle AddObject(TObjectPtr object) {
  TTable& t = Table();
  // Keys wrap after 2^32 - 1 handles; one still in use is passed over.
  while (t.next == 0 || t.objects.count(t.next)) ++t.next;
  const PsiHandle handle = t.next++;
  t.objects.emplace(handle, std::move(object));
  return handle;
}

TObjectPtr FindObject(PsiHandle handle) {
  TTable& t = Table();
  auto it = t.objects.find(handle);
  return it == t.objects.end() ? nullptr : it->second;
}

bool RemoveObject(PsiHandle handle) { return Table().objects.erase(handle) > 0; }

TObjectPtr Failure(int32_t code, std::string text) {
  auto o = std::make_shared<TObject>(TKind::kResult);
  o->success = false;
  o->code = code;
  o->text = std::move(text);
  return o;
}

PsiHandle FailureHandle(int32_t code, std::string text) { return AddObject(Failure(code, std::move(text))); }

TObjectPtr Success(std::string text) {
  auto o = std::make_shared<TObject>(TKind::kResult);
  o->text = std::move(text);
  return o;
}

}  // namespace psicore
