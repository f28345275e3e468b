#pragma once
// The observation manager of the engine (TOCLComboToCollection): one HL7 v2
// message and the clinical collections one scan over its segments makes
// (observations from OBX, reports from OBR, medications from RXO, allergies
// from AL1, archetypes), the observations of each report made its
// components and the details after each archetype arranged into a tree by
// the dotted positions of their sub-IDs.
//
//   Ref<TOCLComboToCollection> m(new TOCLComboToCollection);
//   m->LoadFromText(text);            // "Temp_1"
//   m->GetReports()->Count();         // one per OBR
//
// Towards ZUDAZ it is the read-only Bag "Observations" of its OBX
// observations: iterating walks them in segment order, and every operation
// that would change or combine it raises "Not Supported".
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "hl7/typed/gen/obx.h"
#include "hl7/typed/gen/patient.h"
#include "zudaz_engine/clinical/observationmanager.h"
#include "zudaz_engine/datatypes/oclany.h"

namespace Zudaz {

using ZudazTypes::IOCLBag;
using ZudazTypes::IOCLCollection;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLIterator;
using ZudazTypes::IOCLObservationManager;
using ZudazTypes::IOCLObservationSequence;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IZudazBidirectionalIterator;

class TOCLComboToCollection : public ImplementsValue<TOCLAny, IOCLObservationManager, IOCLBag> {
 public:
  // No message and no lists: what a class creates by name.
  TOCLComboToCollection() = default;
  ~TOCLComboToCollection() override;
  // An empty message of its own and empty lists, already built: the model
  // starts from this and adds messages.
  static Ref<TOCLComboToCollection> CreateEmpty();

  std::string AsString() override;
  Ref<IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "Bag(Observation)"; }

  // IOCLObservationManager
  void AddMessageText(const std::string& text, bool sortOBX) override;
  void AddMessage(THL7ComboBase* container, bool sortOBX) override;
  Ref<IOCLSequence> GetAllergies() override;
  Ref<IOCLObservationSequence> GetArchetypes() override;
  Ref<IOCLSequence> GetMedications() override;
  Ref<IOCLObservationSequence> GetObservations() override;
  Ref<IPID> GetPID() override;
  Ref<IOCLSequence> GetReports() override;
  Ref<IOCLObservationManager> GetManager() override;
  std::string LoadFromText(const std::string& text) override;
  std::string LoadFromCombo(THL7ComboBase* container, bool owns, int32_t start) override;
  std::string LoadFromFile(const std::string& fileName) override;
  Ref<IOCLAny> LoadObservationsFromFile(const Ref<IOCLString>& fileName) override;
  void SetManager(const Ref<IOCLObservationManager>&) override {}

  // The collection face: reads go to the observations list.
  Ref<IOCLBoolean> AllowsDuplicates() override;
  void AddAll(const Ref<IOCLCollection>& other) override;
  Ref<IZudazBidirectionalIterator> CreateBidirectionalIterator(const Ref<IOCLBoolean>& start) override;
  Ref<IOCLInteger> Size() override;
  // Forgets the message (freed when owned) and every list.
  void Clear() override { ClearManager(); }
  Ref<IOCLBoolean> Includes(const Ref<IOCLAny>& element) override;
  int Count() override;
  void Exchange(int i, int j) override;
  Ref<IOCLBoolean> ReservedOne(const Ref<IOCLAny>& argument) override;
  Ref<IOCLAny> GetItem(int position) override;
  void Add(const Ref<IOCLAny>& element) override;
  Ref<IOCLBoolean> IsEmpty() override;
  Ref<IOCLBoolean> IsOrdered() override;
  Ref<IOCLIterator> CreateIterator(const Ref<IOCLBoolean>& start) override;
  Ref<IOCLBoolean> ReservedTwo(const Ref<IOCLAny>& first, const Ref<IOCLAny>& second) override;
  void Remove(const Ref<IOCLAny>& element) override;
  Ref<IOCLIterator> CreateFirstIterator(const Ref<IOCLAny>& ignored) override;
  void Put(int position, const Ref<IOCLAny>& element) override;
  Ref<IOCLBoolean> Sort() override;
  // The Bag's operations: occurrences give no value, the rest raise.
  Ref<IOCLInteger> CountOf(const Ref<IOCLAny>& element) override { return {}; }
  Ref<IOCLBag> Union(const Ref<IOCLCollection>& other) override;
  Ref<IOCLBag> Intersection(const Ref<IOCLCollection>& other) override;
  Ref<IOCLBag> Excluding(const Ref<IOCLAny>& element) override;

  // The manager's message; none before a load.
  THL7ComboBase* GetMessage() const { return message_; }
  // The observation made from the OBX at a message segment number; none
  // when that segment gave none.
  Ref<IOCLObservation> ObservationAtSegment(int32_t segment) const;

 private:
  void ClearManager();
  void MakeLists();
  void BuildCollections(int32_t start);
  bool AcceptOBX(IOBX* obx, int32_t i);
  void CollectMedication(int32_t i);
  void LinkReports();
  void BuildArchetypeTrees();
  void LinkParents();
  void SortArchetypes();
  Ref<IOCLObservationSequence> Observations();

  THL7ComboBase* message_ = nullptr;
  bool built_ = false;
  bool ownsMessage_ = true;
  Ref<IPID> pid_;
  Ref<IOCLObservationSequence> observations_;
  Ref<IOCLSequence> reports_;
  Ref<IOCLObservationSequence> archetypes_;
  Ref<IOCLSequence> medications_;
  Ref<IOCLSequence> allergies_;
  std::map<int32_t, Ref<IOCLObservation>> segmentIndex_;
};

// The loads so far in this process: the number in the next "Temp_" name
// minus one.
int32_t ZudazTemporaryNameCount();

inline const TZudazValueClass kOCLComboToCollectionClass{"TOCLComboToCollection",
                                                         &TOCLAny::New<TOCLComboToCollection>};

}  // namespace Zudaz
