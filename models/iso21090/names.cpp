// The hand-written rules of EN and TEL.
#include "iso21090/TEN.h"
#include "iso21090/TTEL.h"
#include "zudaz/runtime/oclscalar.h"

namespace {

// A rule this build does not carry raises, as any failing ISO operation does.
[[noreturn]] void Unavailable(const char* member) { throw EOCLException(std::string(member) + " is not available"); }

}  // namespace

Ref<TEN> TEN::canonical() { Unavailable("TEN.canonical"); }
// No canonical form of an address is defined: the answer is absent.
Ref<TTEL> TTEL::canonical() { return {}; }
