// The observation pass and laboratory results: each panel's labs with the
// test's codes, a value typed by the form of the result text, a reference
// range and the panel's time and specimen.
#include "models/patient_record/vmr/observations.h"

#include "framework/core/strutils.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_REAL.h"
#include "iso21090/TPQ.h"
#include "iso21090/TREAL.h"
#include "iso21090/TSequence_ED_.h"
#include "iso21090/TTEL.h"
#include "models/patient_record/vmr/codesystems.h"
#include "models/patient_record/vmr/extracttext.h"
#include "models/patient_record/vmr/patientroot.h"
#include "platform/sysutils.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

namespace {

// The text as a number, read locale-free; the conversion error for text
// that is none.
Ref<IOCLReal> Number(const std::string& text) { return NewString(text)->toReal(); }
Ref<TPQ> Quantity(const std::string& number, const Ref<IOCLString>& units) {
  return TPQ::CreateFromValueUnit(Number(number), units);
}
Ref<TED> TextOnly(const Ref<IOCLString>& language, const Ref<IOCLString>& value) {
  return TED::CreateValued(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, language, nullptr, nullptr, nullptr,
                           nullptr, value, nullptr);
}
Ref<IOCLBoolean> Closed() { return TOCLBoolean::FromBoolean(true); }
// A concept's string as it holds it: an unset one reads as undefined.
Ref<IOCLString> Held(const Ref<IOCLString>& s) { return s && !s->GetunDefined() ? s : nullptr; }

// The panel's specimen concept: by its KZUID, else its local code, named
// by its name; nothing without any of the three.
Ref<TCD> SpecimenConcept(TSinglePatient& record, const Ref<nhin::Tcd>& specimen) {
  if (!specimen) return nullptr;
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TCD> cd;
  if (Ref<IOCLInteger> kzuid = specimen->Getkzuid()) {
    cd = new TCD;
    cd->Setcode(NewString(kzuid->GetasString()));
    cd->SetcodeSystem(systems->GetKZUIDSystemOid());
    cd->SetcodeSystemName(systems->GetKZUIDSystemName());
  } else if (Ref<IOCLString> code = specimen->Getcode()) {
    cd = new TCD;
    cd->Setcode(code);
    cd->SetcodeSystem(systems->GetNhinLabSpecimenCodeSystemOid());
    cd->SetcodeSystemName(systems->GetNhinLabSpecimenCodeSystemName());
  }
  // A name alone still gives a concept, one with a display name but no code.
  if (!IsBlank(specimen->Getname())) {
    if (!cd) cd = new TCD;
    cd->SetdisplayName(TST::CreateValued(record.GetDisplayLanguage(), nullptr, specimen->Getname()));
  }
  return cd;
}

// The key parts a lab's term-map keys start with.
std::vector<std::string> LabTestParts(nhin::Tpanel& panel, nhin::Tlab& lab) {
  // The order is part of the key: specimen code, specimen name, test, panel type. A missing part
  // stays as an empty string, so the later parts keep their positions.
  Ref<nhin::Tcd> specimen = panel.Getspecimen();
  return {specimen ? TextOrEmpty(specimen->Getcode()) : std::string(),
          specimen ? TextOrEmpty(specimen->Getname()) : std::string(), TextOrEmpty(lab.Gettest()),
          TextOrEmpty(panel.Get_type_())};
}

void AddLabTestTranslations(TSinglePatient& record, nhin::Tpanel& panel, nhin::Tlab& lab, TSequence_CD_& target) {
  AddTermMapTranslations(record, TermKey(TTermKey::LabTest, LabTestParts(panel, lab)), target);
}

void AddLabResultTranslations(TSinglePatient& record, nhin::Tpanel& panel, nhin::Tlab& lab, TSequence_CD_& target) {
  // The result key extends the test key's four parts with units and result, so one result text can
  // map to different concepts for different tests or units.
  std::vector<std::string> parts = LabTestParts(panel, lab);
  parts.push_back(TextOrEmpty(lab.Getunits()));
  parts.push_back(TextOrEmpty(lab.Getresult()));
  AddTermMapTranslations(record, TermKey(TTermKey::LabTestResult, parts), target);
}

// The test's concepts in their order of preference: the primary one with
// the others, then the term map's, as its translations.
Ref<TCD> LabCode(TSinglePatient& record, nhin::Tpanel& panel, nhin::Tlab& lab) {
  // Candidates are gathered in the order test name, local name, LOINC, KZUID, term map. With a
  // test name, a LOINC code and one mapped code, the test name is primary and its translations are
  // the LOINC concept, then the mapped one.
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TST> display;
  if (!IsBlank(lab.Gettest()))
    display = TST::CreateValued(record.GetDisplayLanguage(), nullptr, NewString(Trim(lab.Gettest()->GetasString())));
  auto coded = [&](const Ref<IOCLString>& code, const Ref<IOCLString>& oid, const Ref<IOCLString>& name) {
    return TCD::CreateValued(code, oid, name, nullptr, nullptr, display, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr);
  };
  std::vector<Ref<TCD>> candidates;
  Ref<TCD> testConcept;
  if (!IsBlank(lab.Gettest())) {
    testConcept = coded(lab.Gettest(), systems->GetNhinLabTestNameSystemOid(), systems->GetNhinLabTestNameSystemName());
    candidates.push_back(testConcept);
  }
  if (!IsBlank(lab.GetlocalName()))
    candidates.push_back(
        coded(lab.GetlocalName(), systems->GetNhinLabLocalCodeSystemOid(), systems->GetNhinLabLocalCodeSystemName()));
  if (!IsBlank(lab.Getloinc()))
    candidates.push_back(coded(lab.Getloinc(), systems->GetLOINCSystemOid(), systems->GetLOINCSystemName()));
  if (Ref<IOCLInteger> kzuid = lab.Getkzuid(); kzuid && !kzuid->GetunDefined() && !Trim(kzuid->GetasString()).empty())
    candidates.push_back(
        coded(NewString(kzuid->GetasString()), systems->GetKZUIDSystemOid(), systems->GetKZUIDSystemName()));
  Ref<TSequence_CD_> mapped(new TSequence_CD_);
  AddLabTestTranslations(record, panel, lab, *mapped);
  for (int32_t i = 0, n = mapped->GetCount(); i < n; ++i) candidates.push_back(mapped->GetItem(i));
  // An empty concept rather than null, so a lab's code is set even when nothing identifies the
  // test.
  if (candidates.empty()) return Ref<TCD>(new TCD);
  Ref<TCD> primary = testConcept ? testConcept : candidates.front();
  Ref<TSequence_CD_> others(new TSequence_CD_);
  // Compares references, not codes: only the primary object itself is left out, so a translation
  // may repeat its code.
  for (const Ref<TCD>& c : candidates)
    if (c != primary) Append(*others, c);
  primary->Settranslation(others);
  return primary;
}

// The result text as a value: a term-map concept, a number, a quantity, an
// interval or a text.
Ref<IOCLAny> LabValue(TSinglePatient& record, nhin::Tpanel& panel, nhin::Tlab& lab) {
  // The caller must have checked that the lab has a result, as its text is read below without a
  // test for null. The term map is asked first, so a mapped result becomes a concept even when its
  // text is a number.
  Ref<IOCLString> result = lab.Getresult();
  Ref<IOCLString> units = lab.Getunits();
  Ref<TSequence_CD_> codes(new TSequence_CD_);
  AddLabResultTranslations(record, panel, lab, *codes);
  // Only the first mapped concept is used. Its fields go into a new concept together with the
  // result text.
  if (codes->GetCount() > 0) {
    Ref<TCD> first = codes->GetItem(0);
    return Ref<IOCLAny>(TCD::CreateValued(Held(first->Getcode()), Held(first->GetcodeSystem()),
                                          Held(first->GetcodeSystemName()), Held(first->GetcodeSystemVersion()),
                                          Held(first->GetcodingRationale()), first->GetdisplayName(),
                                          Held(first->Getid()),
                                          TextOnly(record.GetDisplayLanguage(), result), nullptr, nullptr, nullptr,
                                          nullptr)
                            .get());
  }
  std::string low, high;
  // A single number comes back in low; high is read only for a range.
  const TNumericResult kind = SplitNumericResult(result->GetasString(), low, high);
  const bool withUnits = !IsBlank(units);
  // Every number keeps the result text as its original text.
  auto withText = [&](auto value) {
    value->SetoriginalText(TextOnly(nullptr, result));
    return Ref<IOCLAny>(value.get());
  };
  if (kind == TNumericResult::NotNumeric) {
    // A result of exactly "NEG", once trimmed, counts as 0 when the lab has a low or high limit;
    // without limits it stays text. With units mg/dL the value is the quantity 0 mg/dL, with blank
    // units the plain number 0.
    if (Trim(result->GetasString()) == "NEG" && (lab.Getlow() || lab.Gethigh()))
      return withUnits ? withText(Quantity("0", units)) : withText(TREAL::CreateValued(Number("0")));
    return Ref<IOCLAny>(TST::CreateValued(nullptr, nullptr, result).get());
  }
  if (kind == TNumericResult::Range) {
    // A result split into low 3 and high 5 gives an interval closed at both ends, of quantities
    // when there are units and of plain numbers otherwise. The high end is passed before the low
    // one.
    if (withUnits)
      return withText(
          TIVL_PQ::CreateValued(nullptr, Quantity(high, units), Closed(), Quantity(low, units), Closed(), nullptr));
    return withText(TIVL_REAL::CreateValued(nullptr, TREAL::CreateValued(Number(high)), Closed(),
                                            TREAL::CreateValued(Number(low)), Closed(), nullptr));
  }
  if (units) return withText(Quantity(low, units));
  return withText(TREAL::CreateValued(Number(low)));
}

// A limit that bounds the range: a number text. A blank limit is none; one
// that looks numeric but is no number raises.
bool Limit(const Ref<IOCLString>& limit) {
  // Text that IsFloatText rejects sets no bound and raises nothing; text that passes goes on to
  // Number, where a failed conversion raises.
  return limit && !Trim(limit->GetasString()).empty() && IsFloatText(limit->GetasString());
}

void ConvertLabResult(TObservationBuild& build, nhin::Tpanel& panel, nhin::Tlab& lab, TObservation& panelObservation,
                      const Ref<TCD>& specimen) {
  TSinglePatient& record = build.record;
  Ref<TObservation> o(new TObservation);
  if (!IsBlank(lab.Getid())) o->Setid(lab.Getid());
  o->Setcode(LabCode(record, panel, lab));
  if (lab.Getresult()) o->Setvalue(LabValue(record, panel, lab));
  Ref<IOCLString> units = lab.Getunits();
  // The reference range is made of quantities, so the limits are used only when the lab has units.
  if (units) {
    Ref<IOCLString> high = lab.Gethigh();
    Ref<IOCLString> low = lab.Getlow();
    // The range is created by the first usable limit. A high of 5 with a blank low gives a range
    // with only its high end; with neither limit usable the range stays unset.
    if (Limit(high)) {
      Ref<TPQ> bound = Quantity(high->GetasString(), units);
      if (!o->GetreferenceRange()) o->SetreferenceRange(Ref<TIVL_PQ>(new TIVL_PQ));
      o->GetreferenceRange()->Sethigh(bound);
    }
    if (Limit(low)) {
      Ref<TPQ> bound = Quantity(low->GetasString(), units);
      if (!o->GetreferenceRange()) o->SetreferenceRange(Ref<TIVL_PQ>(new TIVL_PQ));
      o->GetreferenceRange()->Setlow(bound);
    }
  }
  // The time is the panel's, so its labs share it; when DateOf gives none, the effective date
  // stays unset.
  if (Ref<ITS> resulted = DateOf(panel.Getresulted())) o->SeteffectiveDate(resulted);
  o->Setspecimen_code(specimen);
  // Filed twice: in the pass's flat list and as a component of the panel. The component list must
  // already exist, which ConvertPanel sees to.
  Append(*build.observation, o);
  Append(*panelObservation.Getcomponents(), o);
}

}  // namespace

TObservationBuild NewObservationBuild(TSinglePatient& record) {
  TObservationBuild build{record, Ref<TSequence_Observation_>(new TSequence_Observation_), Ref<TVitals>(new TVitals),
                          nullptr};
  // Makes a fresh list on each call, so no two of the vital signs share one.
  auto list = [] { return Ref<TSequence_Observation_>(new TSequence_Observation_); };
  TVitals& v = *build.vitals;
  v.SetbloodPressure(list());
  v.Setheight(list());
  v.Setweight(list());
  v.Setpulse(list());
  v.Settemperature(list());
  v.SetBMI(list());
  v.Setpulse_oximetry(list());
  v.Setrespiration(list());
  v.Setpain(list());
  build.healthFactors = list();
  return build;
}

void BuildObservations(TObservationBuild& build, nhin::Tresults& raw) {
  // The order of the three groups decides the order in which entries reach the collections. A
  // missing group or a null entry is skipped, while an error raised by an entry ends the pass.
  if (Ref<nhin::Tpanels> panels = raw.Getpanels())
    ForEachEntry(panels->Getpanel(), [&](const Ref<nhin::Tpanel>& p) {
      if (p) ConvertPanel(build, *p);
    });
  if (Ref<nhin::Tvitals> vitals = raw.Getvitals())
    ForEachEntry(vitals->Getvital(), [&](const Ref<nhin::Tvital>& v) {
      if (v) ConvertVital(build, *v);
    });
  if (Ref<nhin::ThealthFactors> factors = raw.GethealthFactors())
    ForEachEntry(factors->Getfactor(), [&](const Ref<nhin::ThealthFactor>& f) {
      if (f) AddHealthFactor(build, *f);
    });
}

void ConvertPanel(TObservationBuild& build, nhin::Tpanel& panel) {
  Ref<ITermCodeSystems> systems = GetTermCodeSystems();
  Ref<TObservation> p(new TObservation);
  if (!IsBlank(panel.Getid())) p->Setid(panel.Getid());
  if (!IsBlank(panel.GetgroupName())) {
    Ref<TCD> code(new TCD);
    code->Setcode(panel.GetgroupName());
    code->SetcodeSystem(systems->GetNhinPanelGroupNameSystemOid());
    code->SetcodeSystemName(systems->GetNhinPanelGroupNameSystemName());
    p->Setcode(code);
  }
  Ref<TCD> specimen = SpecimenConcept(build.record, panel.Getspecimen());
  p->Setspecimen_code(specimen);
  if (Ref<ITS> resulted = DateOf(panel.Getresulted())) p->SeteffectiveDate(resulted);
  // Has to be set before the labs are converted, since each lab appends itself here. A panel
  // without values keeps an empty list, not null.
  p->Setcomponents(Ref<TSequence_Observation_>(new TSequence_Observation_));
  if (Ref<nhin::Tvalues> values = panel.Getvalues())
    ForEachEntry(values->Getvalue(), [&](const Ref<nhin::Tlab>& lab) {
      if (lab) ConvertLabResult(build, panel, *lab, *p, specimen);
    });
  // The panel goes in after its labs: one with two labs adds three observations, the panel last.
  Append(*build.observation, p);
}

// The three properties of one pass: stored together once it has finished,
// so a failing entry leaves all three unset and every read raises again.
Ref<TSequence_Observation_> TSinglePatient::GetObservation() {
  // A set Observation_ marks a finished pass, so later reads return the same list without
  // converting again.
  if (Observation_) return Observation_;
  Ref<nhin::Iresults> raw = Getraw();
  // Nothing is stored here, so a later read looks for the extract again.
  if (!raw) return nullptr;
  TObservationBuild build = NewObservationBuild(*this);
  BuildObservations(build, *raw);
  Vitals_ = build.vitals;
  HealthFactors_ = build.healthFactors;
  Observation_ = build.observation;
  return Observation_;
}

Ref<TVitals> TSinglePatient::GetVitals() {
  // Runs the whole pass, which fills the observations and health factors as well. Without an
  // extract the result is still null.
  if (!Vitals_) GetObservation();
  return Vitals_;
}

Ref<TSequence_Observation_> TSinglePatient::GetHealthFactors() {
  if (!HealthFactors_) GetObservation();
  return HealthFactors_;
}

}  // namespace kzvmr
