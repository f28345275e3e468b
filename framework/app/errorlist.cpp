/*
 * Keeps error messages together with a numeric severity, either as owned objects or as string
 * entries whose object slot carries the number. In the second form a message is stored under the
 * current section and logged, the state is computed from the stored severities on request, and the
 * begin-transaction signal empties the list. The wrapper at the end creates such a collector and
 * hands its lifetime over to interface references.
 */
#include "framework/app/errorlist.h"

#include "framework/core/exceptions.h"
#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "platform/sysutils.h"

namespace {
constexpr char kBeginTransaction[] = "BEGINTRANSACTION";
}

// ---- TebErrorList ------------------------------------------------------

void TebErrorList::Add(const std::string& message, uint8_t severity) {
  items_.push_back(std::make_unique<TebError>(severity, message));
}

const TebError& TebErrorList::Items(int32_t index) const {
  if (index < 0 || index >= Count()) throw EListError("List index out of bounds (" + IntToStr(index) + ")");
  return *items_[static_cast<size_t>(index)];
}

// ---- TServerError ------------------------------------------------------

uint8_t ErrorSeverity(const TStringList& errors, int32_t index) {
  // The object slot holds the number itself, cast in by AddError, so it must not be dereferenced
  // or freed as an object.
  return static_cast<uint8_t>(reinterpret_cast<uintptr_t>(errors.Objects(index)));
}

TServerError::TServerError(TComponent* owner) : Implements(owner), client_(new TSigClient(nullptr)) {
  TStringList keys;
  keys.Add(kBeginTransaction);
  client_->SetKeysofInterest(keys);
  client_->SetOnSignalFired(
      [this](TObject*, const std::string& key, const Ref<ISignalServer>&) { SignalFired(key); });
}

TServerError::~TServerError() {
  // The callback captures this, so it is detached before the client and the list go.
  client_->SetOnSignalFired(nullptr);
  delete client_;
}

void TServerError::AddError(const std::string& message, uint8_t severity) {
  const std::string text = message + " (" + SeverityName(severity) + ")";
  errors_.AddObject(section_ + ": " + text, reinterpret_cast<TObject*>(static_cast<uintptr_t>(severity)));
  GetFramework()->GetLog()->Log(2, "ErrorMsg: " + section_, text);
}

int32_t TServerError::GetErrorState() {
  int32_t warnings = 0;
  int32_t errors = 0;
  for (int32_t i = 0; i < errors_.Count(); ++i) {
    const uint8_t severity = ErrorSeverity(errors_, i);
    if (severity == 1) ++warnings;
    if (severity >= 2 && severity <= 5) ++errors;
  }
  // Warnings alone still answer 1. Severities 1, 2 and 3 count as one warning and two errors and
  // give 2; a lone 3 gives 0; an empty list gives 1.
  if (errors == 0) return 1;
  return warnings > 0 ? 2 : 0;
}

void TServerError::SignalFired(const std::string& key) {
  if (key == kBeginTransaction) errors_.Clear();
}

// ---- TebServerError ----------------------------------------------------

TebServerError::TebServerError(TComponent* owner) : TebErrorBase(owner), error_(new TServerError(nullptr)) {
  handler_ = Ref<IdbErrorHandler>(error_);
  // Drop the count the component starts with: from here the references
  // alone keep it, the wrapper's first.
  error_->_Release();
}
