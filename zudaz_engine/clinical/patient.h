#pragma once
// The ZUDAZ type "Patient": the patient of the message an observation
// manager holds, every property read from its PID segment when asked (so
// answers follow the manager's loads). Without a manager, or when the
// manager's message has no PID, the patient reads an empty stand-alone PID
// of its own.
//
//   Ref<IOCLPatient> p = TOCLPatient::CreateForManager(manager);
//   p->GetFamilyName()->AsString();                       // PID-5.1 of the first name
//   p->AgeAt(TOCLAbsoluteTime::CreateFromText("20100315"));  // whole years
//
// The address, phone and identifier reads append a default repetition of
// the kind asked for when the PID has none, as the PID's list lookups do.
#include "hl7/typed/gen/patient.h"
#include "zudaz_engine/clinical/hl7rim.h"
#include "zudaz_engine/clinical/observationmanager.h"
#include "zudaz_engine/datatypes/absolutetimes.h"

namespace ZudazTypes {

struct IOCLPatient : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{ACC4E26D-1BBD-4DA8-B954-4A5059524C91}");
  using Parent = IOCLAny;
  // An undefined Integer for an undefined date.
  virtual Ref<IOCLAny> AgeAt(const Ref<ZudazDatatypes::IOCLAbsoluteTime>& date) = 0;
  virtual Ref<IPID> GetPID() = 0;
  virtual Ref<IOCLObservationManager> GetObservationManager() = 0;
  virtual Ref<IOCLString> GetCity() = 0;
  virtual Ref<IOCLString> GetCounty() = 0;
  virtual Ref<ZudazDatatypes::IOCLAbsoluteTime> GetDateOfBirth() = 0;
  virtual Ref<IOCLString> GetDisplayAddress() = 0;
  virtual Ref<IOCLString> GetDVA() = 0;
  virtual Ref<IOCLString> GetFamilyName() = 0;
  virtual Ref<IOCLString> GetGender() = 0;
  virtual Ref<IOCLString> GetGivenName() = 0;
  virtual Ref<IOCLString> GetHCC() = 0;
  virtual Ref<IOCLString> GetMedicareID() = 0;
  virtual Ref<IOCLString> GetMiddleName() = 0;
  // The Medicare number, else the own site's patient id, else empty.
  virtual Ref<IOCLString> GetPatientID() = 0;
  virtual Ref<IOCLString> GetHomePhone() = 0;
  virtual Ref<IOCLString> GetMobilePhone() = 0;
  virtual Ref<IOCLString> GetWorkPhone() = 0;
  virtual Ref<IOCLString> GetPostcode() = 0;
  virtual Ref<IOCLString> GetPrefix() = 0;
  virtual Ref<IOCLString> GetStreetAddress() = 0;
  virtual void SetObservationManager(const Ref<IOCLObservationManager>& manager) = 0;
};

}  // namespace ZudazTypes

namespace Zudaz {

using ZudazTypes::IOCLObservationManager;
using ZudazTypes::IOCLPatient;

class TOCLPatient : public ImplementsValue<THL7RIM, IOCLPatient> {
 public:
  // manager may be empty.
  static Ref<IOCLPatient> CreateForManager(const Ref<IOCLObservationManager>& manager);
  static Ref<IZudazType> RegisterType(const Ref<IZudazRegistry>& registry);

  std::string GetTypeName() override { return "Patient"; }

  Ref<IOCLAny> AgeAt(const Ref<ZudazDatatypes::IOCLAbsoluteTime>& date) override;
  Ref<IPID> GetPID() override;
  Ref<IOCLObservationManager> GetObservationManager() override { return manager_; }
  Ref<IOCLString> GetCity() override;
  Ref<IOCLString> GetCounty() override;
  Ref<ZudazDatatypes::IOCLAbsoluteTime> GetDateOfBirth() override;
  Ref<IOCLString> GetDisplayAddress() override;
  Ref<IOCLString> GetDVA() override;
  Ref<IOCLString> GetFamilyName() override;
  Ref<IOCLString> GetGender() override;
  Ref<IOCLString> GetGivenName() override;
  Ref<IOCLString> GetHCC() override;
  Ref<IOCLString> GetMedicareID() override;
  Ref<IOCLString> GetMiddleName() override;
  Ref<IOCLString> GetPatientID() override;
  Ref<IOCLString> GetHomePhone() override;
  Ref<IOCLString> GetMobilePhone() override;
  Ref<IOCLString> GetWorkPhone() override;
  Ref<IOCLString> GetPostcode() override;
  Ref<IOCLString> GetPrefix() override;
  Ref<IOCLString> GetStreetAddress() override;
  void SetObservationManager(const Ref<IOCLObservationManager>& manager) override { manager_ = manager; }

 private:
  Ref<IHL7XAD> HomeAddress();
  // The PID-3 identifier of a kind (TCXType); the shared empty String when
  // its number is empty.
  Ref<IOCLString> Identifier(uint8_t kind);

  Ref<IOCLObservationManager> manager_;
  Ref<IPID> ownPID_;
};

inline const TZudazValueClass kOCLPatientClass{"TOCLPatient", &TOCLAny::New<TOCLPatient>};

}  // namespace Zudaz
