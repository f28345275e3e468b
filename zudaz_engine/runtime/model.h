#pragma once
// The patient model's interface, bound as the predefined variable Model:
// the environment holds a model and binds its parts (patient, observations,
// history) as predefined variables. The class is TOCLModel
// (clinical/patientmodel.h), above the runtime.
#include <string>

#include "zudaz_engine/types/oclintf.h"

class THL7ComboBase;

namespace ZudazTypes {
struct IOCLCTS;
struct IOCLFamilyHistory;
struct IOCLObservationManager;
struct IOCLPatient;
}  // namespace ZudazTypes

namespace ZudazDatatypes {
struct IOCLAbsoluteTime;
}

namespace ZudazLib {
struct IOCLLib;
}

namespace Zudaz {

struct IOCLModel : virtual ZudazTypes::IOCLAny {
  static constexpr TGUID IID = MakeGUID("{8D1C203E-4590-4788-B075-6AE1E2BDB2B2}");
  using Parent = ZudazTypes::IOCLAny;
  // Replaces problems, procedures and family history from CEN past-history text.
  virtual void LoadPastHistory(const std::string& text) = 0;
  // Made empty on first read.
  virtual Ref<ZudazTypes::IOCLObservationManager> GetObservations() = 0;
  // The first message makes the manager and a patient over it; later ones merge.
  virtual void AddMessageText(const std::string& text) = 0;
  // The caller keeps its message; the model works on a copy.
  virtual void AddMessage(THL7ComboBase* message) = 0;
  virtual Ref<ZudazTypes::IOCLObservation> FindArchetype(const std::string& id) = 0;
  virtual Ref<ZudazTypes::IOCLObservation> ArchetypeById(const Ref<ZudazTypes::IOCLString>& id) = 0;
  virtual void EnterLock() = 0;
  virtual bool TryEnterLock() = 0;
  virtual Ref<ZudazTypes::IOCLString> CodesToCumulative(const Ref<ZudazTypes::IOCLCollection>& codes,
                                                        const Ref<ZudazTypes::IOCLInteger>& numberOfResults,
                                                        const Ref<ZudazDatatypes::IOCLAbsoluteTime>& before) = 0;
  virtual void LeaveLock() = 0;
  virtual void ReleaseLock() = 0;
  virtual Ref<ZudazTypes::IOCLObservation> FindObservation(const std::string& archetypeId, const std::string& path) = 0;
  virtual Ref<ZudazTypes::IOCLObservation> FindObservation(const Ref<ZudazTypes::IOCLString>& archetypeId,
                                                           const Ref<ZudazTypes::IOCLString>& path) = 0;
  // Empty without an observation manager.
  virtual Ref<ZudazTypes::IOCLSequence> GetAllergies() = 0;
  virtual Ref<ZudazTypes::IOCLSequence> GetArchetypes() = 0;
  virtual Ref<ZudazTypes::IOCLCTS> GetCTS() = 0;
  virtual Ref<ZudazTypes::IOCLFamilyHistory> GetFamilyHistory() = 0;
  virtual Ref<ZudazLib::IOCLLib> GetLib() = 0;
  virtual Ref<ZudazTypes::IOCLSequence> GetMedications() = 0;
  virtual Ref<ZudazTypes::IOCLPatient> GetPatient() = 0;
  // A new empty Sequence, not kept, until LoadPastHistory.
  virtual Ref<ZudazTypes::IOCLSequence> GetProblemList() = 0;
  virtual Ref<ZudazTypes::IOCLSequence> GetProcedures() = 0;
  virtual Ref<ZudazTypes::IOCLSequence> GetReports() = 0;
  virtual bool HasPatient() = 0;
  virtual Ref<ZudazTypes::IOCLString> ObservationsToString(const Ref<ZudazTypes::IOCLCollection>& observations) = 0;
  virtual void EmptyOperation() = 0;
  // An unknown module name gives the shared undefined value.
  virtual Ref<ZudazTypes::IOCLAny> Run(const Ref<ZudazTypes::IOCLString>& name,
                                       const Ref<ZudazTypes::IOCLSequence>& parameters) = 0;
  virtual void SetLib(const Ref<ZudazLib::IOCLLib>& lib) = 0;
  virtual void SetObservations(const Ref<ZudazTypes::IOCLObservationManager>& manager) = 0;
  virtual void SetPatient(const Ref<ZudazTypes::IOCLPatient>& patient) = 0;
  // A placeholder patient that matches nobody, when the model has none.
  virtual void EnsurePatient() = 0;
  virtual void VisitReports() = 0;
};

}  // namespace Zudaz
