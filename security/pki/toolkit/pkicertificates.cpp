/*
 * Builds the sorted certificate list of a store and the lists certificates are handed out from.
 * The TPKICertificates constructor turns a kind into search criteria, runs the toolkit search,
 * wraps each item found as a TPKICertificate and sorts the result through TKeySortAdapter, which
 * works directly on the list's own vector. Comparing reads CommonName, which loads a certificate's
 * attributes, so sorting two or more items already calls the toolkit.
 */
#include "security/pki/toolkit/pkicertificates.h"

#include <utility>

#include "platform/sysutils.h"
#include "security/pki/toolkit/pkierrors.h"

namespace {

Ref<IPKICertificate> ItemAt(const std::vector<Ref<IPKICertificate>>& items, int32_t index) {
  // The sign is tested before the cast to size_t, where -1 would become a huge index. With three
  // items, 3 is refused as well.
  if (index < 0 || index >= static_cast<int32_t>(items.size()))
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  return items[static_cast<size_t>(index)];
}

// ASCII letters only: "alice" before "Bob".
int32_t CompareAscii(const std::string& a, const std::string& b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes are compared unsigned, so those above 127 sort after ASCII. "alice" against "Bob"
    // gives 97 - 98 = -1.
    const int d = lower(static_cast<unsigned char>(a[i])) - lower(static_cast<unsigned char>(b[i]));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

void SelectionSortAdapter(IKeySortAdapter& adapter, int32_t context) {
  const int32_t n = adapter.Count();
  for (int32_t i = 0; i + 1 < n; ++i) {
    int32_t m = i;
    // The strict test keeps the first of equal keys as the minimum, yet an exchange can still
    // reorder equals: b1, b2, a becomes a, b2, b1.
    for (int32_t j = i + 1; j < n; ++j)
      if (adapter.Compare(j, m, context) < 0) m = j;
    if (m != i) adapter.Exchange(m, i);
  }
}

std::vector<std::pair<std::string, std::string>> CertificateKindCriteria(int kind) {
  switch (kind) {
    case 0: return {};
    case 1: return {{"Key Usage", "*Digital Signature*"}, {"Is CA Cert", "No"}};
    case 2: return {{"Key Usage", "*Key Encipherment*"}, {"Is CA Cert", "No"}};
    case 3: return {{"Is CA Cert", "Yes"}};
    // Thrown directly, since RaisePKIError would turn code 0 into EPKIFunctionNotAvailable.
    default: throw EPKIException::CreateWithCode(0, "Unknown Certificate type");
  }
}

TPKICertificate::TPKICertificate(TPKIHandle handle, bool owned, TPKIAPI& binding, TPKIHandle store)
    : TPKICertificateBase(handle, owned, binding) {
  SetStoreHandle(store);
}

void TPKICertificate::LoadAttributes() {
  TPKICertificateBase::LoadAttributes();
  // A snapshot taken at loading; IsPrivateKeyAvailable asks the toolkit again on every call.
  Cache().SetValue("Is Private Key Available",
                   Binding().PsiIsPrivateKeyAvailable(StoreHandle(), GetHandle()) ? "True" : "False");
}

TPKIFreeCertificate::TPKIFreeCertificate(TPKIHandle handle, bool owned, TPKIAPI& binding, Ref<IInterface> owner,
                                         TPKIHandle store)
    : TPKICertificateBase(handle, owned, binding, std::move(owner)) {
  SetStoreHandle(store);
}

TPKICertificates::TPKICertificates(TPKIHandle store, int kind, TPKIAPI& binding, Ref<IInterface> owner)
    : Implements(store, false, binding, std::move(owner)) {
  const auto criteria = CertificateKindCriteria(kind);
  Ref<IPKIReleaseList> releases(new TPKIReleaseList(binding));
  // Stays 0 for kind 0, which has no criteria to pass to the search.
  TPKIHandle list = 0;
  if (!criteria.empty()) {
    list = releases->Add(binding.PsiNewList(), "List");
    for (const auto& [name, value] : criteria) binding.PsiAdd(list, releases->Add(binding.PsiNewAttribute(name, value), "Attribute"));
  }
  const TPKIHandle search = releases->Add(binding.PsiFindCertificates(store, list), "PsiFindCertificates");
  const TPKIHandle found = releases->Add(binding.PsiGetCertificates(search), "PsiGetCertificates");
  const TPKIHandle iterator = releases->Add(binding.PsiGetIterator(found), "Iterator");
  while (binding.PsiHasNext(iterator)) {
    const TPKIHandle item = binding.PsiNext(iterator);
    Ref<IPKICertificate> certificate;
    try {
      certificate = new TPKICertificate(item, true, binding, store);
    } catch (...) {
      // The constructor failed, so no object has taken over the item's handle and it must be
      // released here.
      binding.Release(item, "PsiNext");
      throw;
    }
    items_.push_back(std::move(certificate));
  }
  Ref<IKeySortAdapter> sorter(new TKeySortAdapter(items_));
  SelectionSortAdapter(*sorter, 0);
}

Ref<IPKICertificate> TPKICertificates::GetCertificate(int32_t index) { return ItemAt(items_, index); }

Ref<IPKICertificate> TPKIFreeCertificates::GetCertificate(int32_t index) { return ItemAt(items_, index); }

int32_t TPKIFreeCertificates::Add(const Ref<IPKICertificate>& certificate) {
  items_.push_back(certificate);
  return static_cast<int32_t>(items_.size()) - 1;
}

void TKeySortAdapter::Exchange(int32_t i, int32_t j) {
  std::swap(items_[static_cast<size_t>(i)], items_[static_cast<size_t>(j)]);
}

int32_t TKeySortAdapter::Compare(int32_t i, int32_t j, int32_t) {
  return CompareAscii(items_[static_cast<size_t>(i)]->CommonName(), items_[static_cast<size_t>(j)]->CommonName());
}
