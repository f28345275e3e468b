#pragma once
// Comparing coded values: CD equality and the four implications between CD
// and CS, three-valued (the runtime's shared Booleans, or an undefined
// Boolean that reads as unknown). An implication is decided, in this order,
// by identity, by equal codes in a matching code system, by the local
// code-range taxonomy (a CS of "KZ_TAXONOMY"), by SNOMED CT subsumption
// through the "IebIntfSnomedLookup" service, and, while still unknown, by
// the CD's translations.
//
//   Ref<IOCLBoolean> r = CDImpliesCD(asthma, respiratoryDisease, true);
//   if (r->GetasExtendedBoolean() == rtti_true) ...
//
// Errors of the registrar, of the lookup's Implies and of loading the term
// map pass out unchanged; only SnomedDisplayName turns errors into a value.
#include <string>

#include "iso21090/TCD.h"
#include "iso21090/TCS.h"

inline constexpr const char* kSnomedCodeSystemName = "SNOMED-CT";
inline constexpr const char* kSnomedCodeSystem = "2.16.840.1.113883.6.96";
inline constexpr const char* kTaxonomyCodeSystemName = "KZ_TAXONOMY";
inline constexpr const char* kNoSnomedServer = "No SNOMED-CT Terminology Server is configured or available";
inline constexpr const char* kNoSnomedLookup = "no snomed lookup available";

// True or unknown, never false; translations are not consulted.
Ref<IOCLBoolean> CDEqualsCD(const Ref<TCD>& a, const Ref<TCD>& b);
Ref<IOCLBoolean> CDImpliesCD(const Ref<TCD>& a, const Ref<TCD>& b, bool useTranslations);
Ref<IOCLBoolean> CDImpliesCS(const Ref<TCD>& a, const Ref<TCS>& b, bool useTranslations);
Ref<IOCLBoolean> CSImpliesCD(const Ref<TCS>& a, const Ref<TCD>& b, bool useTranslations);
Ref<IOCLBoolean> CSImpliesCS(const Ref<TCS>& a, const Ref<TCS>& b);

// The service's preferred term for the code; an undefined String when no
// service is registered or the lookup raised (its class name and message).
Ref<IOCLString> SnomedDisplayName(const std::string& code);

// Whether two coded values name the same code system: by code system, else
// by code system name (exact texts); false when any of the four texts is
// set, unknown when none is or a value is missing.
Ref<IOCLBoolean> CodeSystemsMatch(const Ref<TCD>& a, const Ref<TCD>& b);
Ref<IOCLBoolean> CodeSystemsMatch(const Ref<TCD>& a, const Ref<TCS>& b);
Ref<IOCLBoolean> CodeSystemsMatch(const Ref<TCS>& a, const Ref<TCD>& b);
Ref<IOCLBoolean> CodeSystemsMatch(const Ref<TCS>& a, const Ref<TCS>& b);

// Marked as SNOMED CT by its code system name or its code system.
bool IsSnomed(const Ref<TCD>& v);
bool IsSnomed(const Ref<TCS>& v);

// Whether the CD's code lies in the named taxonomy for the column its code
// system name selects; unknown without a code, a code system name or a
// taxonomy name.
Ref<IOCLBoolean> InTaxonomy(const Ref<TCD>& cd, const std::string& taxonomyName);
