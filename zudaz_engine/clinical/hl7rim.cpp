/*
 * Gives the clinical classes one unknown-method error, one walk down an observation tree and one
 * decimal reader. The walk goes from node to node through the observation interface alone, so
 * report nodes and plain observations can be mixed along a path.
 */
#include "zudaz_engine/clinical/hl7rim.h"

#include "framework/core/configlist.h"
#include "framework/core/strutils.h"
#include "platform/sysutils.h"
#include "zudaz_engine/clinical/observation.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/types/trace.h"

namespace Zudaz {

void RaiseUnknownMethod(const std::string& upperName) {
  throw Exception("Unknown Method \"" + upperName + "\" or Invalid parameter list");
}

Ref<IOCLObservation> FindObservationByPath(const Ref<IOCLObservation>& start, const std::string& path) {
  TConfigList pieces;
  pieces.Split(path, ".");
  Ref<IOCLObservation> current = start;
  // The first piece stands for the start itself.
  for (int i = 1; i < pieces.Count() && current; ++i) {
    int32_t position = 0;
    if (!TryStrToInt(Trim(pieces[i]), position)) throw ZudazTypes::EZudazException("bad path index.");
    const Ref<IOCLInteger> count = current->GetComponentCount();
    // The path counts from one but GetComponent from zero: in "1.2" the 2 must lie within the
    // count and then fetches index 1. Testing first keeps an absent position from ever reaching
    // GetComponent.
    if (position < 1 || position > count->AsInteger()) {
      current = nullptr;
      break;
    }
    current = current->GetComponent(ZudazDatatypes::TOCLInteger::CreateWithValue(position - 1));
  }
  if (current) return current;
  ZudazTrace("Found", "Null Observation");
  return TOCLAny::CreateUndefined<TOCLObservation>();
}

long double ReadDecimalText(const std::string& text) {
  long double value = 0;
  if (!TryDecimalTextToFloat(Trim(text), '.', value))
    throw EConvertError("'" + text + "' is not a valid floating point value");
  return value;
}

}  // namespace Zudaz
