/*
 * Presents the PID segment of an HL7 message as the ZUDAZ type "Patient", whose properties have
 * readers but no writers. The getters all start at GetPID, which picks the manager's segment or an
 * empty one kept by the patient, and go on to a field or to the repetition of a wanted kind. No
 * text is cached, so a read after the manager has loaded another message shows the new patient.
 * RegisterType ties the getters to their property names and adds age_at, which works from the date
 * of birth.
 */
#include "zudaz_engine/clinical/patient.h"

#include "framework/core/strutils.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/core/hl7combobase.h"
#include "hl7/core/identifiers.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"

namespace Zudaz {

using ZudazDatatypes::IOCLAbsoluteTime;
using ZudazDatatypes::TOCLAbsoluteTime;
using ZudazDatatypes::TOCLString;

namespace {

Ref<IOCLString> Text(const std::string& text) { return TOCLString::CreateWithText(text); }

// The reader of a String property: one getter of the patient.
template <Ref<IOCLString> (IOCLPatient::*Getter)()>
void ReadText(const Ref<ZudazTypes::IZudazValue>& self, Ref<ZudazTypes::IZudazValue>& value) {
  // The getter is a template argument and not captured data, so each instantiation is a plain
  // function that can stand in a constant table.
  value = (As<IOCLPatient>(self).get()->*Getter)();
}

// The XTN-1 of the phone list's repetition of a kind.
Ref<IOCLString> Phone(const Ref<IHL7XTNList>& list, TXTNType kind) {
  // The item is used at once, so this relies on the list answering one for a kind it does not
  // hold.
  return Text(list->GetItemOfType(kind)->GetFullNumber());
}

}  // namespace

// Stores the manager without asking it for anything, so a patient can be made before a message is
// loaded.
Ref<IOCLPatient> TOCLPatient::CreateForManager(const Ref<IOCLObservationManager>& manager) {
  Ref<TOCLPatient> patient(new TOCLPatient);
  patient->manager_ = manager;
  return patient;
}

// A manager whose message has no PID gives none; the patient then reads an
// empty PID of its own, as one without a manager does.
Ref<IPID> TOCLPatient::GetPID() {
  // The manager is asked on each call, so its PID takes over from the patient's own segment as
  // soon as there is one.
  if (manager_) {
    if (Ref<IPID> pid = manager_->GetPID()) return pid;
  }
  // Made on first need and then kept, so later reads without a message PID use the same segment.
  if (!ownPID_) ownPID_ = As<IPID>(CreateHL7Segment("PID", nullptr));
  return ownPID_;
}

// The address getters all read this one repetition, so they describe the same address.
Ref<IHL7XAD> TOCLPatient::HomeAddress() { return GetPID()->GetPatient_Address_List()->GetItemOfType(xadPrimary); }

Ref<IOCLString> TOCLPatient::Identifier(uint8_t kind) {
  const std::string number = GetPID()->GetInternal_ID_List()->GetItemOfType(kind)->GetIDNumber();
  // A missing number answers the globals' empty String and not null, so callers can use the result
  // without a test.
  if (number.empty()) return GetZudazGlobals()->GetEmptyString();
  return Text(number);
}

Ref<IOCLAny> TOCLPatient::AgeAt(const Ref<IOCLAbsoluteTime>& date) {
  // An absent or undefined date gives an undefined Integer and not 0, which keeps an unknown age
  // apart from that of a newborn.
  if (IsAbsentOrUndefined(date)) return TOCLAny::CreateUndefined<ZudazDatatypes::TOCLInteger>();
  return GetDateOfBirth()->AgeAt(date);
}

Ref<IOCLString> TOCLPatient::GetCity() { return Text(HomeAddress()->GetCity()); }
Ref<IOCLString> TOCLPatient::GetCounty() { return Text(HomeAddress()->GetCounty()); }
Ref<IOCLString> TOCLPatient::GetPostcode() { return Text(HomeAddress()->GetPostCode()); }
Ref<IOCLString> TOCLPatient::GetStreetAddress() { return Text(HomeAddress()->GetStreetAddress()); }

// Converts the PID's text on each call; AgeAt goes through here too, so both use the same birth
// date.
Ref<IOCLAbsoluteTime> TOCLPatient::GetDateOfBirth() {
  return TOCLAbsoluteTime::CreateFromText(GetPID()->GetDate_Of_Birth());
}

Ref<IOCLString> TOCLPatient::GetDisplayAddress() {
  Ref<IHL7XAD> home = HomeAddress();
  std::string text;
  // Empty parts are skipped so that they leave no double blanks. Street "1 High St", no city,
  // state "QLD" and postcode "4000" build "1 High St QLD 4000 ", and Trim then takes off the last
  // blank. The county is not part of this text.
  for (const std::string& part : {home->GetStreetAddress(), home->GetCity(), home->GetState(), home->GetPostCode()}) {
    if (!part.empty()) text += part + " ";
  }
  return Text(Trim(text));
}

// These three differ only in the kind of identifier they ask for.
Ref<IOCLString> TOCLPatient::GetDVA() { return Identifier(cxDVA); }
Ref<IOCLString> TOCLPatient::GetHCC() { return Identifier(cxHCCard); }
Ref<IOCLString> TOCLPatient::GetMedicareID() { return Identifier(cxMedicare); }

Ref<IOCLString> TOCLPatient::GetPatientID() {
  // The order is the preference: a Medicare number wins, and the second kind counts only when that
  // is empty. With no Medicare number and "12345" under cxHomeZVPatientID, the answer is "12345";
  // with neither, it is the shared empty String.
  for (uint8_t kind : {cxMedicare, cxHomeZVPatientID}) {
    const std::string number = GetPID()->GetInternal_ID_List()->GetItemOfType(kind)->GetIDNumber();
    if (!number.empty()) return Text(number);
  }
  return GetZudazGlobals()->GetEmptyString();
}

// The name parts are all taken from the name at index 0, so they belong together; other
// repetitions are not read.
Ref<IOCLString> TOCLPatient::GetFamilyName() { return Text(GetPID()->GetPatient_Name(0)->GetFamilyName()); }
Ref<IOCLString> TOCLPatient::GetGivenName() { return Text(GetPID()->GetPatient_Name(0)->GetGivenName()); }
Ref<IOCLString> TOCLPatient::GetMiddleName() { return Text(GetPID()->GetPatient_Name(0)->GetMiddleName()); }
Ref<IOCLString> TOCLPatient::GetPrefix() { return Text(GetPID()->GetPatient_Name(0)->GetPrefix()); }
Ref<IOCLString> TOCLPatient::GetGender() { return Text(GetPID()->GetSex()); }

Ref<IOCLString> TOCLPatient::GetHomePhone() { return Phone(GetPID()->GetPhone_Number_Home_List(), xtnHomePhone); }
// Looked up in the home list under its own kind, so a mobile number held only in the business list
// is not found.
Ref<IOCLString> TOCLPatient::GetMobilePhone() { return Phone(GetPID()->GetPhone_Number_Home_List(), xtnMobile); }
Ref<IOCLString> TOCLPatient::GetWorkPhone() {
  return Phone(GetPID()->GetPhone_Number_Business_List(), xtnWorkPhone);
}

// Needs "AbsoluteTime" in the registry beforehand, as both the birth date and the argument of
// age_at look it up, and the type variables Any, String and Integer.
Ref<IZudazType> TOCLPatient::RegisterType(const Ref<IZudazRegistry>& registry) {
  using ZudazTypes::IZudazValue;
  const ZudazTypes::TZudazTypeVariables& v = ZudazTypes::ZudazTypeVariables();
  Ref<IZudazType> t = registry->Register("Patient", ZudazTypes::zkClass, v.Any, &kOCLPatientClass, IOCLPatient::IID);
  t->SetClassName("TOCLPatient");
  t->AddProperty(
      "date_of_birth", registry->Find("AbsoluteTime"),
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCLPatient>(s)->GetDateOfBirth(); }, nullptr);
  struct TText {
    const char* name;
    ZudazTypes::TZudazReadBody reader;
  };
  // ZUDAZ programs use these names, so their uneven spelling ("familyname" but "homePhone") has to
  // stay as it is.
  static constexpr TText kTexts[] = {
      {"familyname", &ReadText<&IOCLPatient::GetFamilyName>},
      {"givenname", &ReadText<&IOCLPatient::GetGivenName>},
      {"middlename", &ReadText<&IOCLPatient::GetMiddleName>},
      {"prefix", &ReadText<&IOCLPatient::GetPrefix>},
      {"gender", &ReadText<&IOCLPatient::GetGender>},
      {"streetaddress", &ReadText<&IOCLPatient::GetStreetAddress>},
      {"county", &ReadText<&IOCLPatient::GetCounty>},
      {"postcode", &ReadText<&IOCLPatient::GetPostcode>},
      {"homePhone", &ReadText<&IOCLPatient::GetHomePhone>},
      {"mobilePhone", &ReadText<&IOCLPatient::GetMobilePhone>},
      {"workPhone", &ReadText<&IOCLPatient::GetWorkPhone>},
      {"city", &ReadText<&IOCLPatient::GetCity>},
      {"displayAddress", &ReadText<&IOCLPatient::GetDisplayAddress>},
      {"medicareID", &ReadText<&IOCLPatient::GetMedicareID>},
      {"DVA", &ReadText<&IOCLPatient::GetDVA>},
      {"HCC", &ReadText<&IOCLPatient::GetHCC>},
      {"patient_id", &ReadText<&IOCLPatient::GetPatientID>},
  };
  // The null last argument is the place of the writer, which none of these properties has.
  for (const TText& text : kTexts) t->AddProperty(text.name, v.String, text.reader, nullptr);
  t->AddMethod("age_at", {"date"}, {registry->Find("AbsoluteTime")}, v.Integer,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 // The result is passed on as Any, since AgeAt may answer an undefined value.
                 r = As<IOCLPatient>(s)->AgeAt(As<IOCLAbsoluteTime>(a->GetItem(0)));
               });
  return t;
}

}  // namespace Zudaz
