#include "zudaz_engine/datatypes/globals.h"

#include <mutex>

#include "framework/core/ebobject.h"
#include "zudaz_engine/datatypes/absolutetimes.h"
#include "zudaz_engine/datatypes/annotatedbooleans.h"
#include "zudaz_engine/datatypes/durations.h"
#include "zudaz_engine/datatypes/gts.h"
#include "zudaz_engine/datatypes/intervals.h"
#include "zudaz_engine/datatypes/ratios.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/types/registry.h"

namespace Zudaz {

using ZudazDatatypes::TOCLBoolean;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLString;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLString;
using ZudazTypes::TOCLBool;

namespace {

class TZudazGlobals : public Implements<TebInterfacedObject, IZudazGlobals> {
 public:
  TZudazGlobals()
      : false_(ZudazDatatypes::TOCLBooleanConstant::CreateWithValue(ZudazTypes::oclFalse)),
        emptyString_(TOCLString::CreateWithText("")),
        snomed_(TOCLString::CreateWithText("SNOMED-CT")),
        true_(ZudazDatatypes::TOCLBooleanConstant::CreateWithValue(ZudazTypes::oclTrue)),
        undefined_(new ZudazCollection::TOCLUndefined),
        unknown_(ZudazDatatypes::TOCLBooleanConstant::CreateWithValue(ZudazTypes::oclUnknown)),
        zero_(TOCLInteger::CreateWithValue(0)) {}

  Ref<IOCLBoolean> GetFalse() override { return false_; }
  Ref<IOCLBoolean> GetTrue() override { return true_; }
  Ref<IOCLAny> GetUndefined() override { return undefined_; }
  Ref<IOCLBoolean> GetUnknown() override { return unknown_; }
  Ref<IOCLString> GetEmptyString() override { return emptyString_; }
  Ref<IOCLString> GetSnomedCodeSystem() override { return snomed_; }
  Ref<IOCLBoolean> GetBoolean(bool flag) override { return flag ? true_ : false_; }
  Ref<IOCLBoolean> GetBooleanOf(TOCLBool value) override {
    if (value == ZudazTypes::oclFalse) return false_;
    if (value == ZudazTypes::oclTrue) return true_;
    return unknown_;
  }
  Ref<IOCLInteger> GetZero() override { return zero_; }

 private:
  const Ref<IOCLBoolean> false_;
  const Ref<IOCLString> emptyString_;
  const Ref<IOCLString> snomed_;
  const Ref<IOCLBoolean> true_;
  const Ref<IOCLAny> undefined_;
  const Ref<IOCLBoolean> unknown_;
  const Ref<IOCLInteger> zero_;
};

using ZudazRegistration::IZudazRegistry;
using ZudazTypes::IZudazType;
using ZudazTypes::TZudazTypeVariables;
using ZudazTypes::ZudazTypeVariables;

// One step of the start-up declaration and the type variable that keeps its
// type (none: not kept).
struct TRegistrationStep {
  Ref<IZudazType> (*declare)(const Ref<IZudazRegistry>& registry);
  Ref<IZudazType> TZudazTypeVariables::*kept;
};

// The plain declarations that let later ones refer to a type before its
// class has declared it.
template <const char* Name, const ZudazTypes::TZudazValueClass* Class, const TGUID* Guid>
Ref<IZudazType> DeclarePlainly(const Ref<IZudazRegistry>& registry) {
  return registry->Register(Name, ZudazTypes::zkClass, nullptr, Class, *Guid);
}

constexpr char kAny[] = "Any";
constexpr char kString[] = "String";
constexpr char kInteger[] = "Integer";
constexpr char kBoolean[] = "Boolean";
constexpr TGUID kAnyIID = ZudazTypes::IOCLAny::IID;
constexpr TGUID kStringIID = IOCLString::IID;
constexpr TGUID kIntegerIID = IOCLInteger::IID;
constexpr TGUID kBooleanIID = IOCLBoolean::IID;
constexpr char kDuration[] = "Duration";
constexpr TGUID kDurationIID = ZudazDatatypes::IOCLDuration::IID;
constexpr char kObservation[] = "Observation";
constexpr TGUID kObservationIID = ZudazTypes::IOCLObservation::IID;

// The declaration order: the plain declarations, then each class's own.
// Later data types join this list in their place.
const TRegistrationStep kSteps[] = {
    {&DeclarePlainly<kAny, &kOCLAnyClass, &kAnyIID>, &TZudazTypeVariables::Any},
    {&DeclarePlainly<kString, &ZudazDatatypes::kOCLStringClass, &kStringIID>, &TZudazTypeVariables::String},
    {&DeclarePlainly<kInteger, &ZudazDatatypes::kOCLIntegerClass, &kIntegerIID>, &TZudazTypeVariables::Integer},
    {&DeclarePlainly<kBoolean, &ZudazDatatypes::kOCLBooleanClass, &kBooleanIID>, &TZudazTypeVariables::Boolean},
    {&ZudazDatatypes::TOCLReal::RegisterType, &TZudazTypeVariables::Real},
    {&ZudazDatatypes::TOCLInteger::RegisterType, &TZudazTypeVariables::Integer},
    {&ZudazDatatypes::TOCLBoolean::RegisterType, &TZudazTypeVariables::Boolean},
    {&ZudazDatatypes::TOCLString::RegisterType, &TZudazTypeVariables::String},
    // The undefined value has no declaration of its own: it runs the Sequence's.
    {&ZudazCollection::TOCLSequence::RegisterType, &TZudazTypeVariables::Undefined},
    {&TOCLAny::RegisterType, &TZudazTypeVariables::Any},
    {&ZudazCollection::TOCLSequence::RegisterType, &TZudazTypeVariables::Sequence},
    {&ZudazCollection::TOCLSet::RegisterType, &TZudazTypeVariables::Set},
    {&ZudazCollection::TOCLBag::RegisterType, &TZudazTypeVariables::Bag},
    {&ZudazCollection::TOCLTuple::RegisterType, &TZudazTypeVariables::Tuple},
    // Declared plainly so that the absolute times can name it before its class declares it.
    {&DeclarePlainly<kDuration, &ZudazDatatypes::kOCLDurationClass, &kDurationIID>, &TZudazTypeVariables::Duration},
    {&ZudazDatatypes::TOCLAbsoluteTime::RegisterType, &TZudazTypeVariables::AbsoluteTime},
    {&ZudazDatatypes::TOCLDuration::RegisterType, &TZudazTypeVariables::Duration},
    {&ZudazDatatypes::TOCLRatio::RegisterType, &TZudazTypeVariables::Ratio},
    // Each interval after its element type; ratio intervals declare no type.
    {&ZudazDatatypes::TOCLAbsoluteTimeInterval::RegisterType, nullptr},
    {&ZudazDatatypes::TOCLDurationInterval::RegisterType, &TZudazTypeVariables::DurationInterval},
    {&ZudazDatatypes::TOCLRealInterval::RegisterType, nullptr},
    {&ZudazDatatypes::TOCLIntegerInterval::RegisterType, nullptr},
    {&ZudazDatatypes::TOCLGTS::RegisterType, &TZudazTypeVariables::GTS},
    {&ZudazDatatypes::TOCLAnnotatedBoolean::RegisterType, &TZudazTypeVariables::AnnotatedBoolean},
    // The observation class declares "Observation" itself once it is built;
    // until then the observation sequence refers to a plain declaration.
    {&DeclarePlainly<kObservation, nullptr, &kObservationIID>, &TZudazTypeVariables::Observation},
    {&ZudazCollection::TOCLObservationList::RegisterType, &TZudazTypeVariables::ObservationSequence},
};

}  // namespace

Ref<IZudazGlobals> GetZudazGlobals() {
  static IZudazGlobals* globals = nullptr;
  static std::once_flag once;
  std::call_once(once, [] {
    globals = new TZudazGlobals;
    globals->_AddRef();  // never released
  });
  return Ref<IZudazGlobals>(globals);
}

void RegisterZudazTypes() {
  static std::once_flag once;
  // A step that raises leaves the flag unset: the next call runs the list again.
  std::call_once(once, [] {
    Ref<IZudazRegistry> registry = ZudazRegistration::GetZudazRegistry();
    TZudazTypeVariables& kept = ZudazTypeVariables();
    for (const TRegistrationStep& step : kSteps) {
      Ref<IZudazType> type = step.declare(registry);
      if (step.kept) kept.*step.kept = type;
    }
  });
}

}  // namespace Zudaz
