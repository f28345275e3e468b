/*
 * Brings the engine up once per process: it registers the value classes, installs the hooks and
 * then lets the compiler, the wrapper and the conversions register themselves. The hooks turn the
 * dependency round, so that lower units reach the parser, the default model and the variable
 * binding through a table of function pointers and need not include those units. Two small
 * adapters fit the parser's run methods to the signatures of that table.
 */
#include "zudaz_engine/engine/register.h"

#include <mutex>

#include "zudaz_engine/clinical/allergy.h"
#include "zudaz_engine/clinical/codedvalue.h"
#include "zudaz_engine/clinical/factory.h"
#include "zudaz_engine/clinical/glifdecision.h"
#include "zudaz_engine/clinical/hdvalue.h"
#include "zudaz_engine/clinical/history.h"
#include "zudaz_engine/clinical/medication.h"
#include "zudaz_engine/clinical/obrobservation.h"
#include "zudaz_engine/clinical/output.h"
#include "zudaz_engine/clinical/patient.h"
#include "zudaz_engine/clinical/patientmodel.h"
#include "zudaz_engine/clinical/structuralnode.h"
#include "zudaz_engine/clinical/structurednumeric.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/engine/bindings.h"
#include "zudaz_engine/engine/registertypes.h"
#include "zudaz_engine/runtime/hooks.h"
#include "zudaz_engine/runtime/mlmwrapper.h"
#include "zudaz_engine/runtime/modules.h"
#include "zudaz_engine/runtime/zudazmlm.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/cts.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/pqconversions.h"

// Declared at global scope because the definition lives there; inside the unnamed namespace this
// would name a different function, and linking would fail.
void RegisterZudazEngineConversionTable();

namespace {

// The parser is obtained for this call and not kept here; the outcome goes back through the result
// reference.
void RunVersioned(const std::string& source, const Ref<Zudaz::IOCLModel>& model,
                  const Ref<ZudazTypes::IOCLAny>& parameter, uint8_t version, Ref<ZudazTypes::IOCLAny>& result) {
  ZudazParser::CreateZudazParser()->RunVersioned(source, model, parameter, version, result);
}

// RunWithMessage also hands out an environment. It is held only by this local reference, which is
// released on return, so the caller receives the result alone.
void RunText(const std::string& source, Ref<ZudazTypes::IOCLAny>& result) {
  Ref<Zudaz::IZudaz> environment;
  ZudazParser::CreateZudazParser()->RunWithMessage("", source, result, environment);
}

// What the lower units call in the higher ones.
const Zudaz::TZudazEngineHooks kHooks{
    &Zudaz::RegisterZudazTypes, &RunVersioned, &RunText, &Zudaz::NewDefaultModel, &Zudaz::BindPredefinedVariables,
};

}  // namespace

// It may be called repeatedly and from several threads: later callers wait until the first run is
// finished and then do nothing. If a step throws, the flag stays unset and the next call starts
// again from the first class. No step may call this function itself, since call_once would then
// wait on its own run.
void RegisterZudazEngine() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The root value and the collections; each unit of the engine adds its
    // classes here in its turn.
    const ZudazTypes::TZudazValueClass* const classes[] = {
        &Zudaz::kOCLAnyClass,
        &ZudazCollection::kOCLSequenceClass,
        &ZudazCollection::kOCLBagClass,
        &ZudazCollection::kOCLSetClass,
        &ZudazCollection::kOCLTupleClass,
        &ZudazCollection::kOCLObservationListClass,
        &ZudazMLM::kOCLMLMClass,
        &Zudaz::kOCLProviderClass,
        &Zudaz::kOCLOutputClass,
        &Zudaz::kOCLGLIFDecisionResultClass,
        &Zudaz::kHDValueClass,
        &Zudaz::kOCLFactoryClass,
        &Zudaz::kOCLPastHistoryClass,
        &Zudaz::kOCLProcedureClass,
        &Zudaz::kOCLClinicalGenomicObservationClass,
        &Zudaz::kOCLClinicalGenomicChoiceClass,
        &Zudaz::kOCLRelativeClass,
        &Zudaz::kOCLFamilyHistoryClass,
        &Zudaz::kOCLModelClass,
        &ZudazDomainOntology::kOCLConceptClass,
        &ZudazDomainOntology::kOCLConceptRelationshipClass,
        &ZudazSnomedCT::kOCLSnomedUtteranceClass,
        &ZudazSnomedCT::kOCLSnomedAttributeClass,
        &ZudazSnomedCT::kOCLSnomedAttributeGroupClass,
        &ZudazPhysicalQuantity::kOCLPhysicalQuantityClass,
        &ZudazPhysicalQuantity::kOCLPhysicalQuantityIntervalClass,
        &Zudaz::kOCLObservationClass,
        &Zudaz::kOCLOBRObservationClass,
        &Zudaz::kOCLObservationStrucuralNodeClass,
        &Zudaz::kOCLStructuredNumericClass,
        &Zudaz::kOCLCodedvalueClass,
        &Zudaz::kOCLPatientClass,
        &Zudaz::kOCLMedicationClass,
        &Zudaz::kOCLAllergyClass,
        &ZudazLib::kOCLModuleClass,
        &ZudazLib::kOCLLibClass,
        &ZudazCTS::kOCL_ValidationCodeReturnClass,
        &ZudazCTS::kOCL_CTSClass,
    };
    // Classes are registered in the listed order, the root value first. The array ends with this
    // lambda, but its entries point to namespace-level objects that live on.
    for (const ZudazTypes::TZudazValueClass* cls : classes) Zudaz::RegisterZudazClass(*cls);
    // The table is filled by position, so its entries must keep the order of the fields in
    // TZudazEngineHooks.
    Zudaz::InstallZudazEngineHooks(kHooks);
    ZudazParser::RegisterZudazCompiler();
    ZudazMLMWrapper::RegisterArdenWrapper();
    // The conversions come last, when the physical quantity classes from the list are already
    // registered.
    RegisterZudazEngineConversionTable();
    ZudazPQConversions::RegisterPQConversions();
  });
}
