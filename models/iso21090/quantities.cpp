// The hand-written rules of QTY, INT, REAL, MO and CO.
#include "iso21090/TCO.h"
#include "iso21090/TINT.h"
#include "iso21090/TIVL_REAL.h"
#include "iso21090/TMO.h"
#include "iso21090/TQTY.h"
#include "iso21090/TREAL.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// A rule this build does not carry raises, as any failing ISO operation does.
[[noreturn]] void Unavailable(const char* member) { throw EOCLException(std::string(member) + " is not available"); }

}  // namespace

Ref<IOCLBoolean> TQTY::opLT(const Ref<TQTY>&) { Unavailable("TQTY.opLT"); }
Ref<IOCLBoolean> TQTY::opLE(const Ref<TQTY>&) { Unavailable("TQTY.opLE"); }
Ref<IOCLBoolean> TQTY::opGE(const Ref<TQTY>&) { Unavailable("TQTY.opGE"); }
Ref<IOCLBoolean> TQTY::opGT(const Ref<TQTY>&) { Unavailable("TQTY.opGT"); }
Ref<TQTY> TQTY::opMINUS(const Ref<TQTY>&) { Unavailable("TQTY.opMINUS"); }
Ref<TQTY> TQTY::opPLUS(const Ref<TQTY>&) { Unavailable("TQTY.opPLUS"); }
Ref<IOCLBoolean> TQTY::comparable(const Ref<TQTY>&) { Unavailable("TQTY.comparable"); }
Ref<IOCLBoolean> TQTY::isDifference(const Ref<TQTY>&) { Unavailable("TQTY.isDifference"); }
Ref<TINT> TINT::opPLUS_INT(const Ref<TINT>&) { Unavailable("TINT.opPLUS_INT"); }
Ref<TINT> TINT::opMINUS_INT(const Ref<TINT>&) { Unavailable("TINT.opMINUS_INT"); }
Ref<TINT> TINT::opMULTIPLY(const Ref<TINT>&) { Unavailable("TINT.opMULTIPLY"); }
Ref<TREAL> TINT::opDIVIDE_INT(const Ref<TINT>&) { Unavailable("TINT.opDIVIDE_INT"); }
Ref<TREAL> TINT::opDIVIDE_REAL(const Ref<TREAL>&) { Unavailable("TINT.opDIVIDE_REAL"); }
Ref<TINT> TINT::abs() { Unavailable("TINT.abs"); }
Ref<TINT> TINT::opDIV(const Ref<TINT>&) { Unavailable("TINT.opDIV"); }
Ref<TINT> TINT::opMOD(const Ref<TINT>&) { Unavailable("TINT.opMOD"); }
Ref<TINT> TINT::min(const Ref<TINT>&) { Unavailable("TINT.min"); }
Ref<TINT> TINT::max(const Ref<TINT>&) { Unavailable("TINT.max"); }
Ref<TREAL> TREAL::opPLUS_REAL(const Ref<TREAL>&) { Unavailable("TREAL.opPLUS_REAL"); }
Ref<TREAL> TREAL::opPLUS_Real(const Ref<IOCLReal>&) { Unavailable("TREAL.opPLUS_Real"); }
Ref<TREAL> TREAL::opPLUS_INT(const Ref<TINT>&) { Unavailable("TREAL.opPLUS_INT"); }
Ref<TREAL> TREAL::opPLUS_Integer(const Ref<IOCLInteger>&) { Unavailable("TREAL.opPLUS_Integer"); }
Ref<TREAL> TREAL::opMINUS_REAL(const Ref<TREAL>&) { Unavailable("TREAL.opMINUS_REAL"); }
Ref<TREAL> TREAL::opMINUS_Real(const Ref<IOCLReal>&) { Unavailable("TREAL.opMINUS_Real"); }
Ref<TREAL> TREAL::opMINUS_INT(const Ref<TINT>&) { Unavailable("TREAL.opMINUS_INT"); }
Ref<TREAL> TREAL::opMINUS_Integer(const Ref<IOCLInteger>&) { Unavailable("TREAL.opMINUS_Integer"); }
Ref<TREAL> TREAL::opMULTIPLY_REAL(const Ref<TREAL>&) { Unavailable("TREAL.opMULTIPLY_REAL"); }
Ref<TREAL> TREAL::opMULTIPLY_Real(const Ref<IOCLReal>&) { Unavailable("TREAL.opMULTIPLY_Real"); }
Ref<TREAL> TREAL::opMULTIPLY_INT(const Ref<TINT>&) { Unavailable("TREAL.opMULTIPLY_INT"); }
Ref<TREAL> TREAL::opMULTIPLY_Integer(const Ref<IOCLInteger>&) { Unavailable("TREAL.opMULTIPLY_Integer"); }
Ref<TREAL> TREAL::opDIVIDE_REAL(const Ref<TREAL>&) { Unavailable("TREAL.opDIVIDE_REAL"); }
Ref<TREAL> TREAL::opDIVIDE_Real(const Ref<IOCLReal>&) { Unavailable("TREAL.opDIVIDE_Real"); }
Ref<TREAL> TREAL::opDIVIDE_INT(const Ref<TINT>&) { Unavailable("TREAL.opDIVIDE_INT"); }
Ref<TREAL> TREAL::opDIVIDE_Integer(const Ref<IOCLInteger>&) { Unavailable("TREAL.opDIVIDE_Integer"); }
Ref<TREAL> TREAL::min_REAL(const Ref<TREAL>&) { Unavailable("TREAL.min_REAL"); }
Ref<TREAL> TREAL::min_INT(const Ref<TINT>&) { Unavailable("TREAL.min_INT"); }
Ref<TREAL> TREAL::max_REAL(const Ref<TREAL>&) { Unavailable("TREAL.max_REAL"); }
Ref<TREAL> TREAL::max_INT(const Ref<TINT>&) { Unavailable("TREAL.max_INT"); }
Ref<TREAL> TREAL::opMINUS_none() { Unavailable("TREAL.opMINUS_none"); }
Ref<IOCLBoolean> TREAL::opLT_REAL(const Ref<TREAL>&) { Unavailable("TREAL.opLT_REAL"); }
Ref<IOCLBoolean> TREAL::opLT_Real(const Ref<IOCLReal>&) { Unavailable("TREAL.opLT_Real"); }
Ref<IOCLBoolean> TREAL::opLT_INT(const Ref<TINT>&) { Unavailable("TREAL.opLT_INT"); }
Ref<IOCLBoolean> TREAL::opLT_Integer(const Ref<IOCLInteger>&) { Unavailable("TREAL.opLT_Integer"); }
Ref<IOCLBoolean> TREAL::opLE_REAL(const Ref<TREAL>&) { Unavailable("TREAL.opLE_REAL"); }
Ref<IOCLBoolean> TREAL::opLE_Real(const Ref<IOCLReal>&) { Unavailable("TREAL.opLE_Real"); }
Ref<IOCLBoolean> TREAL::opLE_INT(const Ref<TINT>&) { Unavailable("TREAL.opLE_INT"); }
Ref<IOCLBoolean> TREAL::opLE_Integer(const Ref<IOCLInteger>&) { Unavailable("TREAL.opLE_Integer"); }
Ref<IOCLBoolean> TREAL::opGE_REAL(const Ref<TREAL>&) { Unavailable("TREAL.opGE_REAL"); }
Ref<IOCLBoolean> TREAL::opGE_Real(const Ref<IOCLReal>&) { Unavailable("TREAL.opGE_Real"); }
Ref<IOCLBoolean> TREAL::opGE_INT(const Ref<TINT>&) { Unavailable("TREAL.opGE_INT"); }
Ref<IOCLBoolean> TREAL::opGE_Integer(const Ref<IOCLInteger>&) { Unavailable("TREAL.opGE_Integer"); }
Ref<IOCLBoolean> TREAL::opGT_REAL(const Ref<TREAL>&) { Unavailable("TREAL.opGT_REAL"); }
Ref<IOCLBoolean> TREAL::opGT_Real(const Ref<IOCLReal>&) { Unavailable("TREAL.opGT_Real"); }
Ref<IOCLBoolean> TREAL::opGT_INT(const Ref<TINT>&) { Unavailable("TREAL.opGT_INT"); }
Ref<IOCLBoolean> TREAL::opGT_Integer(const Ref<IOCLInteger>&) { Unavailable("TREAL.opGT_Integer"); }
Ref<TREAL> TREAL::abs() { Unavailable("TREAL.abs"); }
Ref<TINT> TREAL::ceiling() { Unavailable("TREAL.ceiling"); }
Ref<TINT> TREAL::floor() { Unavailable("TREAL.floor"); }
Ref<TINT> TREAL::round() { Unavailable("TREAL.round"); }
Ref<TREAL> TREAL::inverted() { Unavailable("TREAL.inverted"); }
Ref<TREAL> TREAL::power(const Ref<TREAL>&) { Unavailable("TREAL.power"); }
Ref<TIVL_REAL> TREAL::toInterval() { Unavailable("TREAL.toInterval"); }
Ref<TMO> TMO::opPLUS_MO(const Ref<TMO>&) { Unavailable("TMO.opPLUS_MO"); }
Ref<TMO> TMO::opMINUS_MO(const Ref<TMO>&) { Unavailable("TMO.opMINUS_MO"); }
Ref<TMO> TMO::opMULTIPLY(const Ref<TREAL>&) { Unavailable("TMO.opMULTIPLY"); }
Ref<TMO> TMO::opDIVIDE(const Ref<TREAL>&) { Unavailable("TMO.opDIVIDE"); }
Ref<TMO> TMO::min(const Ref<TMO>&) { Unavailable("TMO.min"); }
Ref<TMO> TMO::max(const Ref<TMO>&) { Unavailable("TMO.max"); }
Ref<TCO> TCO::opPLUS_CO(const Ref<TCO>&) { Unavailable("TCO.opPLUS_CO"); }
Ref<TCO> TCO::opMINUS_CO(const Ref<TCO>&) { Unavailable("TCO.opMINUS_CO"); }
Ref<TCO> TCO::min(const Ref<TCO>&) { Unavailable("TCO.min"); }
Ref<TCO> TCO::max(const Ref<TCO>&) { Unavailable("TCO.max"); }
