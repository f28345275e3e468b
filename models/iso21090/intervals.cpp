// The hand-written rules of IVL_TS and IVL_PQ: their closedness defaults and bounds.
#include "iso21090/TBL.h"
#include "iso21090/TIVL_PQ.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TTS.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// A rule this build does not carry raises, as any failing ISO operation does.
[[noreturn]] void Unavailable(const char* member) { throw EOCLException(std::string(member) + " is not available"); }

}  // namespace

Ref<TBL> TIVL_TS::contains(const Ref<TTS>&) { Unavailable("TIVL_TS.contains"); }
Ref<TTS> TIVL_TS::Gethigh() { Unavailable("TIVL_TS.Gethigh"); }
Ref<IOCLBoolean> TIVL_TS::GethighClosed() { Unavailable("TIVL_TS.GethighClosed"); }
Ref<TTS> TIVL_TS::Getlow() { Unavailable("TIVL_TS.Getlow"); }
Ref<IOCLBoolean> TIVL_TS::GetlowClosed() { Unavailable("TIVL_TS.GetlowClosed"); }
// Half-open by default: [low, high).
void TIVL_TS::Defaults() {
  highClosed_ = TOCLBoolean::FromBoolean(false);
  lowClosed_ = TOCLBoolean::FromBoolean(true);
}
std::string TIVL_PQ::GetasString() { Unavailable("TIVL_PQ.GetasString"); }
Ref<TBL> TIVL_PQ::containsPQ(const Ref<TPQ>&) { Unavailable("TIVL_PQ.containsPQ"); }
Ref<TBL> TIVL_PQ::containsIVL_PQ(const Ref<TIVL_PQ>&) { Unavailable("TIVL_PQ.containsIVL_PQ"); }
Ref<TPQ> TIVL_PQ::Gethigh() { Unavailable("TIVL_PQ.Gethigh"); }
Ref<IOCLBoolean> TIVL_PQ::GethighClosed() { Unavailable("TIVL_PQ.GethighClosed"); }
Ref<TPQ> TIVL_PQ::Getlow() { Unavailable("TIVL_PQ.Getlow"); }
Ref<IOCLBoolean> TIVL_PQ::GetlowClosed() { Unavailable("TIVL_PQ.GetlowClosed"); }
void TIVL_PQ::Defaults() {
  highClosed_ = TOCLBoolean::FromBoolean(false);
  lowClosed_ = TOCLBoolean::FromBoolean(true);
}
