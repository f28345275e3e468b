#pragma once
// The patient model's interface, bound as the predefined variable Model: the
// environment holds a model and binds its parts (patient, observations,
// history) as predefined variables. The model's operations and its class
// come with the clinical classes.
#include "zudaz_engine/types/oclintf.h"

namespace Zudaz {

struct IOCLModel : virtual ZudazTypes::IOCLAny {
  static constexpr TGUID IID = MakeGUID("{8D1C203E-4590-4788-B075-6AE1E2BDB2B2}");
  using Parent = ZudazTypes::IOCLAny;
};

}  // namespace Zudaz
