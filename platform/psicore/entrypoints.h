#pragma once
// What the C entry points (storeentries.cpp, certentries.cpp,
// messageentries.cpp, mimeentries.cpp, objectentries.cpp) share: each takes
// the module lock, checks its arguments and answers an object for every
// outcome. The module lock must be held for every call here.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/psicore/objects.h"
#include "platform/psicore/psicore.h"
#include "platform/psicore/storefile.h"

namespace psicore {

using TGuard = std::lock_guard<std::mutex>;

// The object a handle names when it is of kind; else null.
TObjectPtr OfKind(PsiHandle handle, TKind kind);
// The store or certificate a handle names, or null with failure set to the answer.
std::shared_ptr<TStoreData> StoreOf(PsiHandle handle, PsiHandle& failure);
std::shared_ptr<TCertEntry> CertOf(PsiHandle handle, PsiHandle& failure);

// Runs f on the store the handle names, under the module lock; the failure
// answer when it names none.
template <class F>
PsiHandle WithStore(PsiHandle handle, F f) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  const std::shared_ptr<TStoreData> store = StoreOf(handle, failure);
  if (!store) return failure;
  return f(store);
}

// WithStore, the store first brought up to its file as it is now: another
// instance may have written it since (a revocation list, a removal), and
// what that one wrote counts in this one's answer. For every entry point
// whose answer depends on what the store holds; when the file is unchanged
// it costs a read of its last line.
template <class F>
PsiHandle WithFreshStore(PsiHandle handle, F f) {
  TGuard g(ModuleLock());
  PsiHandle failure = 0;
  const std::shared_ptr<TStoreData> store = StoreOf(handle, failure);
  if (!store) return failure;
  std::string error;
  if (!RefreshStore(*store, error)) return FailureHandle(kNoStore, error);
  return f(store);
}

// The bytes a caller handed in; none for a null pointer or a length below 1.
std::string_view Bytes(const char* data, int32_t length);
PsiHandle Answer(TObjectPtr o);
TObjectPtr CertObject(const std::shared_ptr<TStoreData>& store, const std::shared_ptr<TCertEntry>& cert);
TObjectPtr CRLObject(const std::shared_ptr<TCRLEntry>& crl);
TObjectPtr ModuleObject(const TModuleEntry& m);

// "*" any text (none included), case ignored for ASCII letters.
bool PatternMatches(std::string_view pattern, std::string_view text);
// The criteria of a list of attributes (none for handle 0); false when the list is not one.
bool ReadCriteria(PsiHandle handle, TAttributes& criteria);
bool MatchesAll(const TAttributes& criteria, const TAttributes& attributes);
PsiHandle NotAvailable(const char* name);

TKeyEntry* KeyOf(TStoreData& store, const std::string& keyId);
bool HasCert(const TStoreData& store, const std::string& der);
// The store's entry of that certificate; null when it holds none.
TCertEntry* CertEntryOf(TStoreData& store, const std::string& der);
// The store's keys with a certificate of each, for envelopes.
std::vector<std::pair<X509*, EVP_PKEY*>> StoreKeys(TStoreData& store);
// A list of a search's items; takes the module lock itself.
PsiHandle ListOfSearch(PsiHandle search);

}  // namespace psicore
