#pragma once
// TebIntfSnomedLookup: the terminology's answer to IebIntfSnomedLookup
// (framework/core/snomedlookup.h), found by the ISO 21090 coded values
// through the registrar in every mode. Both texts of Implies are parsed
// afresh each call; every call of every instance runs under one lock, taken
// before the concept cache's.
//
// It sits beside the expressions rather than with the concept cache: it
// needs the expressions, which need the cache.
#include <string>

#include "framework/core/ebobject.h"
#include "framework/core/snomedlookup.h"

class TebIntfSnomedLookup : public Implements<TebInterfacedObject, IebIntfSnomedLookup> {
 public:
  // False when expression parses to nothing; parse and server errors raise.
  bool Implies(const std::string& expression, const std::string& otherExpression) override;
  // Raises EHL7FailedMethod "SNomed ID <id> not found" for an unknown identifier.
  std::string GetPreferredTerm(const std::string& conceptId) override;
};
