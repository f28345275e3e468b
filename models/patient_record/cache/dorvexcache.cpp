#include "models/patient_record/cache/dorvexcache.h"

#include <atomic>
#include <exception>

#include "framework/core/framework.h"
#include "framework/settings/storeintf.h"
#include "models/patient_record/cache/dorvexvmr.h"
#include "models/patient_record/extract/extractreader.h"
#include "platform/dialogs.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// The log-in values live in the settings, never in the program; these are
// the values a fresh installation starts with.
constexpr char kSection[] = "VMR_CACHE";
constexpr char kDefaultSitelist[] = "818";
constexpr char kDefaultUsername[] = "3quilbent";
constexpr char kDefaultPassword[] = "tarnwick5";
constexpr char kDefaultContext[] = "YH AEGJAWE KRW XNYEA";

std::string Setting(const char* key, const char* fallback) {
  if (!DefaultFrameworkRunning()) return fallback;
  Ref<IebStorage> storage = GetFramework()->GetGlobalStorage();
  if (!storage) return fallback;
  const std::string value = storage->ReadString(kSection, key, "");
  return value.empty() ? std::string(fallback) : value;
}

std::string TextOf(const Ref<IOCLString>& s) { return s && !s->GetunDefined() ? s->GetasString() : std::string(); }

// One file-name component: the id must not reach another folder or file.
bool ValidFileId(const std::string& id) {
  if (id.empty() || id == "." || id == "..") return false;
  for (unsigned char c : id)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::atomic<TVMRRecordFactory> gRecordFactory{nullptr};

Ref<IVMRBase> NewRecord() {
  if (TVMRRecordFactory factory = gRecordFactory.load()) return factory();
  return Ref<IVMRBase>(new TDorvex_VMR);
}

// Holds the cache's lock for a whole load.
class TLoadLock {
 public:
  explicit TLoadLock(TVMRCacheSingleton& cache) : cache_(cache) { cache_.Lock(); }
  ~TLoadLock() { cache_.Unlock(); }
  TLoadLock(const TLoadLock&) = delete;
  TLoadLock& operator=(const TLoadLock&) = delete;

 private:
  TVMRCacheSingleton& cache_;
};

}  // namespace

TDorvex_VMRCacheSingleton::TDorvex_VMRCacheSingleton(const Ref<stavrel::IStavrelHttpGet>& service, TVMRTickSource tick)
    : Implements(std::move(tick)), service_(service ? service : Ref<stavrel::IStavrelHttpGet>(new stavrel::TStavrelHttpGet)) {
  ResetLoginSettings();
  Setroot_dir("./nhin");
  // The entries' extract bytes together; a setting that is no positive
  // number keeps the default.
  int64_t bytes = 0;
  if (!TryStrToInt64(Setting("MAXBYTES", ""), bytes) || bytes <= 0) bytes = kDefaultByteCapacity;
  TLoadLock hold(*this);
  SetByteCapacity(bytes);
}

void TDorvex_VMRCacheSingleton::ResetLoginSettings() {
  TLoginValues fresh{TOCLString::Create(Setting("SITELIST", kDefaultSitelist)), TOCLString::Create(Setting("USERNAME", kDefaultUsername)),
                     TOCLString::Create(Setting("PASSWORD", kDefaultPassword)), TOCLString::Create(Setting("CONTEXT", kDefaultContext))};
  std::lock_guard<std::mutex> hold(loginLock_);
  std::swap(login_, fresh);
}

TDorvex_VMRCacheSingleton::TLoginValues TDorvex_VMRCacheSingleton::LoginValues() {
  std::lock_guard<std::mutex> hold(loginLock_);
  return login_;
}

void TDorvex_VMRCacheSingleton::Setpassword(const Ref<IOCLString>& Value) {
  std::lock_guard<std::mutex> hold(loginLock_);
  login_.password = Value;
}

void TDorvex_VMRCacheSingleton::Setsitelist(const Ref<IOCLString>& Value) {
  std::lock_guard<std::mutex> hold(loginLock_);
  login_.sitelist = Value;
}

void TDorvex_VMRCacheSingleton::Setusername(const Ref<IOCLString>& Value) {
  std::lock_guard<std::mutex> hold(loginLock_);
  login_.username = Value;
}

void TDorvex_VMRCacheSingleton::Set_context_(const Ref<IOCLString>& Value) {
  std::lock_guard<std::mutex> hold(loginLock_);
  login_.context = Value;
}

void TDorvex_VMRCacheSingleton::SetLoadProgress(const TVMRLoadProgress& progress) {
  TLoadLock hold(*this);
  progress_ = progress;
}

void TDorvex_VMRCacheSingleton::Report(const std::string& phase, int64_t done, int64_t total) {
  if (progress_) progress_(phase, done, total);
}

bool TDorvex_VMRCacheSingleton::CheckResult(const Ref<IOCLAny>& result) {
  if (!result || result->GetunDefined()) {
    lastError_ = "web service returned null data";
    return false;
  }
  Ref<stavrel::TAbstractTO> to = Supports<stavrel::TAbstractTO>(result);
  Ref<stavrel::TFaultTO> fault = to ? to->Getfault() : nullptr;
  if (!fault) return true;
  // The fault's code and text only: the rest of a reply is the patient's
  // data (a faulted select carries the name and identifiers).
  Ref<IOCLString> message = fault->Getmessage();
  const std::string code = TextOf(fault->Get_type_());
  DiagnosticLog("Web service failure: " + (code.empty() ? std::string() : code + ": ") + TextOf(message));
  lastError_ = message ? TextOf(message) : "web service returned unknown fault";
  return false;
}

void TDorvex_VMRCacheSingleton::Disconnect() {
  if (loginState_ == 0) return;
  // A raising disconnect leaves the state as it was; a load that fails
  // sets it to 0 itself.
  service_->disconnect();
  loginState_ = 0;
}

void TDorvex_VMRCacheSingleton::Login() {
  Disconnect();
  // One set of values for the whole log-in, however they change meanwhile.
  const TLoginValues values = LoginValues();
  if (!CheckResult(service_->connect(values.sitelist))) return;
  loginState_ = 1;
  if (CheckResult(service_->login(values.username, values.password, values.context))) loginState_ = 2;
  else Disconnect();
}

Ref<IVMRBase> TDorvex_VMRCacheSingleton::load(const Ref<IOCLString>& PID) {
  TVMRRecordWork work;
  TLoadLock hold(*this);
  if (Ref<IVMRBase> cached = Lookup(PID)) return cached;
  try {
    return Fetch(PID);
  } catch (...) {
    // The load's own error is the one the caller needs; a failing
    // disconnect only goes to the log.
    try {
      Disconnect();
    } catch (const std::exception& e) {
      DiagnosticLog(std::string("Dorvex cache - disconnect failed: ") + e.what());
    }
    loginState_ = 0;
    throw;
  }
}

Ref<IVMRBase> TDorvex_VMRCacheSingleton::Fetch(const Ref<IOCLString>& PID) {
  // Every load selects its own patient, also over a connection left with
  // another one selected.
  bool selected = false;
  for (int attempt = 0; attempt < kAttempts && !selected; ++attempt) {
    if (loginState_ < 2) {
      Report(kLoadPhaseLogin);
      Login();
    }
    if (loginState_ >= 2) {
      Report(kLoadPhaseSelect);
      selected = CheckResult(service_->select(PID));
      if (selected) loginState_ = 3;
      else Disconnect();
    }
  }
  if (!selected) throw EOCLException("Dorvex cache - maxiumum retries exceeded: " + lastError_);

  Report(kLoadPhaseFetch);
  Ref<stavrel::TTaggedTextArray> data = service_->getNhinData(TOCLString::Create(kRecordKinds));
  if (!CheckResult(data)) throw EOCLException("Dorvex cache - getNHINdata failure: " + lastError_);
  Ref<stavrel::TArrayOfTaggedText> results = data->Getresults();
  Ref<stavrel::TSequence_TaggedText_> tagged = results ? results->GetTaggedText() : nullptr;
  if (!tagged) return nullptr;

  Ref<IVMRBase> record = NewRecord();
  Ref<stavrel::TTaggedText> first = tagged->GetCount() > 0 ? tagged->GetItem(0) : nullptr;
  Ref<IOCLString> text = first ? first->Gettext() : nullptr;
  if (!text || text->GetunDefined()) throw EOCLException("Dorvex cache - getNHINdata returned no extract text");
  // Read in place where the reply's string lets it (an extract can run to
  // many megabytes); text holds it alive meanwhile.
  std::string copy;
  const TOCLString* own = dynamic_cast<const TOCLString*>(TOCLAny::Of(text.get()));
  if (!own) copy = text->GetasString();
  const std::string_view extract = own ? std::string_view(own->Text()) : std::string_view(copy);
  record->load_raw(Read([&](const TExtractProgress& progress) { return ReadExtractText(extract, progress); }));
  Insert(PID, record, static_cast<int64_t>(extract.size()));
  return record;
}

Ref<nhin::Iresults> TDorvex_VMRCacheSingleton::Read(
    const std::function<Ref<nhin::Iresults>(const TExtractProgress&)>& reader) {
  // The caller's own exception passes unchanged; only the reader's become
  // parse failures.
  std::exception_ptr callerError;
  TExtractProgress progress = [&](const std::string&, int64_t done, int64_t total) {
    try {
      Report(kLoadPhaseRead, done, total);
    } catch (...) {
      callerError = std::current_exception();
      throw;
    }
  };
  try {
    return reader(progress);
  } catch (const EFOpenError&) {
    throw;
  } catch (const Exception& e) {
    if (callerError) std::rethrow_exception(callerError);
    throw EOCLException(std::string("Dorvex Cache - XML Parse Failure: ") + e.what());
  }
}

Ref<IVMRBase> TDorvex_VMRCacheSingleton::loadFromFile(const Ref<IOCLString>& PID) {
  TVMRRecordWork work;
  TLoadLock hold(*this);
  if (Ref<IVMRBase> cached = Lookup(PID)) return cached;
  const std::string id = TextOf(PID);
  if (!ValidFileId(id)) throw EOCLException("Dorvex cache - invalid patient id");
  std::string name = Getroot_dir();
  if (!name.empty() && name.back() != '/' && name.back() != '\\') name += '/';
  name += "getNHINdata." + id + ".xml";
  if (!FileExists(name)) return nullptr;
  Ref<IVMRBase> record = NewRecord();
  int64_t bytes = 0;
  record->load_raw(Read([&](const TExtractProgress& progress) {
    return ReadExtractFile(name, [&](const std::string& phase, int64_t done, int64_t total) {
      bytes = total;
      if (progress) progress(phase, done, total);
    });
  }));
  Insert(PID, record, bytes);
  return record;
}

ZUDAZ_TYPEINFO(IDorvex_VMRCache, ZUDAZ_FN0(Getpassword, IOCLString), ZUDAZ_FN0(Getsitelist, IOCLString),
               ZUDAZ_FN0(Getusername, IOCLString), ZUDAZ_FN0(Get_context_, IOCLString),
               ZUDAZ_PROC1(Setpassword, IOCLString, Value), ZUDAZ_PROC1(Setsitelist, IOCLString, Value),
               ZUDAZ_PROC1(Setusername, IOCLString, Value), ZUDAZ_PROC1(Set_context_, IOCLString, Value));
ZUDAZ_DEFINE_VALUE_CLASS(TDorvex_VMRCache, TOCLAny);

Ref<IRTTIClass> TDorvex_VMRCache::ClassSymbol;

TDorvex_VMRCache::TDorvex_VMRCache() {
  Ref<IVMRCacheSingleton> registered = GetVMRCache();
  cache_ = Supports<IDorvex_VMRCacheSingleton>(registered);
  if (!cache_) throw EOCLException("VMR cache is not Dorvex compatible.");
  cache_->ResetLoginSettings();
}

Ref<IOCLString> TDorvex_VMRCache::Getroot_dir() { return TOCLString::Create(cache_->Getroot_dir()); }

void TDorvex_VMRCache::Setroot_dir(const Ref<IOCLString>& Value) { cache_->Setroot_dir(TextOf(Value)); }

Ref<IOCLString> TDorvex_VMRCache::Getpassword() { return TOCLString::Create(kPasswordMask); }

void SetVMRRecordFactory(TVMRRecordFactory factory) { gRecordFactory = factory; }

void RegisterDorvexVMRCache() {
  Ref<IDorvex_VMRCacheSingleton> cache(new TDorvex_VMRCacheSingleton);
  SetVMRCache(Ref<IVMRCacheSingleton>(cache.get()));
}

void UnregisterDorvexVMRCache() { SetVMRCache(nullptr); }
