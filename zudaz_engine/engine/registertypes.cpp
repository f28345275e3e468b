#include "zudaz_engine/engine/registertypes.h"

#include <atomic>
#include <mutex>
#include <set>

#include "zudaz_engine/clinical/allergy.h"
#include "zudaz_engine/clinical/codedvalue.h"
#include "zudaz_engine/clinical/factory.h"
#include "zudaz_engine/clinical/glifdecision.h"
#include "zudaz_engine/clinical/hdvalue.h"
#include "zudaz_engine/clinical/history.h"
#include "zudaz_engine/clinical/managerproxy.h"
#include "zudaz_engine/clinical/medication.h"
#include "zudaz_engine/clinical/observation.h"
#include "zudaz_engine/clinical/output.h"
#include "zudaz_engine/clinical/patient.h"
#include "zudaz_engine/clinical/patientmodel.h"
#include "zudaz_engine/clinical/structurednumeric.h"
#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/datatypes/annotatedbooleans.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/durations.h"
#include "zudaz_engine/datatypes/gts.h"
#include "zudaz_engine/datatypes/intervals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/datatypes/ratios.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/runtime/modules.h"
#include "zudaz_engine/runtime/zudazmlm.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/cts.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/types/registry.h"

namespace Zudaz {

using ZudazRegistration::IZudazRegistry;
using ZudazTypes::IZudazType;
using ZudazTypes::TZudazTypeVariables;
using ZudazTypes::ZudazTypeVariables;
using Kept = Ref<IZudazType> TZudazTypeVariables::*;

namespace {

// One place in the order. A class step calls the class's declaration; a
// plain step declares a type directly; a collection step declares a named
// collection of an element type. A class step without a declaration holds
// the place of a class the engine does not have yet: it is passed over.
struct TStep {
  const char* name;
  Ref<IZudazType> (*declare)(const Ref<IZudazRegistry>& registry);
  Kept kept;  // nullptr: the type is not kept
  Kept collection = nullptr;  // a collection step: the kept Bag or Sequence
  Kept element = nullptr;     // and the kept element type
  TGUID guid{};
};

template <const char* Name, const ZudazTypes::TZudazValueClass* Class, const TGUID* Guid>
Ref<IZudazType> DeclarePlainly(const Ref<IZudazRegistry>& registry) {
  return registry->Register(Name, ZudazTypes::zkClass, nullptr, Class, *Guid);
}

constexpr char kAny[] = "Any";
constexpr char kString[] = "String";
constexpr char kInteger[] = "Integer";
constexpr char kBoolean[] = "Boolean";
constexpr char kDuration[] = "Duration";
constexpr char kLib[] = "Lib";
constexpr TGUID kAnyIID = ZudazTypes::IOCLAny::IID;
constexpr TGUID kStringIID = ZudazTypes::IOCLString::IID;
constexpr TGUID kIntegerIID = ZudazTypes::IOCLInteger::IID;
constexpr TGUID kBooleanIID = ZudazTypes::IOCLBoolean::IID;
constexpr TGUID kDurationIID = ZudazDatatypes::IOCLDuration::IID;
constexpr TGUID kLibIID = ZudazLib::IOCLLib::IID;
constexpr TGUID kBagIID = ZudazTypes::IOCLBag::IID;
constexpr TGUID kSequenceIID = ZudazTypes::IOCLSequence::IID;

using V = TZudazTypeVariables;

constexpr TStep Bag(const char* name, Kept kept, Kept element) { return {name, nullptr, kept, &V::Bag, element, kBagIID}; }
constexpr TStep Sequence(const char* name, Kept kept, Kept element) {
  return {name, nullptr, kept, &V::Sequence, element, kSequenceIID};
}

// Kept into the variable of the same name, unless the step says otherwise.
const TStep kSteps[] = {
    // Plain declarations first, so that the classes' own can name them.
    {"Any", &DeclarePlainly<kAny, &kOCLAnyClass, &kAnyIID>, &V::Any},
    {"String", &DeclarePlainly<kString, &ZudazDatatypes::kOCLStringClass, &kStringIID>, &V::String},
    {"Integer", &DeclarePlainly<kInteger, &ZudazDatatypes::kOCLIntegerClass, &kIntegerIID>, &V::Integer},
    {"Boolean", &DeclarePlainly<kBoolean, &ZudazDatatypes::kOCLBooleanClass, &kBooleanIID>, &V::Boolean},
    {"Real", &ZudazDatatypes::TOCLReal::RegisterType, &V::Real},
    {"Integer", &ZudazDatatypes::TOCLInteger::RegisterType, &V::Integer},
    {"Boolean", &ZudazDatatypes::TOCLBoolean::RegisterType, &V::Boolean},
    {"String", &ZudazDatatypes::TOCLString::RegisterType, &V::String},
    // The undefined value has no declaration of its own: it runs the Sequence's.
    {"Sequence", &ZudazCollection::TOCLSequence::RegisterType, &V::Undefined},
    {"Any", &TOCLAny::RegisterType, &V::Any},
    {"Sequence", &ZudazCollection::TOCLSequence::RegisterType, &V::Sequence},
    {"Set", &ZudazCollection::TOCLSet::RegisterType, &V::Set},
    {"Bag", &ZudazCollection::TOCLBag::RegisterType, &V::Bag},
    {"Tuple", &ZudazCollection::TOCLTuple::RegisterType, &V::Tuple},
    // Declared plainly so that the absolute times can name it before its class declares it.
    {"Duration", &DeclarePlainly<kDuration, &ZudazDatatypes::kOCLDurationClass, &kDurationIID>, &V::Duration},
    {"AbsoluteTime", &ZudazDatatypes::TOCLAbsoluteTime::RegisterType, &V::AbsoluteTime},
    {"Duration", &ZudazDatatypes::TOCLDuration::RegisterType, &V::Duration},
    {"PhysicalQuantity", &ZudazPhysicalQuantity::TOCLPhysicalQuantity::RegisterType, &V::PhysicalQuantity},
    {"Ratio", &ZudazDatatypes::TOCLRatio::RegisterType, &V::Ratio},
    {"AbsoluteTimeInterval", &ZudazDatatypes::TOCLAbsoluteTimeInterval::RegisterType, nullptr},
    {"DurationInterval", &ZudazDatatypes::TOCLDurationInterval::RegisterType, &V::DurationInterval},
    {"PhysicalQuantityInterval", &ZudazPhysicalQuantity::TOCLPhysicalQuantityInterval::RegisterType,
     &V::PhysicalQuantityInterval},
    {"RealInterval", &ZudazDatatypes::TOCLRealInterval::RegisterType, nullptr},
    {"IntegerInterval", &ZudazDatatypes::TOCLIntegerInterval::RegisterType, nullptr},
    {"CodedValue", &ZudazDomainOntology::TOCLConcept::RegisterType, &V::CodedValue},
    {"ConceptRelationship", &ZudazDomainOntology::TOCLConceptRelationship::RegisterType, nullptr},
    {"HL7CodedValue", &TOCLCodedvalue::RegisterType, nullptr},
    {"StructuredNumeric", &TOCLStructuredNumeric::RegisterType, nullptr},
    {"SnomedAttribute", &ZudazSnomedCT::TOCLSnomedAttribute::RegisterType, &V::SnomedAttribute},
    // The named collections, each after the classes of its elements.
    Bag("Attributes", &V::Attributes, &V::SnomedAttribute),
    {"SnomedAttributeGroup", &ZudazSnomedCT::TOCLSnomedAttributeGroup::RegisterType, &V::SnomedAttributeGroup},
    Bag("Groups", &V::Groups, &V::SnomedAttributeGroup),
    {"SD", &ZudazSnomedCT::TOCLSnomedUtterance::RegisterType, &V::SD},
    {"Observation", &TOCLObservation::RegisterType, &V::Observation},
    {"Patient", &TOCLPatient::RegisterType, &V::Patient},
    Bag("Observations", &V::Observations, &V::Observation),
    {"ObservationManager", &TOCLObservationManagerProxy::RegisterType, &V::ObservationManager},
    {"GTS", &ZudazDatatypes::TOCLGTS::RegisterType, &V::GTS},
    {"Medication", &TOCLMedication::RegisterType, &V::Medication},
    {"Allergy", &TOCLAllergy::RegisterType, &V::Allergy},
    // The plain declaration before the classes that name it.
    {"Lib", &DeclarePlainly<kLib, &ZudazLib::kOCLLibClass, &kLibIID>, &V::Lib},
    {"CTS_ValidationCodeReturn", &ZudazCTS::TOCL_ValidationCodeReturn::RegisterType, &V::CTS_ValidationCodeReturn},
    {"CTS", &ZudazCTS::TOCL_CTS::RegisterType, &V::CTS},
    {"PastHistory", &TOCLPastHistory::RegisterType, &V::PastHistory},
    {"Procedure", &TOCLProcedure::RegisterType, &V::Procedure},
    {"ClinicalGenomicObservation", &TOCLClinicalGenomicObservation::RegisterType, &V::ClinicalGenomicObservation},
    Bag("GenomicObservations", &V::GenomicObservations, &V::ClinicalGenomicObservation),
    {"ClinicalGenomicChoice", &TOCLClinicalGenomicChoice::RegisterType, &V::ClinicalGenomicChoice},
    {"Relative", &TOCLRelative::RegisterType, &V::Relative},
    {"FamilyHistory", &TOCLFamilyHistory::RegisterType, &V::FamilyHistory},
    {"ObservationSequence", &ZudazCollection::TOCLObservationList::RegisterType, &V::ObservationSequence},
    Sequence("ProblemList", &V::ProblemList, &V::PastHistory),
    Sequence("Procedures", &V::Procedures, &V::Procedure),
    Sequence("Reports", &V::Reports, &V::Observation),
    Sequence("Archetypes", &V::Archetypes, &V::Observation),
    Sequence("Allergies", &V::Allergies, &V::Allergy),
    Sequence("Medications", &V::Medications, &V::Medication),
    {"Model", &TOCLModel::RegisterType, &V::Model},
    {"Provider", &TOCLProvider::RegisterType, nullptr},
    {"Output", &TOCLOutput::RegisterType, nullptr},
    {"MLM", &ZudazMLM::TOCLMLM::RegisterType, nullptr},
    {"GLIFDecisionResult", &TOCLGLIFDecisionResult::RegisterType, nullptr},
    // Kept: the annotated Boolean answers its own type.
    {"AnnotatedBoolean", &ZudazDatatypes::TOCLAnnotatedBoolean::RegisterType, &V::AnnotatedBoolean},
    {"Module", &ZudazLib::TOCLModule::RegisterType, &V::Module},
    Sequence("Modules", &V::Modules, &V::Module),
    {"Lib", &ZudazLib::TOCLLib::RegisterType, &V::Lib},
    {"HD", &THDValue::RegisterType, &V::HD},
    {"Factory", &TOCLFactory::RegisterType, nullptr},
};

// A collection named again (a registration run again after a failure)
// keeps its type object and takes the base, element and GUID anew.
Ref<IZudazType> DeclareCollection(const Ref<IZudazRegistry>& registry, const TStep& step) {
  const TZudazTypeVariables& v = ZudazTypeVariables();
  const Ref<IZudazType>& base = v.*step.collection;
  const Ref<IZudazType>& element = v.*step.element;
  if (!registry->Contains(step.name)) return registry->RegisterCollection(step.name, base, element, step.guid);
  Ref<IZudazType> t = registry->Find(step.name);
  t->SetKind(base->GetKind());
  t->SetParent(base);
  t->SetImplementingClass(base->GetImplementingClass());
  t->SetElementType(element);
  t->SetGUID(step.guid);
  return t;
}

std::mutex& RegistrationLock() {
  static std::mutex* lock = new std::mutex;  // never destroyed: used while the process ends
  return *lock;
}
std::atomic<bool> gDone{false};
bool gFailedBefore = false;  // under RegistrationLock
std::atomic<TZudazTypeStepHook> gHook{nullptr};

}  // namespace

void RegisterZudazTypes() {
  if (gDone.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> guard(RegistrationLock());
  if (gDone.load(std::memory_order_relaxed)) return;
  Ref<IZudazRegistry> registry = ZudazRegistration::GetZudazRegistry();
  TZudazTypeVariables& kept = ZudazTypeVariables();
  // After a failed run the types it declared keep their objects, but their
  // classes declare the members again: each gets empty member tables where
  // the run meets it first, so the types end as after one clean run (and a
  // property declared twice does not raise the table's duplicate error).
  const bool rerun = gFailedBefore;
  std::set<std::string> renewed;
  auto renew = [&](const char* name) {
    if (!rerun || !renewed.insert(UpperCase(name)).second || !registry->Contains(name)) return;
    Ref<IZudazType> t = registry->Find(name);
    Ref<ZudazTypes::ISymbolTable> methods(new ZudazTypes::TSymbolTable);
    methods->SetDuplicates(t->GetMethods()->GetDuplicates());
    t->SetMethods(methods);
    t->SetProperties(Ref<ZudazTypes::ISymbolTable>(new ZudazTypes::TSymbolTable));
  };
  gFailedBefore = true;  // until the loop completes
  for (const TStep& step : kSteps) {
    Ref<IZudazType> type;
    if (step.collection) {
      // Waits for the class of its elements.
      if (!(kept.*step.element)) continue;
      if (TZudazTypeStepHook hook = gHook.load()) hook(step.name);
      type = DeclareCollection(registry, step);
    } else {
      if (!step.declare) continue;
      if (TZudazTypeStepHook hook = gHook.load()) hook(step.name);
      renew(step.name);
      type = step.declare(registry);
    }
    if (step.kept) kept.*step.kept = type;
  }
  gFailedBefore = false;
  gDone.store(true, std::memory_order_release);
}

bool ZudazTypesRegistered() { return gDone.load(std::memory_order_acquire); }

TZudazTypeStepHook SetZudazTypeStepHook(TZudazTypeStepHook hook) { return gHook.exchange(hook); }

}  // namespace Zudaz
