#pragma once
// IebIntfSnomedLookup: SNOMED CT subsumption and preferred terms, as the
// terminology service answers them. Callers (the ISO 21090 concept
// descriptors) never link the terminology library: they ask the registrar,
// and an empty answer means no terminology is available in this process.
//
//   Ref<IebIntfSnomedLookup> snomed =
//       Supports<IebIntfSnomedLookup>(Registrar()->GetService("IebIntfSnomedLookup", "ANY", true));
//   if (snomed && snomed->Implies("195967001", "50043002")) ...
#include <string>

#include "platform/interface.h"

struct IebIntfSnomedLookup : IInterface {
  static constexpr TGUID IID = MakeGUID("{0510F21C-1CD2-425B-A372-8A6626FC1850}");
  using Parent = IInterface;
  // Whether the meaning of expression is subsumed by otherExpression's.
  // Texts that do not parse and server failures raise.
  virtual bool Implies(const std::string& expression, const std::string& otherExpression) = 0;
  // The concept's preferred term; raises for an identifier the server does not know.
  virtual std::string GetPreferredTerm(const std::string& conceptId) = 0;
};
