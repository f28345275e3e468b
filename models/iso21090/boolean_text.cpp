// The hand-written rules of BL and ST.
#include "iso21090/TBL.h"
#include "iso21090/TINT.h"
#include "iso21090/TREAL.h"
#include "iso21090/TST.h"
#include "iso21090/TTS.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// A rule this build does not carry raises, as any failing ISO operation does.
[[noreturn]] void Unavailable(const char* member) { throw EOCLException(std::string(member) + " is not available"); }

}  // namespace

Ref<IOCLBoolean> TBL::asBoolean() { Unavailable("TBL.asBoolean"); }
Ref<TBL> TBL::opAND(const Ref<TBL>&) { Unavailable("TBL.opAND"); }
Ref<TBL> TBL::opOR(const Ref<TBL>&) { Unavailable("TBL.opOR"); }
Ref<TBL> TBL::opXOR(const Ref<TBL>&) { Unavailable("TBL.opXOR"); }
Ref<TBL> TBL::opIMPLIES(const Ref<TBL>&) { Unavailable("TBL.opIMPLIES"); }
Ref<TBL> TBL::opNOT() { Unavailable("TBL.opNOT"); }
std::string TST::GetasString() { Unavailable("TST.GetasString"); }
Ref<IOCLString> TST::mediaType() { Unavailable("TST.mediaType"); }
Ref<IOCLInteger> TST::size() { Unavailable("TST.size"); }
Ref<TST> TST::concat(const Ref<TST>&) { Unavailable("TST.concat"); }
Ref<TST> TST::substring(const Ref<TINT>&, const Ref<TINT>&) { Unavailable("TST.substring"); }
Ref<TINT> TST::toInteger() { Unavailable("TST.toInteger"); }
Ref<TREAL> TST::toReal() { Unavailable("TST.toReal"); }
