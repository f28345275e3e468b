#pragma once
// The base of the drug-database row views (hl7/tables/tabular.tsv): a facet
// of one RDT segment object, its controller, made by it with
// CreateAggregated<> on the first request. It counts on the segment and
// answers queries as the segment does, and reads every column through the
// segment's IRDT, so it holds no values of its own.
#include <cstdint>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/typed/gen/tabular.h"
#include "platform/sysutils.h"

class TMimsBase : public TebDelegatingObject {
 protected:
  // Column c of the row as the segment reads it, unchanged; a controller
  // without IRDT raises EIntfCastError "Interface not supported".
  std::string Column(int32_t c) {
    IInterface* controller = Controller();
    if (!controller) throw EIntfCastError("Interface not supported");
    return As<IRDT>(controller)->GetColumn(c);
  }
};
