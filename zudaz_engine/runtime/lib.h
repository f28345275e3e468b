#pragma once
// The module library's interface, bound as the predefined variable Lib: the
// environment holds a library and hands it to the programs it runs. The
// library's operations and its class come with the modules.
#include "zudaz_engine/types/oclintf.h"

namespace ZudazLib {

struct IOCLLib : virtual ZudazTypes::IOCLAny {
  static constexpr TGUID IID = MakeGUID("{00F6F080-AA68-469C-BAB2-4DF18FA1F171}");
  using Parent = ZudazTypes::IOCLAny;
};

}  // namespace ZudazLib
