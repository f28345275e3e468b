/*
 * Keeps one process-wide HL7 registrar, created on first request through the service registrar and
 * held by a counted raw pointer until it is released. A small adapter, built on demand and cached,
 * answers the framework's questions from that same registrar and holds its own reference to it, so
 * release has to drop both. The LOINC name manager is separate: it turns coded elements into
 * display names through the registrar it was given and remembers each answer by code.
 */
#include "hl7/core/hl7reg.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "framework/core/creationlock.h"
#include "framework/core/exceptions.h"
#include "framework/core/registrar.h"
#include "platform/nodestructor.h"
#include "platform/sysutils.h"

namespace {

// Holds one reference while set. Published after the creation, so a reader
// that sees it without the lock sees a whole registrar.
std::atomic<IHL7Registrar*> gRegistrar{nullptr};

TebCreationLock& RegistrarCreationLock() {
  static auto* const lock = new TebCreationLock;  // never destroyed: taken while the process ends
  return *lock;
}

// What the framework asks, answered by the registrar.
class TFrameworkRegistrarView : public Implements<TebInterfacedObject, IFrameworkHL7Registrar> {
 public:
  explicit TFrameworkRegistrarView(Ref<IHL7Registrar> registrar) : registrar_(std::move(registrar)) {}
  bool IsConnectionUnencrypted() override { return registrar_->IsConnectionUnencrypted(); }
  std::string GetSiteNameSpaceID() override { return NameSpaceOf(registrar_->GetSiteHD()); }
  std::string GetApplicationNameSpaceID() override { return NameSpaceOf(registrar_->GetApplicationHD()); }
  IHL7Registrar* Target() const { return registrar_.get(); }

 private:
  // A registrar without a site or application HD yields an empty ID instead of a null dereference.
  static std::string NameSpaceOf(const Ref<IHL7HD>& hd) { return hd ? hd->GetNameSpaceID() : std::string(); }
  Ref<IHL7Registrar> registrar_;
};

struct TView {
  std::mutex lock;  // guards view
  Ref<TFrameworkRegistrarView> view;  // holds the registrar it views
};
TView& View() {
  static TNoDestructor<TView> view;
  return *view;
}

}  // namespace

// The operation is the bare method name: "GetSiteHD" gives "IHL7Registrar.GetSiteHD is not
// available".
void THL7RegistrarBase::Unavailable(const char* operation) const {
  E_Factory()->RaiseError<EHL7FailedMethod>(this, std::string("IHL7Registrar.") + operation + " is not available");
}

Ref<IHL7Registrar> GetHL7Registrar() {
  // Fast path without the lock; the acquire pairs with the release store below.
  if (IHL7Registrar* held = gRegistrar.load(std::memory_order_acquire)) return Ref<IHL7Registrar>(held);
  std::lock_guard<TebCreationLock> guard(RegistrarCreationLock());
  // Checked again because another thread may have created the registrar while this one waited for
  // the lock.
  if (IHL7Registrar* held = gRegistrar.load(std::memory_order_acquire)) return Ref<IHL7Registrar>(held);
  // Not cached by the service registrar: this unit's reference is the only
  // one kept, so ReleaseHL7Registrar frees it.
  Ref<IHL7Registrar> created =
      Supports<IHL7Registrar>(Registrar()->GetService("IHL7Registrar", Registrar()->GetMode(), false));
  if (!created) E_Factory()->RaiseError<EHL7FailedMethod>(nullptr, "Nothing to implement IHL7Registrar with");
  // Without this count the stored pointer would dangle once the caller dropped the returned Ref.
  created->_AddRef();  // the reference gRegistrar holds
  gRegistrar.store(created.get(), std::memory_order_release);
  return created;
}

void ReleaseHL7Registrar() {
  // Declared outside the block so that the swapped-out view outlives the lock.
  Ref<TFrameworkRegistrarView> view;
  {
    std::lock_guard<std::mutex> g(View().lock);
    view.swap(View().view);
  }
  IHL7Registrar* held = nullptr;
  {
    std::lock_guard<TebCreationLock> guard(RegistrarCreationLock());
    // The exchange hands the pointer to one caller only, so a second release gets null and does
    // not drop the reference twice.
    held = gRegistrar.exchange(nullptr, std::memory_order_acq_rel);
  }
  // Released outside the lock: a registrar's destructor may ask for services.
  view = nullptr;
  if (held) held->_Release();
}

Ref<IFrameworkHL7Registrar> FrameworkHL7RegistrarView() {
  // Fetched before the view lock is taken, so a registrar is not created under it.
  Ref<IHL7Registrar> registrar = GetHL7Registrar();
  TView& v = View();
  std::lock_guard<std::mutex> g(v.lock);
  // After a release and a new creation the targets differ, and the view is rebuilt for the current
  // registrar.
  if (!v.view || v.view->Target() != registrar.get()) v.view = Ref<TFrameworkRegistrarView>(new TFrameworkRegistrarView(registrar));
  return v.view;
}

// ---- TLOINCNameManager ---------------------------------------------------

TLOINCNameManager::TLOINCNameManager(Ref<IHL7Registrar> registrar) : registrar_(std::move(registrar)) {}

// The primary coding wins over the alternate when both are "LN". With neither, the element's own
// text is used, or its identifier if the text is empty.
std::string TLOINCNameManager::GetLOINCName(IHL7CE* value) {
  if (!value) return {};
  if (value->GetNameOfCodingSystem() == "LN") return LookupCode(value->GetIdentifier(), value->GetText());
  if (value->GetNameOfAlternateCodingSystem() == "LN") {
    return LookupCode(value->GetAlternateIdentifier(), value->GetAlternateText());
  }
  const std::string text = value->GetText();
  return text.empty() ? value->GetIdentifier() : text;
}

// Keys are upper-cased, so "la6576-8" and "LA6576-8" share one entry. The first answer stays for
// the manager's lifetime, and a later defaultName for that code is ignored.
std::string TLOINCNameManager::LookupCode(const std::string& code, const std::string& defaultName) {
  const std::string key = UpperCase(code);
  if (auto found = names_.find(key); found != names_.end()) return found->second;
  std::string name;
  // Comment codes get an empty name even when a default was passed; the empty name is cached like
  // the others.
  if (registrar_->IsLOINCComment(key)) {
    name.clear();
  } else if (registrar_->ServerAvailable()) {
    name = registrar_->LookupLOINCName(key, defaultName);
  } else {
    name = defaultName;
  }
  names_.emplace(key, name);
  return name;
}
