// The hand-written rules of CD and CS.
#include "iso21090/TBL.h"
#include "iso21090/TCD.h"
#include "iso21090/TCS.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// A rule this build does not carry raises, as any failing ISO operation does.
[[noreturn]] void Unavailable(const char* member) { throw EOCLException(std::string(member) + " is not available"); }

}  // namespace

bool TCD::isEqual(const Ref<IOCLAny>&) { Unavailable("TCD.isEqual"); }
std::string TCD::GetasString() { Unavailable("TCD.GetasString"); }
Ref<IOCLString> TCD::GetcodeSystem() { Unavailable("TCD.GetcodeSystem"); }
Ref<IOCLString> TCD::GetcodeSystemName() { Unavailable("TCD.GetcodeSystemName"); }
Ref<TBL> TCD::opIMPLIES_CS(const Ref<TCS>&) { Unavailable("TCD.opIMPLIES_CS"); }
Ref<TBL> TCD::opIMPLIES_CD(const Ref<TCD>&) { Unavailable("TCD.opIMPLIES_CD"); }
Ref<TBL> TCS::opIMPLIES_CS(const Ref<TCS>&) { Unavailable("TCS.opIMPLIES_CS"); }
Ref<TBL> TCS::opIMPLIES_CD(const Ref<TCD>&) { Unavailable("TCS.opIMPLIES_CD"); }
