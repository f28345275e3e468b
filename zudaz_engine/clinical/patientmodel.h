#pragma once
// TOCLModel, ZUDAZ type "Model": the record a running program works on.
// It holds the observation manager built from HL7 v2 result messages, the
// patient, the history read from a CEN past-history message, a terminology
// service value and the module library; members are made when first asked
// for.
//
//   Ref<IOCLModel> model(new TOCLModel);
//   model->AddMessageText(oru);               // the manager and a patient over it
//   model->AddMessageText(another);           // merged; the same patient
//   model->LoadPastHistory(history);          // problems, procedures, family
#include <string>

#include "framework/threads/mclsync.h"
#include "zudaz_engine/clinical/history.h"
#include "zudaz_engine/clinical/observationmanager.h"
#include "zudaz_engine/clinical/patient.h"
#include "zudaz_engine/runtime/lib.h"
#include "zudaz_engine/runtime/model.h"
#include "zudaz_engine/terminology/cts.h"

namespace Zudaz {

class TOCLModel : public ImplementsValue<TOCLAny, IOCLModel> {
 public:
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  std::string AsString() override { return "<Observations,Patient>"; }
  std::string GetTypeName() override { return "Model"; }

  void LoadPastHistory(const std::string& text) override;
  Ref<ZudazTypes::IOCLObservationManager> GetObservations() override;
  void AddMessageText(const std::string& text) override;
  void AddMessage(THL7ComboBase* message) override;
  Ref<IOCLObservation> FindArchetype(const std::string& id) override;
  Ref<IOCLObservation> ArchetypeById(const Ref<IOCLString>& id) override;
  void EnterLock() override { lock_.Enter(); }
  bool TryEnterLock() override;
  Ref<IOCLString> CodesToCumulative(const Ref<ZudazTypes::IOCLCollection>& codes,
                                    const Ref<ZudazTypes::IOCLInteger>& numberOfResults,
                                    const Ref<ZudazDatatypes::IOCLAbsoluteTime>& before) override;
  void LeaveLock() override { lock_.Leave(); }
  void ReleaseLock() override { lock_.Leave(); }
  Ref<IOCLObservation> FindObservation(const std::string& archetypeId, const std::string& path) override;
  Ref<IOCLObservation> FindObservation(const Ref<IOCLString>& archetypeId, const Ref<IOCLString>& path) override;
  Ref<ZudazTypes::IOCLSequence> GetAllergies() override;
  Ref<ZudazTypes::IOCLSequence> GetArchetypes() override;
  Ref<ZudazTypes::IOCLCTS> GetCTS() override;
  Ref<ZudazTypes::IOCLFamilyHistory> GetFamilyHistory() override { return familyHistory_; }
  Ref<ZudazLib::IOCLLib> GetLib() override;
  Ref<ZudazTypes::IOCLSequence> GetMedications() override;
  Ref<ZudazTypes::IOCLPatient> GetPatient() override;
  Ref<ZudazTypes::IOCLSequence> GetProblemList() override;
  Ref<ZudazTypes::IOCLSequence> GetProcedures() override;
  Ref<ZudazTypes::IOCLSequence> GetReports() override;
  bool HasPatient() override { return static_cast<bool>(patient_); }
  Ref<IOCLString> ObservationsToString(const Ref<ZudazTypes::IOCLCollection>& observations) override;
  void EmptyOperation() override {}
  Ref<IOCLAny> Run(const Ref<IOCLString>& name, const Ref<ZudazTypes::IOCLSequence>& parameters) override;
  void SetLib(const Ref<ZudazLib::IOCLLib>& lib) override { lib_ = lib; }
  void SetObservations(const Ref<ZudazTypes::IOCLObservationManager>& manager) override { observations_ = manager; }
  void SetPatient(const Ref<ZudazTypes::IOCLPatient>& patient) override { patient_ = patient; }
  void EnsurePatient() override;
  void VisitReports() override;

 private:
  Ref<ZudazTypes::IOCLCTS> cts_;
  Ref<ZudazLib::IOCLLib> lib_;
  Ref<ZudazTypes::IOCLObservationManager> observations_;
  Ref<ZudazTypes::IOCLPatient> patient_;
  TMclCriticalSection lock_;
  Ref<ZudazTypes::IOCLSequence> problemList_;
  Ref<ZudazTypes::IOCLSequence> procedures_;
  Ref<ZudazTypes::IOCLFamilyHistory> familyHistory_;
};

inline const TZudazValueClass kOCLModelClass{"TOCLModel", &TOCLAny::New<TOCLModel>};

// The environment's default model: a manager over the message text (empty
// when there is none), a patient over it and, with history text, the
// history loaded.
Ref<IOCLModel> NewDefaultModel(const std::string& messageText, const std::string& historyText);

}  // namespace Zudaz
