#pragma once
// The family of clinical classes over HL7 v2 segments (observations over
// OBX, report observations over OBR, structural nodes, the patient and the
// other clinical objects): their common base THL7RIM, which ZUDAZ never sees
// as a type of its own, the calls by name they share, and the two routines
// several of them use: the ZUDAZ concept of an HL7 coded element and the
// observation a dotted path of component positions reaches.
//
//   Ref<IOCLAny> concept = ConceptFromCE(obx->GetObservation_Identifier().get());
//   Ref<IOCLObservation> second = FindObservationByPath(report, "1.2");
//
// A class that answers calls by name overrides CallMethod so:
//
//   const std::string upper = UpperCase(name);
//   if (Ref<IOCLAny> r = THL7RIM::CallMethod(upper, arguments)) return r;
//   if (!upper.empty() && upper[0] == 'G') {
//     if (upper == "GET_CODE") return GetCode();
//   }
//   RaiseUnknownMethod(upper);
#include <string>

#include "hl7/typed/hl7types_gen.h"
#include "zudaz_engine/datatypes/oclany.h"

namespace Zudaz {

using ZudazTypes::IOCLObservation;

// Every clinical class is a THL7RIM; it adds nothing to the root value.
class THL7RIM : public TOCLAny {};

// Raises Exception: "Unknown Method ", the upper-cased name in double
// quotes, " or Invalid parameter list".
[[noreturn]] void RaiseUnknownMethod(const std::string& upperName);

// The ZUDAZ concept of a coded element: an "SD" for a SNOMED CT code (the
// coding system or the alternate one exactly "SNOMED-CT"; an identifier
// with "+" parsed as an expression), else a coded value over the element
// itself. Raises what the expression value raises for a text it cannot
// parse.
Ref<IOCLAny> ConceptFromCE(IHL7CE* ce);

// The observation a dotted path reaches from start: the first piece stands
// for start, each further piece is a one-based component position. A
// position outside the components gives a new undefined observation (traced
// "Found: Null Observation"); a piece that is no integer raises
// EZudazException "bad path index.".
Ref<IOCLObservation> FindObservationByPath(const Ref<IOCLObservation>& start, const std::string& path);

// Decimal text read with "." whatever the locale (blanks around ignored);
// anything else raises EConvertError.
long double ReadDecimalText(const std::string& text);

}  // namespace Zudaz
