#pragma once
// The engine's shared constants (True, False, Unknown, the undefined value,
// zero, the empty text and "SNOMED-CT"), handed out instead of new values.
//
//   Ref<IOCLBoolean> t = Zudaz::GetZudazGlobals()->GetBoolean(true);
#include "zudaz_engine/types/oclintf.h"

namespace Zudaz {

struct IZudazGlobals : IInterface {
  static constexpr TGUID IID = MakeGUID("{9903AEC3-4A17-444C-B0E8-6096E62CD73A}");
  using Parent = IInterface;
  virtual Ref<ZudazTypes::IOCLBoolean> GetFalse() = 0;
  virtual Ref<ZudazTypes::IOCLBoolean> GetTrue() = 0;
  virtual Ref<ZudazTypes::IOCLAny> GetUndefined() = 0;
  virtual Ref<ZudazTypes::IOCLBoolean> GetUnknown() = 0;
  virtual Ref<ZudazTypes::IOCLString> GetEmptyString() = 0;
  virtual Ref<ZudazTypes::IOCLString> GetSnomedCodeSystem() = 0;
  virtual Ref<ZudazTypes::IOCLBoolean> GetBoolean(bool flag) = 0;
  // False for oclFalse, True for oclTrue, Unknown for anything else.
  virtual Ref<ZudazTypes::IOCLBoolean> GetBooleanOf(ZudazTypes::TOCLBool value) = 0;
  virtual Ref<ZudazTypes::IOCLInteger> GetZero() = 0;
};

// The process's constants, made by the first call (once, whichever thread
// comes first) and never destroyed: values may be handed out while the
// process ends.
const Ref<IZudazGlobals>& GetZudazGlobals();

}  // namespace Zudaz
