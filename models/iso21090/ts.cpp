// The hand-written rules of TS.
#include "iso21090/TBL.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TTS.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// A rule this build does not carry raises, as any failing ISO operation does.
[[noreturn]] void Unavailable(const char* member) { throw EOCLException(std::string(member) + " is not available"); }

}  // namespace

std::string TTS::GetasString() { Unavailable("TTS.GetasString"); }
void TTS::SetasString(const std::string&) { Unavailable("TTS.SetasString"); }
TDateTime TTS::GetasDateTime() { Unavailable("TTS.GetasDateTime"); }
Ref<IOCLString> TTS::Getvalue() { Unavailable("TTS.Getvalue"); }
Ref<IZudazMeasure> TTS::GetasMeasure() { Unavailable("TTS.GetasMeasure"); }
Ref<IOCLString> TTS::Getprecision() { Unavailable("TTS.Getprecision"); }
void TTS::SetasDateTime(const TDateTime&) { Unavailable("TTS.SetasDateTime"); }
void TTS::Setvalue(const Ref<IOCLString>&) { Unavailable("TTS.Setvalue"); }
Ref<TTS> TTS::opPLUS_PQ(const Ref<TPQ>&) { Unavailable("TTS.opPLUS_PQ"); }
Ref<TTS> TTS::opMINUS_PQ(const Ref<TPQ>&) { Unavailable("TTS.opMINUS_PQ"); }
Ref<TPQ> TTS::opMINUS_TS(const Ref<TTS>&) { Unavailable("TTS.opMINUS_TS"); }
Ref<TTS> TTS::min(const Ref<TTS>&) { Unavailable("TTS.min"); }
Ref<TTS> TTS::max(const Ref<TTS>&) { Unavailable("TTS.max"); }
Ref<TIVL_TS> TTS::toInterval() { Unavailable("TTS.toInterval"); }
Ref<IOCLBoolean> TTS::opLT_TS(const Ref<TTS>&) { Unavailable("TTS.opLT_TS"); }
Ref<IOCLBoolean> TTS::opLE_TS(const Ref<TTS>&) { Unavailable("TTS.opLE_TS"); }
Ref<IOCLBoolean> TTS::opGE_TS(const Ref<TTS>&) { Unavailable("TTS.opGE_TS"); }
Ref<IOCLBoolean> TTS::opGT_TS(const Ref<TTS>&) { Unavailable("TTS.opGT_TS"); }
Ref<TBL> TTS::equals_TS(const Ref<TTS>&) { Unavailable("TTS.equals_TS"); }
