#pragma once
// The staff record cache: the messaging server's staff records (STF
// segments, one per provider) kept on this machine, so that a provider
// number turns into a name, identifiers and contact details without asking
// the server, and so that the system can tell whether a provider receives
// messages electronically (routable). One per process, kept in the data
// directory as an HL7 file named after the executable with ".STF",
// refreshed from the server in the background at most once an hour.
//
//   Ref<ISTF> staff;
//   if (GetSTFCache()->STFFromProviderNo("49871ax", "UPIN", staff, true, false)) ...
//   bool electronic = GetSTFCache()->IsRoutable("049871AX");
//
// Server requests run outside the cache's lock, so lookups on other
// threads go on while one waits for the server. Each save is made under a
// lock on the file: when another instance wrote the file since this one
// last read or wrote it, the records this one added since are laid over
// what is on disk, so two program instances keep each other's records.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "framework/core/exceptions.h"
#include "framework/threads/mclsync.h"
#include "hl7/processing/requests/hl7combo.h"
#include "hl7/processing/stfindex.h"
#include "hl7/typed/gen/care.h"
#include "hl7/typed/gen/next-of-kin-staff.h"
#include "hl7/typed/hl7objects.h"
#include "platform/datetime.h"

class TWatchedMessage;
struct ISTFList;

class ESTFCacheShutdown : public EFrameworkShutdown {
 public:
  using EFrameworkShutdown::EFrameworkShutdown;
};

struct ISTFCache : IInterface {
  static constexpr TGUID IID = MakeGUID("{3F5D2A61-7C1B-4E0A-9B8E-6D4C2F1A0B57}");
  using Parent = IInterface;
  // A stand-alone copy of cached record index (0 .. Count - 1).
  virtual Ref<ISTF> GetSTF(int32_t index) = 0;
  // Added or replacing the record of the same provider, then saved.
  virtual void AddSTF(ISTF* staff) = 0;
  // Empties the cache (the file keeps its records until the next save,
  // which writes the cache whole).
  virtual void Clear() = 0;
  virtual void CompletePRD(IPRD* provider) = 0;
  virtual void CompleteXCN(IHL7XCN* person) = 0;
  virtual int32_t Count() = 0;
  virtual bool HasProviderNo(const std::string& number) = 0;
  // One request for all; the number of records received (0, no request, for none).
  virtual int32_t LoadProviders(const std::vector<std::string>& numbers) = 0;
  virtual int32_t LoadProvidersOfXCNs(IHL7XCNList* people) = 0;
  // The cached record, else the server's (added); quiet swallows (after
  // logging) what asking the server raised; askMaster asks the group's master.
  virtual bool STFFromProviderNo(const std::string& number, const std::string& identifierType, Ref<ISTF>& staff,
                                 bool quiet, bool askMaster) = 0;
  // Whether the file existed the first time; later calls answer true.
  virtual bool LoadOnce() = 0;
  // Every cached provider asked again, 500 a request.
  virtual void RefreshAll() = 0;
  // Queues one background refresh when the last is more than minutes old.
  virtual void RefreshIfStale(int32_t minutes) = 0;
  // Entries cached plus records received for the others.
  virtual int32_t LoadMissing(const std::vector<std::string>& numbers) = 0;
  // One line per record: title, given and family name.
  virtual void ListNames(TStringList& names) = 0;
  virtual bool IsRoutable(const std::string& number) = 0;
  virtual bool IsRoutableSTF(ISTF* staff) = 0;
  // 0 routable, 1 not routable or no record, 2 the check failed.
  virtual int32_t RoutableState(const std::string& number) = 0;
};

// The process's cache, loaded on first use; ESTFCacheShutdown "STF Cache is
// in shutdown state" after the framework's shutdown.
Ref<ISTFCache> GetSTFCache();
// The cache file: the data directory (that of the global settings file) +
// the executable's name with ".STF".
std::string STFCacheFileName();
// The clock of the 30- and 60-minute rules; an empty one is Now.
void SetSTFCacheClock(std::function<TDateTime()> clock);
// Registers "USTFCache" (580): start-up clears the shutdown mark, shutdown
// sets it and releases the cache; installs the segment layer's lookup by
// provider number. Calling it again does nothing.
void RegisterSTFCache();
// Drops the process's cache without shutting down (tests start afresh).
void ReleaseSTFCache();

class TSTFCache : public Implements<TebInterfacedObject, ISTFCache, IMclThreadHandler> {
 public:
  explicit TSTFCache(std::string fileName);

  Ref<ISTF> GetSTF(int32_t index) override;
  void AddSTF(ISTF* staff) override;
  void Clear() override;
  void CompletePRD(IPRD* provider) override;
  void CompleteXCN(IHL7XCN* person) override;
  int32_t Count() override;
  bool HasProviderNo(const std::string& number) override;
  int32_t LoadProviders(const std::vector<std::string>& numbers) override;
  int32_t LoadProvidersOfXCNs(IHL7XCNList* people) override;
  bool STFFromProviderNo(const std::string& number, const std::string& identifierType, Ref<ISTF>& staff, bool quiet,
                         bool askMaster) override;
  bool LoadOnce() override;
  void RefreshAll() override;
  void RefreshIfStale(int32_t minutes) override;
  int32_t LoadMissing(const std::vector<std::string>& numbers) override;
  void ListNames(TStringList& names) override;
  bool IsRoutable(const std::string& number) override;
  bool IsRoutableSTF(ISTF* staff) override;
  int32_t RoutableState(const std::string& number) override;

  // The background refresh.
  void Execute(TThread& thread) override;
  std::string GetClassName() override { return "TSTFCache"; }

  // A file that cannot be read, whatever is wrong in it, gives an empty
  // cache and one log line.
  void LoadFromFile(const std::string& fileName);
  // Under a lock on the file: when another instance wrote it since this
  // one last read or wrote it, this one's records added since are laid
  // over the file's first (unless the cache is to be written whole).
  void Save();
  bool RefreshRunning();

 private:
  void Reset();
  void RebuildIndex();
  void IndexSegment(int32_t segment);
  // The store from text, an empty one when it does not read; whether it read.
  bool ReadText(const std::string& text, const std::string& source);
  // The records received, each under the lock on its own; none saved.
  void AddReceived(ISTFList& list);
  void InternalAddSTF(ISTF* staff);
  void AddOrReplace(ISTF* staff);
  // The store becomes disk (what another instance saved) with this
  // instance's unsaved records laid over it; the lock is held.
  void MergeWith(const std::string& disk);
  // A stand-alone copy of a store segment; the lock is held.
  Ref<ISTF> CopyOf(int32_t segment);

  std::recursive_mutex lock_;
  const std::string fileName_;
  THL7Combo store_;
  TSTFIndex index_;
  // The records added or replaced since the last save, as segment texts.
  std::vector<std::string> unsaved_;
  bool saveWhole_ = false;  // cleared or wiped: the next save writes the cache as it is
  size_t diskHash_ = 0;     // of the file's text as this instance last read or wrote it
  // Each hit hands out a stand-alone copy. Making one costs far more than
  // the look-up, so each record keeps the last copy made, handed out again
  // while nobody holds it or its message and nothing changed it since.
  struct TCopy {
    Ref<ISTF> Staff;
    THL7MessageSegment* Object = nullptr;  // Staff's segment object
    TWatchedMessage* Message = nullptr;    // its message, which it keeps
    uint64_t Changes = 0;                  // the message's changes when made
    bool Unheld() const;
  };
  std::vector<TCopy> copies_;  // by store segment
  std::vector<std::pair<std::string, TDateTime>> notRoutable_;
  TDateTime lastRefresh_ = 0;
  bool loaded_ = false;
  bool indexBuilt_ = false;
  bool refreshRunning_ = false;
};
