#include "zudaz_engine/runtime/register.h"

#include <mutex>

#include "zudaz_engine/compiler/zudazparser.h"
#include "zudaz_engine/datatypes/classregistry.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/oclany.h"
#include "zudaz_engine/runtime/mlmwrapper.h"
#include "zudaz_engine/runtime/zudazmlm.h"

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
    };
    for (const ZudazTypes::TZudazValueClass* cls : classes) Zudaz::RegisterZudazClass(*cls);
    ZudazParser::RegisterZudazCompiler();
    ZudazMLMWrapper::RegisterArdenWrapper();
  });
}
