#pragma once
// The one pass that fills a record's observations, vital signs and health
// factors: its state and the steps for panels, vital entries and health
// factors, each appending to the collections of the pass.
#include "kzvmr/kzvmr.h"
#include "nhin/nhin.h"

namespace kzvmr {

// The collections one pass fills; the record stores them once the pass
// has finished.
struct TObservationBuild {
  TSinglePatient& record;
  Ref<TSequence_Observation_> observation;
  Ref<TVitals> vitals;
  Ref<TSequence_Observation_> healthFactors;
};

// New empty collections, the vital signs with their nine empty lists.
TObservationBuild NewObservationBuild(TSinglePatient& record);
// Every panel, then every vital entry, then every health factor of raw.
void BuildObservations(TObservationBuild& build, nhin::Tresults& raw);

// The panel's lab observations, then the panel observation, which holds
// them as its components.
void ConvertPanel(TObservationBuild& build, nhin::Tpanel& panel);
// A vital entry's measurements, filed by name, and the body-mass index of
// the entry's last height and weight.
void ConvertVital(TObservationBuild& build, nhin::Tvital& vital);
// The unit of a measurement given without units; EOCLException "Unknown
// vital measurement type <name>" for a name that has none.
std::string DefaultVitalUnit(const std::string& name);
// The two halves of a blood-pressure text around its first "/"; EOCLException
// when there is none (or, for the diastolic half, when it is the first or
// last character).
std::string SystolicText(const std::string& text);
std::string DiastolicText(const std::string& text);
// The health factor as an observation, appended to both lists of the pass.
void AddHealthFactor(TObservationBuild& build, nhin::ThealthFactor& factor);
Ref<TObservation> ConvertHealthFactor(TSinglePatient& record, nhin::ThealthFactor& factor);

// Appends item to a typed sequence.
template <class Seq, class T>
void Append(Seq& sequence, const Ref<T>& item) {
  sequence.Add(Ref<IOCLAny>(item.get()));
}

}  // namespace kzvmr
