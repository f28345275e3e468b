#pragma once
// The process's repository of parsed archetypes: the last 20 added (by
// default), keyed by archetype id without regard to case, whatever their
// use; an id it does not hold is downloaded from the archetype download
// base (a setting: ARCHETYPE_SETUP/DOWNLOAD_BASE, empty for none) as the
// id followed by ".adl", and folders of "*.adl" files can be read at once.
// The registrar serves it as "IADLManager" (RegisterArchetypesRepository).
//
//   Ref<IADLManager> repository = GetADLManager();
//   Ref<IArchetype> parent;
//   repository->Find("openEHR-EHR-OBSERVATION.bp.v1", parent);   // listed, else downloaded
//
// The list takes no lock: archetypes are read by one thread at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archetypes/model/adlmodel.h"

// The most bytes a downloaded archetype may have.
inline constexpr int64_t kMaxArchetypeDownload = 8 * 1024 * 1024;

class TADLManager : public Implements<TebInterfacedObject, IADLManager> {
 public:
  TADLManager();
  ~TADLManager() override;

  // EListError "List index out of bounds (n)" for an index not listed.
  TADLrecord* GetRecord(int32_t index) override;
  int32_t Add(const Ref<IArchetype>& archetype, const std::string& fileName) override;
  // Never false: an id not listed is downloaded, or the attempt raises
  // (EADLNotAvailableError when it cannot be asked for, the HTTP client's
  // error, the parser's).
  bool Find(const std::string& id, Ref<IArchetype>& archetype) override;
  void Clear() override;
  int32_t Count() override { return static_cast<int32_t>(entries_.size()); }
  void Delete(int32_t index) override;
  int32_t GetCapacity() override { return capacity_; }
  int32_t IndexOf(const std::string& id) override;
  void LoadFile(const std::string& path, Ref<IArchetype>& archetype) override;
  // Failures are logged per file and skipped; answers the files found.
  int32_t ReadFolder(const std::string& folder, TStringList& list) override;
  // Takes effect at the next Add.
  void SetCapacity(int32_t capacity) override { capacity_ = capacity; }

  void Trim();
  bool FindByFileName(const std::string& fileName, Ref<IArchetype>& archetype);
  // Ids of letters, digits, "_", "-" and "." only, else EADLNotAvailableError
  // before any request; an empty download base is the same refusal.
  void Download(const std::string& id, Ref<IArchetype>& archetype);

 private:
  struct TEntry {
    std::string id;
    std::unique_ptr<TADLrecord> record;
  };
  void Check(int32_t index) const;

  std::vector<TEntry> entries_;
  int32_t capacity_ = 20;
};
