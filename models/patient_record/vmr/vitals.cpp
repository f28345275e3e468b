// The vital step of the observation pass: each measurement as a quantity or
// a blood-pressure interval, filed in the list of its name, and the body-mass
// index of an entry that holds a height and a weight.
#include <array>
#include <cassert>

#include "iso21090/TIVL_PQ.h"
#include "iso21090/TPQ.h"
#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/observations.h"
#include "models/patient_record/vmr/patientroot.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

namespace {

constexpr char kBloodPressure[] = "BLOOD PRESSURE";
constexpr char kRangeForm[] = "Nhin vital measurement should be a range of the form xxx/yy";

// The text as a number, read locale-free; the conversion error for text
// that is none.
Ref<TPQ> Quantity(const std::string& number, const Ref<IOCLString>& units) {
  return TPQ::CreateFromValueUnit(NewString(number)->toReal(), units);
}
// A limit given as a blank text bounds nothing.
bool Limit(const Ref<IOCLString>& limit) { return limit && !Trim(limit->GetasString()).empty(); }

[[noreturn]] void UnknownType(const std::string& name) {
  throw EOCLException("Unknown vital measurement type " + name);
}

// The vital lists by measurement name; the body-mass index has no name.
using TListGetter = Ref<TSequence_Observation_> (TVitals::*)();
struct TVitalList {
  const char* name;
  TListGetter list;
};
constexpr std::array<TVitalList, 8> kVitalLists = {{
    {kBloodPressure, &TVitals::GetbloodPressure},
    {"HEIGHT", &TVitals::Getheight},
    {"WEIGHT", &TVitals::Getweight},
    {"PULSE", &TVitals::Getpulse},
    {"TEMPERATURE", &TVitals::Gettemperature},
    {"PAIN", &TVitals::Getpain},
    {"PULSE OXIMETRY", &TVitals::Getpulse_oximetry},
    {"RESPIRATION", &TVitals::Getrespiration},
}};

// The last height and weight of one vital entry.
struct TEntryBody {
  Ref<TObservation> height;
  Ref<TObservation> weight;
};

void AddToVitalList(TObservationBuild& build, TEntryBody& body, const std::string& name,
                    const Ref<TObservation>& observation) {
  for (const TVitalList& row : kVitalLists) {
    if (name != row.name) continue;
    Append(*((*build.vitals).*row.list)(), observation);
    if (name == "HEIGHT") body.height = observation;
    if (name == "WEIGHT") body.weight = observation;
    return;
  }
  UnknownType(name);
}

Ref<TCD> MeasurementCode(TSinglePatient& record, nhin::Tmeasurement& m) {
  Ref<TCD> code(new TCD);
  if (Ref<IOCLInteger> kzuid = m.Getkzuid()) code->Setcode(NewString(kzuid->GetasString()));
  code->SetcodeSystemName(NewString("nhin_kzuid"));
  code->SetdisplayName(TST::CreateValued(record.GetDisplayLanguage(), nullptr, m.Getname()));
  return code;
}

Ref<ITS> Taken(nhin::Tvital& vital) {
  return DateOf(vital.Gettaken());
}

Ref<TIVL_PQ> ClosedRange(const Ref<TPQ>& low, const Ref<TPQ>& high) {
  return TIVL_PQ::CreateValued(nullptr, high, TOCLBoolean::FromBoolean(true), low, TOCLBoolean::FromBoolean(true),
                               nullptr);
}

// The measurement's value and reference range by the form it is given in;
// false for one without a value.
bool SetMeasurementValue(TObservation& o, nhin::Tmeasurement& m) {
  Ref<IOCLString> value = m.Getvalue();
  if (!value) return false;
  const std::string name = m.Getname() ? m.Getname()->GetasString() : std::string();
  const std::string text = value->GetasString();
  Ref<IOCLString> units = m.Getunits();
  if (!units && name == kBloodPressure && text.find('/') != std::string::npos) {
    const std::string systolic = SystolicText(text);
    const std::string diastolic = DiastolicText(text);
    Ref<IOCLString> mmHg = NewString("mmHg");
    o.Setvalue(Ref<IOCLAny>(ClosedRange(Quantity(diastolic, mmHg), Quantity(systolic, mmHg)).get()));
    return true;
  }
  if (!units) units = NewString(DefaultVitalUnit(name));
  o.Setvalue(Ref<IOCLAny>(Quantity(text, units).get()));
  if (Limit(m.Gethigh()) && Limit(m.Getlow()))
    o.SetreferenceRange(
        ClosedRange(Quantity(m.Getlow()->GetasString(), units), Quantity(m.Gethigh()->GetasString(), units)));
  return true;
}

// Weight over the square of height, in "bmi".
Ref<TObservation> BodyMassIndex(TSinglePatient& record, nhin::Tvital& vital, const TEntryBody& body) {
  Ref<TPQ> h = Supports<TPQ>(body.height->Getvalue());
  Ref<TPQ> w = Supports<TPQ>(body.weight->Getvalue());
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TObservation> o(new TObservation);
  o->SeteffectiveDate(Taken(vital));
  Ref<TCD> code(new TCD);
  code->Setcode(NewString("60621009"));
  code->SetcodeSystemName(systems->GetSNOMEDCTSystemName());
  code->SetdisplayName(TST::CreateValued(record.GetDisplayLanguage(), nullptr, NewString("Body mass index")));
  o->Setcode(code);
  assert(h && w);  // heights and weights are filed with quantities only
  o->Setvalue(Ref<IOCLAny>(w->opDIVIDE_PQ(h->opMULTIPLY_PQ(h))->convert(NewString("bmi")).get()));
  return o;
}

}  // namespace

std::string DefaultVitalUnit(const std::string& name) {
  if (name == "PULSE" || name == "RESPIRATION") return "min^-1";
  if (name == "PAIN" || name == "PULSE OXIMETRY") return "";
  UnknownType(name);
}

std::string SystolicText(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) throw EOCLException(kRangeForm);
  return text.substr(0, slash);
}

std::string DiastolicText(const std::string& text) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == text.size()) throw EOCLException(kRangeForm);
  return text.substr(slash + 1);
}

void ConvertVital(TObservationBuild& build, nhin::Tvital& vital) {
  Ref<nhin::Tmeasurements> measurements = vital.Getmeasurements();
  if (!measurements) return;
  TEntryBody body;
  ForEachEntry(measurements->Getmeasurement(), [&](const Ref<nhin::Tmeasurement>& m) {
    if (!m) return;
    Ref<TObservation> o(new TObservation);
    o->Setid(m->Getid());
    o->SeteffectiveDate(Taken(vital));
    o->Setcode(MeasurementCode(build.record, *m));
    if (!SetMeasurementValue(*o, *m)) return;
    AddToVitalList(build, body, m->Getname() ? m->Getname()->GetasString() : std::string(), o);
    Append(*build.observation, o);
  });
  if (!body.height || !body.weight) return;
  Ref<TObservation> bmi = BodyMassIndex(build.record, vital, body);
  Append(*build.vitals->GetBMI(), bmi);
  Append(*build.observation, bmi);
}

}  // namespace kzvmr
