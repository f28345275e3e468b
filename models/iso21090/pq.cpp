// The hand-written rules of PQ.
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TPQ.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// A rule this build does not carry raises, as any failing ISO operation does.
[[noreturn]] void Unavailable(const char* member) { throw EOCLException(std::string(member) + " is not available"); }

}  // namespace

std::string TPQ::GetasString() { Unavailable("TPQ.GetasString"); }
Ref<TPQ> TPQ::abs() { Unavailable("TPQ.abs"); }
Ref<TPQ> TPQ::convert(const Ref<IOCLString>&) { Unavailable("TPQ.convert"); }
Ref<IZudazMeasure> TPQ::GetasMeasure() { Unavailable("TPQ.GetasMeasure"); }
Ref<TPQ> TPQ::canonical() { Unavailable("TPQ.canonical"); }
Ref<IOCLReal> TPQ::Getvalue() { Unavailable("TPQ.Getvalue"); }
Ref<IOCLString> TPQ::Get_unit_() { Unavailable("TPQ.Get_unit_"); }
Ref<TPQ> TPQ::inverted() { Unavailable("TPQ.inverted"); }
Ref<TPQ> TPQ::max(const Ref<TPQ>&) { Unavailable("TPQ.max"); }
Ref<TPQ> TPQ::min(const Ref<TPQ>&) { Unavailable("TPQ.min"); }
void TPQ::Setvalue(const Ref<IOCLReal>&) { Unavailable("TPQ.Setvalue"); }
void TPQ::Set_unit_(const Ref<IOCLString>&) { Unavailable("TPQ.Set_unit_"); }
Ref<TIVL_PQ> TPQ::toInterval() { Unavailable("TPQ.toInterval"); }
Ref<TPQ> TPQ::opDIVIDE_Integer(const Ref<IOCLInteger>&) { Unavailable("TPQ.opDIVIDE_Integer"); }
Ref<TPQ> TPQ::opDIVIDE_Real(const Ref<IOCLReal>&) { Unavailable("TPQ.opDIVIDE_Real"); }
Ref<TPQ> TPQ::opDIVIDE_PQ(const Ref<TPQ>&) { Unavailable("TPQ.opDIVIDE_PQ"); }
Ref<IOCLBoolean> TPQ::opGE_PQ(const Ref<TPQ>&) { Unavailable("TPQ.opGE_PQ"); }
Ref<IOCLBoolean> TPQ::opGT_PQ(const Ref<TPQ>&) { Unavailable("TPQ.opGT_PQ"); }
Ref<IOCLBoolean> TPQ::opLE_PQ(const Ref<TPQ>&) { Unavailable("TPQ.opLE_PQ"); }
Ref<IOCLBoolean> TPQ::opLT_PQ(const Ref<TPQ>&) { Unavailable("TPQ.opLT_PQ"); }
Ref<TPQ> TPQ::opMINUS_none() { Unavailable("TPQ.opMINUS_none"); }
Ref<TPQ> TPQ::opMINUS_PQ(const Ref<TPQ>&) { Unavailable("TPQ.opMINUS_PQ"); }
Ref<TPQ> TPQ::opMULTIPLY_Integer(const Ref<IOCLInteger>&) { Unavailable("TPQ.opMULTIPLY_Integer"); }
Ref<TPQ> TPQ::opMULTIPLY_Real(const Ref<IOCLReal>&) { Unavailable("TPQ.opMULTIPLY_Real"); }
Ref<TPQ> TPQ::opMULTIPLY_PQ(const Ref<TPQ>&) { Unavailable("TPQ.opMULTIPLY_PQ"); }
Ref<TPQ> TPQ::opPLUS_PQ(const Ref<TPQ>&) { Unavailable("TPQ.opPLUS_PQ"); }
