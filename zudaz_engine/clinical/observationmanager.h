#pragma once
// The observation manager's interface: one HL7 v2 message and the clinical
// collections made from it (observations, reports, archetypes, medications,
// allergies). The message-to-collections class answers it, and so does the
// proxy bound as the ZUDAZ variable "ObservationManager", which forwards to
// a manager it can swap; the patient asks it for the PID segment.
//
//   Ref<IOCLObservationManager> m(new Zudaz::TOCLComboToCollection);
//   std::string name = m->LoadFromText(hl7Text);    // "Temp_1"
//   m->GetObservations()->Count();                  // the accepted OBX segments
#include <cstdint>
#include <string>

#include "zudaz_engine/datatypes/collections.h"

class THL7ComboBase;
struct IPID;

namespace ZudazTypes {

using ZudazCollection::IOCLObservationSequence;

struct IOCLObservationManager : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{3E5CD99E-9B3E-4868-80E5-A8A4BEE2C8CC}");
  using Parent = IOCLAny;
  // Parses the text into a container of its own and adds it (AddMessage).
  virtual void AddMessageText(const std::string& text, bool sortOBX) = 0;
  // Appends every segment of container to the manager's message and adds
  // what the appended part holds to the lists; the caller keeps container.
  virtual void AddMessage(THL7ComboBase* container, bool sortOBX) = 0;
  virtual Ref<IOCLSequence> GetAllergies() = 0;
  virtual Ref<IOCLObservationSequence> GetArchetypes() = 0;
  virtual Ref<IOCLSequence> GetMedications() = 0;
  virtual Ref<IOCLObservationSequence> GetObservations() = 0;
  // The message's first PID; none when the message has none.
  virtual Ref<IPID> GetPID() = 0;
  virtual Ref<IOCLSequence> GetReports() = 0;
  // The manager that does the work (a proxy answers the one it wraps).
  virtual Ref<IOCLObservationManager> GetManager() = 0;
  // Each load replaces the message and answers its temporary name
  // ("Temp_" and a process-wide count).
  virtual std::string LoadFromText(const std::string& text) = 0;
  // Takes container as the message, scanning from segment start; with owns
  // the manager frees it (also when the load fails).
  virtual std::string LoadFromCombo(THL7ComboBase* container, bool owns, int32_t start) = 0;
  virtual std::string LoadFromFile(const std::string& fileName) = 0;
  // LoadFromFile with the String's text; the temporary name as a String.
  virtual Ref<IOCLAny> LoadObservationsFromFile(const Ref<IOCLString>& fileName) = 0;
  // A proxy takes the manager as its new target; a manager ignores it.
  virtual void SetManager(const Ref<IOCLObservationManager>& manager) = 0;
};

}  // namespace ZudazTypes
