// The exchange behind the record service's proxy operations. The
// operations themselves are generated; each hands its call here.
#include "emr_service/StavrelIntf.h"

namespace stavrel {

Ref<IOCLAny> TStavrelHttpGet::Call(const TServiceCall& call, std::initializer_list<Ref<IOCLAny>>) {
  throw EOCLException(std::string("TStavrelHttpGet.") + call.operation + " is not available");
}

Ref<IOCLAny> TStavrelHttpPost::Call(const TServiceCall& call, std::initializer_list<Ref<IOCLAny>>) {
  throw EOCLException(std::string("TStavrelHttpPost.") + call.operation + " is not available");
}

}  // namespace stavrel
