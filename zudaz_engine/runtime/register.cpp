/*
 * Performs the engine library's start-up once per process: it hands a table of value class
 * descriptors to the class registry, then calls the start-up functions of the compiler, the
 * rule-module wrapper and the conversions. Later calls, from whatever thread, return without
 * registering again, and a call made during the first one waits until that has finished.
 */
#include "zudaz_engine/runtime/register.h"

#include <mutex>

#include "zudaz_engine/clinical/codedvalue.h"
#include "zudaz_engine/clinical/obrobservation.h"
#include "zudaz_engine/clinical/structuralnode.h"
#include "zudaz_engine/clinical/structurednumeric.h"
#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/runtime/mlmwrapper.h"
#include "zudaz_engine/runtime/zudazmlm.h"
#include "zudaz_engine/terminology/codedvalue.h"
#include "zudaz_engine/terminology/cts.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/terminology/physicalquantity.h"
#include "zudaz_engine/terminology/pqconversions.h"

void RegisterZudazEngineConversionTable();

void RegisterZudazEngine() {
  static std::once_flag once;
  // If something in the lambda throws, the flag stays unset and the next call starts again from
  // the first class in the table.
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
        &ZudazCTS::kOCL_ValidationCodeReturnClass,
        &ZudazCTS::kOCL_CTSClass,
    };
    // Adding a class to the table above is enough to have it registered; the loop needs no change.
    for (const ZudazTypes::TZudazValueClass* cls : classes) Zudaz::RegisterZudazClass(*cls);
    // These follow the loop, so the value classes can already be found by name when the compiler
    // and the other units start.
    ZudazParser::RegisterZudazCompiler();
    ZudazMLMWrapper::RegisterArdenWrapper();
    RegisterZudazEngineConversionTable();
    ZudazPQConversions::RegisterPQConversions();
  });
}
