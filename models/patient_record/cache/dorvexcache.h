#pragma once
// The cache the program registers: it fills the base cache from the record
// web service (load) or from extract files in its root folder
// (loadFromFile), reading each extract into a new patient record.
//
//   RegisterDorvexVMRCache();
//   Ref<IVMRBase> record = GetVMRCache()->loadFromFile(TOCLString::Create("8"));  // nil without a file
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "emr_service/StavrelIntf.h"
#include "models/patient_record/cache/vmrcache.h"
#include "models/patient_record/extract/extractreader.h"

// The web-service cache as native code sees it.
struct IDorvex_VMRCacheSingleton : IVMRCacheSingleton {
  static constexpr TGUID IID = MakeGUID("{7C41D2A8-3E5B-4F96-8A0D-2B6C9E1F4A72}");
  using Parent = IVMRCacheSingleton;
  virtual Ref<IOCLString> Getpassword() = 0;
  virtual Ref<IOCLString> Getsitelist() = 0;
  virtual Ref<stavrel::IStavrelHttpGet> GetService() = 0;
  virtual Ref<IOCLString> Getusername() = 0;
  virtual Ref<IOCLString> Get_context_() = 0;
  virtual void Setpassword(const Ref<IOCLString>& Value) = 0;
  virtual void Setsitelist(const Ref<IOCLString>& Value) = 0;
  virtual void Setusername(const Ref<IOCLString>& Value) = 0;
  virtual void Set_context_(const Ref<IOCLString>& Value) = 0;
  // All four log-in values back to the settings' (defaults where unset), as
  // new strings, in one step: a log-in sees them all or none.
  virtual void ResetLoginSettings() = 0;
};

// Progress of a load, for a caller that shows it: the phase's name, and for
// reading the record the bytes read so far and the whole size (0 and 0 in
// the other phases). Called on the loading thread inside the load, with the
// cache locked: it must not call the cache. An exception it raises fails the
// load like any other; nothing is cached.
using TVMRLoadProgress = std::function<void(const std::string& phase, int64_t done, int64_t total)>;

struct IVMRLoadProgress : IInterface {
  static constexpr TGUID IID = MakeGUID("{7C41D2A8-3E5B-4F96-8A0D-2B6C9E1F4A73}");
  using Parent = IInterface;
  // An empty callback stops the reports.
  virtual void SetLoadProgress(const TVMRLoadProgress& progress) = 0;
};

inline constexpr char kLoadPhaseLogin[] = "Logging in";
inline constexpr char kLoadPhaseSelect[] = "Selecting patient";
inline constexpr char kLoadPhaseFetch[] = "Fetching record";
inline constexpr char kLoadPhaseRead[] = "Reading record";

class TDorvex_VMRCacheSingleton : public Implements<TVMRCacheSingleton, IDorvex_VMRCacheSingleton, IVMRLoadProgress> {
 public:
  // The record kinds asked of getNhinData.
  static constexpr char kRecordKinds[] =
      "patient;problem;allergy;vital;lab;panel;accession;med;immunization;visit;appointment;document;surgery;"
      "radiology;consult;procedure;encounter;factor";
  static constexpr int kAttempts = 3;

  // service: the web-service client (nil: a new GET proxy); tick: the
  // entries' clock. The log-in values come from the settings ("VMR_CACHE").
  explicit TDorvex_VMRCacheSingleton(const Ref<stavrel::IStavrelHttpGet>& service = nullptr,
                                     TVMRTickSource tick = MonotonicTickCount);

  std::string Getroot_dir() override { return TVMRCacheSingleton::Getroot_dir(); }
  void Setroot_dir(const std::string& Value) override { TVMRCacheSingleton::Setroot_dir(Value); }
  Ref<IVMRBase> load(const Ref<IOCLString>& PID) override;
  Ref<IVMRBase> loadFromFile(const Ref<IOCLString>& PID) override;

  // The log-in values may change on any thread, also during a load: a
  // change reaches the next log-in, never half of a running one.
  Ref<IOCLString> Getpassword() override { return LoginValues().password; }
  Ref<IOCLString> Getsitelist() override { return LoginValues().sitelist; }
  Ref<stavrel::IStavrelHttpGet> GetService() override { return service_; }
  Ref<IOCLString> Getusername() override { return LoginValues().username; }
  Ref<IOCLString> Get_context_() override { return LoginValues().context; }
  void Setpassword(const Ref<IOCLString>& Value) override;
  void Setsitelist(const Ref<IOCLString>& Value) override;
  void Setusername(const Ref<IOCLString>& Value) override;
  void Set_context_(const Ref<IOCLString>& Value) override;
  void ResetLoginSettings() override;

  void SetLoadProgress(const TVMRLoadProgress& progress) override;

  // Service steps; they need the lock held. A failing disconnect of the
  // service reaches the caller with the state as it was.
  void Login();
  void Disconnect();
  bool CheckResult(const Ref<IOCLAny>& result);
  bool IsLoggedIn() const { return loginState_ >= 2; }
  uint8_t LoginState() const { return loginState_; }
  const std::string& LastError() const { return lastError_; }

 private:
  struct TLoginValues {
    Ref<IOCLString> sitelist, username, password, context;
  };
  // A copy of the four, taken together.
  TLoginValues LoginValues();

  void Report(const std::string& phase, int64_t done = 0, int64_t total = 0);
  Ref<IVMRBase> Fetch(const Ref<IOCLString>& PID);
  Ref<nhin::Iresults> Read(const std::function<Ref<nhin::Iresults>(const TExtractProgress&)>& reader);

  std::string lastError_;
  uint8_t loginState_ = 0;  // 0 not connected, 1 connected, 2 logged in, 3 patient selected
  Ref<stavrel::IStavrelHttpGet> service_;
  // Apart from the cache's lock, which a load holds across the network:
  // a program changing a value does not wait for a load.
  std::mutex loginLock_;
  TLoginValues login_;  // guarded by loginLock_
  TVMRLoadProgress progress_;
};

// The cache as ZUDAZ programs see it, class "Dorvex_Cache::Dorvex_VMRCache".
struct IDorvex_VMRCache : virtual IVMRCache {
  static constexpr TGUID IID = MakeGUID("{7C41D2A8-3E5B-4F96-8A0D-2B6C9E1F4A74}");
  using Parent = IVMRCache;
  ZUDAZ_SLOTS(8);
  virtual Ref<IOCLString> Getpassword() = 0;
  virtual Ref<IOCLString> Getsitelist() = 0;
  virtual Ref<IOCLString> Getusername() = 0;
  virtual Ref<IOCLString> Get_context_() = 0;
  virtual void Setpassword(const Ref<IOCLString>& Value) = 0;
  virtual void Setsitelist(const Ref<IOCLString>& Value) = 0;
  virtual void Setusername(const Ref<IOCLString>& Value) = 0;
  virtual void Set_context_(const Ref<IOCLString>& Value) = 0;
};

// A view of the registered cache; creating one puts the cache's log-in
// values back to the settings. Programs never read the password: its getter
// answers a mask.
class TDorvex_VMRCache : public ImplementsValue<TOCLAny, IDorvex_VMRCache> {
  ZUDAZ_VALUE_CLASS(TDorvex_VMRCache, IDorvex_VMRCache)

 public:
  static constexpr char kPasswordMask[] = "********";
  // Kept by RegisterDorvexCacheClasses; absent before.
  static Ref<IRTTIClass> ClassSymbol;

  // Exception "No VMR cache registered." without a cache, EOCLException
  // "VMR cache is not Dorvex compatible." for another kind of cache.
  TDorvex_VMRCache();
  Ref<IRTTIClass> GetInstanceType() override { return ClassSymbol; }

  Ref<IOCLString> Getroot_dir() override;
  Ref<IVMRBase> load(const Ref<IOCLString>& PID) override { return cache_->load(PID); }
  Ref<IVMRBase> loadFromFile(const Ref<IOCLString>& PID) override { return cache_->loadFromFile(PID); }
  void Setroot_dir(const Ref<IOCLString>& Value) override;
  Ref<IOCLString> Getpassword() override;
  Ref<IOCLString> Getsitelist() override { return cache_->Getsitelist(); }
  Ref<IOCLString> Getusername() override { return cache_->Getusername(); }
  Ref<IOCLString> Get_context_() override { return cache_->Get_context_(); }
  void Setpassword(const Ref<IOCLString>& Value) override { cache_->Setpassword(Value); }
  void Setsitelist(const Ref<IOCLString>& Value) override { cache_->Setsitelist(Value); }
  void Setusername(const Ref<IOCLString>& Value) override { cache_->Setusername(Value); }
  void Set_context_(const Ref<IOCLString>& Value) override { cache_->Set_context_(Value); }

 private:
  Ref<IDorvex_VMRCacheSingleton> cache_;
};

// Makes the record each load fills: the library's registration sets the
// patient record (RegisterPatientRecord); without one a load makes a bare
// record base. The cache knows no record model of its own.
using TVMRRecordFactory = Ref<IVMRBase> (*)();
void SetVMRRecordFactory(TVMRRecordFactory factory);

// A new web-service cache becomes the registered one; the unregistering
// clears the registration.
void RegisterDorvexVMRCache();
void UnregisterDorvexVMRCache();
