// The exchange behind the record service's proxy operations. The
// operations themselves are generated; each hands its call here.
#include <mutex>
#include <string>
#include <vector>

#include "emr_service/StavrelIntf.h"
#include "framework/core/framework.h"
#include "framework/net/tsl_http.h"
#include "framework/settings/storeintf.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/registry.h"
#include "zudaz/runtime/webservice.h"

namespace stavrel {

namespace {

constexpr char kSection[] = "STAVREL";
constexpr char kDefaultAddress[] = "https://localhost/Stavrel.asmx";
// A silent service must not hold the caller (the IDE's main thread) for ever.
constexpr int32_t kDefaultTimeout = 60000;

struct TServiceSettings {
  std::string address = kDefaultAddress;
  int32_t timeout = kDefaultTimeout;
  std::string caFile;
};

// [STAVREL] BASEADDRESS, TIMEOUT (milliseconds) and CAFILE; the defaults
// where a value is empty or not positive, or no framework runs.
TServiceSettings ReadSettings() {
  TServiceSettings s;
  if (!DefaultFrameworkRunning()) return s;
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  if (!storage) return s;
  const std::string address = Trim(storage->ReadString(kSection, "BASEADDRESS", ""));
  if (!address.empty()) s.address = address;
  const int32_t timeout = storage->ReadInteger(kSection, "TIMEOUT", kDefaultTimeout);
  if (timeout > 0) s.timeout = timeout;
  s.caFile = Trim(storage->ReadString(kSection, "CAFILE", ""));
  return s;
}

void WarnUnencrypted(const std::string& address) {
  const TtslURI uri(address);
  const std::string text = "Record web service at " + uri.Protocol() + "://" + uri.Host() +
                           (uri.Port().empty() ? "" : ":" + uri.Port()) +
                           " is not https: log-in credentials and patient data travel unencrypted";
  if (DefaultFrameworkRunning()) GetFramework()->LogSecurity(text);
  else DiagnosticLog(text);
}

// Guards each proxy's one reading of the settings.
std::mutex& SettingsLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

Ref<IOCLAny> TStavrelHttpGet::Call(const TServiceCall& call, std::initializer_list<Ref<IOCLAny>> values) {
  const std::vector<std::string> names(call.names, call.names + call.count);
  const std::vector<Ref<IOCLAny>> arguments(values);
  // The client would send an absent value as empty text, and an undefined
  // one as its error text: neither is what the caller meant to ask for.
  for (size_t i = 0; i < arguments.size() && i < names.size(); ++i)
    if (!arguments[i] || arguments[i]->GetunDefined()) {
      const std::string message = "Web Service Failure: missing value for parameter " + SentName(names[i]);
      DiagnosticLog(message);
      throw EOCLException(message);
    }

  std::string address;
  {
    std::lock_guard<std::mutex> hold(SettingsLock());
    if (baseAddress_.empty()) {
      const TServiceSettings settings = ReadSettings();
      HTTPClient().SetTimeout(settings.timeout);
      HTTPClient().CAFile = settings.caFile;
      if (LowerCase(TtslURI(settings.address).Protocol()) != "https") WarnUnencrypted(settings.address);
      baseAddress_ = settings.address;
    }
    address = baseAddress_;
  }
  const Ref<IRTTIClass> resultClass = call.result ? *call.result : OCLSystemClass(scString);
  return HttpGETMessageArrays(address + "/" + call.operation, names, arguments, resultClass);
}

// The POST binding declares the operations and carries none of them out.
Ref<IOCLAny> TStavrelHttpPost::Call(const TServiceCall&, std::initializer_list<Ref<IOCLAny>>) { return {}; }

}  // namespace stavrel
