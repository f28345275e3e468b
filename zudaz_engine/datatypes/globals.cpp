/*
 * Builds one set of constant values, such as the three Booleans, the undefined value and zero, and
 * shares it across the engine. GetZudazGlobals creates the set on its first call, and the getters
 * then return counted references to the same objects without allocating new ones.
 */
#include "zudaz_engine/datatypes/globals.h"

#include "framework/core/ebobject.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/datatypes/collections.h"

namespace Zudaz {

using ZudazDatatypes::TOCLBoolean;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLString;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLString;
using ZudazTypes::TOCLBool;

namespace {

class TZudazGlobals : public Implements<TebInterfacedObject, IZudazGlobals> {
 public:
  TZudazGlobals()
      : false_(ZudazDatatypes::TOCLBooleanConstant::CreateWithValue(ZudazTypes::oclFalse)),
        emptyString_(TOCLString::CreateWithText("")),
        snomed_(TOCLString::CreateWithText("SNOMED-CT")),
        true_(ZudazDatatypes::TOCLBooleanConstant::CreateWithValue(ZudazTypes::oclTrue)),
        undefined_(new ZudazCollection::TOCLUndefined),
        unknown_(ZudazDatatypes::TOCLBooleanConstant::CreateWithValue(ZudazTypes::oclUnknown)),
        zero_(TOCLInteger::CreateWithValue(0)) {}

  Ref<IOCLBoolean> GetFalse() override { return false_; }
  Ref<IOCLBoolean> GetTrue() override { return true_; }
  Ref<IOCLAny> GetUndefined() override { return undefined_; }
  Ref<IOCLBoolean> GetUnknown() override { return unknown_; }
  Ref<IOCLString> GetEmptyString() override { return emptyString_; }
  Ref<IOCLString> GetSnomedCodeSystem() override { return snomed_; }
  Ref<IOCLBoolean> GetBoolean(bool flag) override { return flag ? true_ : false_; }
  // Values other than oclFalse and oclTrue fall through to unknown, so the result is never null.
  Ref<IOCLBoolean> GetBooleanOf(TOCLBool value) override {
    if (value == ZudazTypes::oclFalse) return false_;
    if (value == ZudazTypes::oclTrue) return true_;
    return unknown_;
  }
  Ref<IOCLInteger> GetZero() override { return zero_; }

 private:
  // The const fixes which object each Ref points to, not the object's content. Since the callers
  // share these objects, changing one in place would change the constant for all of them.
  const Ref<IOCLBoolean> false_;
  const Ref<IOCLString> emptyString_;
  const Ref<IOCLString> snomed_;
  const Ref<IOCLBoolean> true_;
  const Ref<IOCLAny> undefined_;
  const Ref<IOCLBoolean> unknown_;
  const Ref<IOCLInteger> zero_;
};

}  // namespace

// The local static is initialised once, even when several threads make the first call together.
// The set is never deleted, so the returned reference stays valid while other static objects are
// destroyed at exit.
const Ref<IZudazGlobals>& GetZudazGlobals() {
  // A reference to a held Ref rather than a new one: values ask for the
  // constants in their operations, and each counted copy costs two atomic
  // steps there.
  static const Ref<IZudazGlobals>* const globals = new Ref<IZudazGlobals>(new TZudazGlobals);
  return *globals;
}

}  // namespace Zudaz
