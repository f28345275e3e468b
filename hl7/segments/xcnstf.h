#pragma once
// A person value (XCN) held in memory, never in a message: the staff
// segment's view of its staff member as a provider. Its XPN and CX faces
// read and write the same fields; the CX's CheckDigit is the XCN's
// IdentifierCheckDigit. The two HDs are the object's own values, the same
// objects on every read; setting one copies the given value into it.
//
//   Ref<IHL7XCN> xcn = stf->GetStaff_As_XCN();
//   Supports<IHL7CX>(xcn)->SetCheckDigit("7");   // xcn->GetIdentifierCheckDigit() == "7"
#include <string>

#include "hl7/segments/binding.h"
#include "hl7/segments/gen/values.h"
#include "hl7/segments/hl7classes_gen.h"

// The texts, the shared check digit and the two HDs are generated
// (THL7XCNSTFValues, hl7/segments/gen/values.h).
class THL7XCNSTF : public THL7XCNSTFValues {
 public:
  using THL7XCNSTFValues::THL7XCNSTFValues;

  // Every text empty, both HDs' parts empty (the HD objects stay).
  void Clear();

  // The fourteen published properties by name.
  static const THL7AccessorMap& Accessors();
};
