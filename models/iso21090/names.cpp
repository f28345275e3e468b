// The hand-written rules of EN and TEL.
#include "iso21090/TEN.h"
#include "iso21090/TTEL.h"

// No canonical form of a name or an address is defined: the answer is absent.
Ref<TEN> TEN::canonical() { return {}; }
Ref<TTEL> TTEL::canonical() { return {}; }
