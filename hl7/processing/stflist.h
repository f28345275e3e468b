#pragma once
// A list of staff members (STF segments, say those of a staff master-file
// reply), found by primary key or by a provider identifier:
//
//   Ref<ISTFList> staff(new TSTFList);
//   staff->Add(stf);                                // keys: STF-1's id, its provider number and maker's id
//   int32_t at = staff->IndexOf(" 49871ax ");       // typed as users type it
//   std::string number = staff->GetProviderNumber("SMITHJ");
//
// Lookups read the segments only: no repetition is added to or removed
// from any STF-2.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/ebobject.h"
#include "hl7/typed/gen/next-of-kin-staff.h"

struct ISTFList : IInterface {
  static constexpr TGUID IID = MakeGUID("{17CC8913-44F4-47F1-8376-788704161FD3}");
  using Parent = IInterface;
  // EListError for an index outside 0 .. Count - 1.
  virtual Ref<ISTF> GetItem(int32_t index) = 0;
  virtual void Add(ISTF* item) = 0;
  virtual int32_t Count() = 0;
  // EListError for an index outside 0 .. Count - 1.
  virtual void Delete(int32_t index) = 0;
  // key normalised as a provider number first; -1 when no entry has it.
  virtual int32_t IndexOf(const std::string& key) = 0;
  // The first valid provider-number identifier of the entry's STF-2; empty when
  // no entry has the key or the entry no such identifier.
  virtual std::string GetProviderNumber(const std::string& key) = 0;
  // Likewise with the maker's identifier.
  virtual std::string GetQuendrixID(const std::string& key) = 0;
  // Copies every field of source into the entry at index.
  virtual void AssignItem(int32_t index, ISTF* source) = 0;
};

class TSTFList : public Implements<TebInterfacedObject, ISTFList> {
 public:
  Ref<ISTF> GetItem(int32_t index) override;
  // A null item raises EHL7FailedMethod.
  void Add(ISTF* item) override;
  int32_t Count() override { return static_cast<int32_t>(items_.size()); }
  // The key index is rebuilt, so later entries are found at their new
  // positions and the deleted entry's keys are gone.
  void Delete(int32_t index) override;
  int32_t IndexOf(const std::string& key) override;
  std::string GetProviderNumber(const std::string& key) override;
  std::string GetQuendrixID(const std::string& key) override;
  // The entry's keys become those of its new fields.
  void AssignItem(int32_t index, ISTF* source) override;

 private:
  void Reindex();
  void CheckIndex(int32_t index) const;
  void IndexKeys(int32_t position);
  // Sorted without regard to case; a key already present keeps its entry.
  void AddKey(const std::string& key, int32_t position);
  std::string IdentifierOfKind(const std::string& key, uint8_t kind);

  std::vector<Ref<ISTF>> items_;
  std::vector<std::pair<std::string, int32_t>> keys_;
};
