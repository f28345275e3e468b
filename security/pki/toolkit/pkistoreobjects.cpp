#include "security/pki/toolkit/pkistoreobjects.h"

#include <algorithm>

#include "platform/sysutils.h"
#include "security/pki/toolkit/pkierrors.h"

namespace {

// Walks a listing: find (or list) result, its list, an iterator; each item
// handed to take, which owns it from then on. All else is released.
template <class Take>
void ReadListing(TPKIAPI& binding, TPKIHandle search, TPKIHandle (TPKIAPI::*get)(TPKIHandle), Take take) {
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  releases->Add(search, "Search");
  const TPKIHandle list = releases->Add((binding.*get)(search), "List");
  const TPKIHandle iterator = releases->Add(binding.PsiGetIterator(list), "Iterator");
  while (binding.PsiHasNext(iterator)) {
    const TPKIHandle item = binding.PsiNext(iterator);
    try {
      take(item);
    } catch (...) {
      binding.Release(item, "PsiNext");
      throw;
    }
  }
}

template <class I>
Ref<I> ItemAt(const std::vector<Ref<I>>& items, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(items.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items[static_cast<size_t>(index)];
}

// A pass phrase lives no longer than the call that needed it.
void Wipe(std::string& secret) {
  std::fill(secret.begin(), secret.end(), '\0');
  secret.clear();
}

}  // namespace

TStringList CopyOf(const TStringList& attributes) {
  TStringList copy;
  copy.AddStrings(attributes);
  return copy;
}

TPKIHandle TPKIStore::RegisterToken(const Ref<IPKIToken>& token) {
  if (token->IsConnected()) return 0;
  std::string passPhrase;
  AskPassphraseOrAbort(token->GetLabel(), passPhrase);
  try {
    token->Login(passPhrase);
  } catch (...) {
    Wipe(passPhrase);
    throw;
  }
  Wipe(passPhrase);
  return Binding().PsiRegister(GetHandle(), token->GetHandle());
}

TPKIHandle TPKIStore::UnregisterToken(const Ref<IPKIToken>& token) {
  return Binding().PsiUnregister(GetHandle(), token->GetHandle());
}

void TPKIStore::PrepareCertificate(const std::string& text) {
  Binding().Release(Binding().PsiPrepareCertificate(further_, text), "PsiPrepareCertificate");
}

TPKIHandle TPKIToken::Login(const std::string& passPhrase) {
  return ReleaseList()->Add(Binding().PsiConnect(GetHandle(), passPhrase), "PsiConnect");
}
TPKIHandle TPKIToken::Logout() { return ReleaseList()->Add(Binding().PsiDisconnect(GetHandle()), "PsiDisconnect"); }
TPKIHandle TPKIToken::Register() {
  return ReleaseList()->Add(Binding().PsiRegister(store_, GetHandle()), "PsiRegister");
}
TPKIHandle TPKIToken::Unregister() {
  return ReleaseList()->Add(Binding().PsiUnregister(store_, GetHandle()), "PsiUnregister");
}

void TPKIToken::LoadAttributes() {
  TPKIContainedObject::LoadAttributes();
  Cache().SetValue("Connected", IsConnected() ? "True" : "False");
}

void TPKICRL::LoadAttributes() {
  TPKIContainedObject::LoadAttributes();
  names_->Parse(Cache().Values("Issuer"));
  names_->SetCommonName(Binding().ReadName(GetHandle()));
}

std::string TPKICRL::CommonName() {
  EnsureAttributes();
  return names_->CommonName();
}

TPKIModules::TPKIModules(TPKIHandle store, TPKIAPI& binding, Ref<IInterface> owner)
    : Implements(store, false, binding, std::move(owner)) {
  ReadListing(binding, binding.PsiFindModules(store, 0), &TPKIAPI::PsiGetModules,
              [&](TPKIHandle item) { items_.push_back(Ref<IPKIModule>(new TPKIModule(item, true, binding))); });
}

Ref<IPKIModule> TPKIModules::GetModule(int32_t index) { return ItemAt(items_, index); }

TPKITokens::TPKITokens(TPKIHandle store, TPKIAPI& binding, Ref<IInterface> owner)
    : Implements(store, false, binding, std::move(owner)) {
  ReadListing(binding, binding.PsiListTokens(store), &TPKIAPI::PsiGetTokens,
              [&](TPKIHandle item) { items_.push_back(Ref<IPKIToken>(new TPKIToken(item, true, binding, store))); });
}

Ref<IPKIToken> TPKITokens::GetToken(int32_t index) {
  // The list was read when it was made: a token pulled out since shows up here.
  if (index < 0 || index >= Count()) RaisePKIError(kPKITokenRemovedCode, "Token Removed!");
  return items_[static_cast<size_t>(index)];
}

TPKICRLs::TPKICRLs(TPKIHandle store, TPKIAPI& binding, Ref<IInterface> owner)
    : Implements(store, false, binding, std::move(owner)) {
  ReadListing(binding, binding.PsiFindCRLs(store, 0), &TPKIAPI::PsiGetCRLs,
              [&](TPKIHandle item) { items_.push_back(Ref<IPKICRL>(new TPKICRL(item, true, binding))); });
}

Ref<IPKICRL> TPKICRLs::GetCRL(int32_t index) { return ItemAt(items_, index); }
