/*
 * Serves terminology requests for SNOMED CT alone: validating a coded value, naming the match
 * algorithm and finding concepts by text. A validation first decides whether the request concerns
 * SNOMED CT, then hands the value to a SNOMED CT expression, which reports into one shared detail
 * Sequence; the counts and that Sequence are packed into the validation return. A lookup goes
 * through the shared concept cache and turns each hit into an expression value. The two
 * RegisterType functions publish these operations to the registry, and the validation return's
 * type has to be in the type variables before the service's own type is registered.
 */
#include "zudaz_engine/terminology/cts.h"

#include <algorithm>

#include "terminology/snomed/smobjects.h"
#include "zudaz_engine/datatypes/collections.h"
#include "zudaz_engine/datatypes/globals.h"
#include "zudaz_engine/datatypes/numbers.h"
#include "zudaz_engine/datatypes/strings.h"
#include "zudaz_engine/terminology/snomedct.h"
#include "zudaz_engine/terminology/typedeclarations.h"

namespace ZudazCTS {

using Zudaz::GetZudazGlobals;
using ZudazDatatypes::TOCLInteger;
using ZudazDatatypes::TOCLString;
using ZudazSnomedCT::TOCLSnomedUtterance;
using ZudazTypes::IOCLSnomedUtterance;
using ZudazTypes::IZudazList;
using ZudazTypes::IZudazType;
using ZudazTypes::IZudazValue;
using ZudazTypes::ZudazTypeVariables;

namespace {

// Compared exactly, case included, with the domain, the code's system and the lookup's code
// system, so "snomed-ct" is not recognised.
constexpr const char* kSnomed = "SNOMED-CT";

// Unwraps a String argument for the lookup binding; the value has to answer IOCLString.
std::string TextOf(const Ref<IOCLAny>& value) { return As<IOCLString>(value)->AsString(); }

}  // namespace

// Isolates the tuple's shape, so that every problem reported through it has the same four members.
// The details Sequence is changed in place, which is how a caller that keeps the same Sequence
// sees the entry.
void AddValidationDetail(const Ref<IOCLSequence>& details, const Ref<IOCLAny>& codeInError,
                         const Ref<IOCLBoolean>& isError, const std::string& errorId, const std::string& errorText) {
  Ref<ZudazCollection::TOCLTuple> tuple(new ZudazCollection::TOCLTuple);
  // The generic Tuple type is given explicitly, matching the element type that "ValidationDetail"
  // is declared with.
  tuple->SetType(ZudazTypeVariables().Tuple);
  tuple->AddMember("codeInError", codeInError);
  tuple->AddMember("isError", isError);
  tuple->AddMember("error_id", TOCLString::CreateWithText(errorId));
  tuple->AddMember("errortext", TOCLString::CreateWithText(errorText));
  details->Add(Ref<IOCLAny>(static_cast<IOCLAny*>(tuple.get())));
}

// ---- TOCL_ValidationCodeReturn ---------------------------------------------

TOCL_ValidationCodeReturn::TOCL_ValidationCodeReturn() : detail_(ZudazCollection::TOCLSequence::Create()) {}

// The counts are stored as given and are not checked against the number of detail entries.
Ref<IOCL_ValidationCodeReturn> TOCL_ValidationCodeReturn::CreateWithCounts(int errorCount, int warningCount,
                                                                           const Ref<IOCLSequence>& detail) {
  Ref<TOCL_ValidationCodeReturn> r(new TOCL_ValidationCodeReturn);
  r->errorCount_ = errorCount;
  r->warningCount_ = warningCount;
  // An absent detail leaves the empty Sequence from the constructor in place, so AsString can
  // count the entries without testing for null. A given Sequence is shared, not copied.
  if (detail) r->detail_ = detail;
  return r;
}

Ref<IZudazType> TOCL_ValidationCodeReturn::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  const auto& v = ZudazTypeVariables();
  // The collection type is declared first because the "detail" property below needs it as its
  // type.
  Ref<IZudazType> detail = ZudazTerminology::DeclareCollectionType(registry, "ValidationDetail", v.Sequence, v.Tuple,
                                                                   ZudazTypes::IOCLSequence::IID);
  Ref<IZudazType> t = registry->Register("CTS_ValidationCodeReturn", ZudazTypes::zkClass, v.Any,
                                         &kOCL_ValidationCodeReturnClass, IOCL_ValidationCodeReturn::IID);
  t->SetClassName("TOCL_ValidationCodeReturn");
  // The three properties pass no setter, so the registry gets only a way to read them.
  t->AddProperty(
      "nErrors", v.Integer,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCL_ValidationCodeReturn>(s)->ErrorCountValue(); },
      nullptr);
  t->AddProperty(
      "nWarnings", v.Integer,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCL_ValidationCodeReturn>(s)->WarningCountValue(); },
      nullptr);
  t->AddProperty(
      "detail", detail,
      [](const Ref<IZudazValue>& s, Ref<IZudazValue>& r) { r = As<IOCL_ValidationCodeReturn>(s)->GetDetail(); },
      nullptr);
  return t;
}

std::string TOCL_ValidationCodeReturn::AsString() {
  return "Errors: " + std::to_string(errorCount_) + "; Warnings: " + std::to_string(warningCount_) +
         "; DetailCount: " + std::to_string(detail_->Count());
}

Ref<IZudazType> TOCL_ValidationCodeReturn::GetZudazType() { return ZudazTypeVariables().CTS_ValidationCodeReturn; }

Ref<IOCLInteger> TOCL_ValidationCodeReturn::ErrorCountValue() { return TOCLInteger::CreateWithValue(errorCount_); }
Ref<IOCLInteger> TOCL_ValidationCodeReturn::WarningCountValue() { return TOCLInteger::CreateWithValue(warningCount_); }

// ---- TOCL_CTS ----------------------------------------------------------------

Ref<IZudazType> TOCL_CTS::RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry) {
  // Besides the basic types, this reads CodedValue and CTS_ValidationCodeReturn from the type
  // variables. Both have to be set by then, since they become the element type of "ConceptIdList"
  // and the result type of validateCode.
  const auto& v = ZudazTypeVariables();
  Ref<IZudazType> algorithms = ZudazTerminology::DeclareCollectionType(registry, "MatchAlgorithmCodeList", v.Bag,
                                                                       v.String, ZudazTypes::IOCLBag::IID);
  Ref<IZudazType> concepts = ZudazTerminology::DeclareCollectionType(registry, "ConceptIdList", v.Sequence,
                                                                     v.CodedValue, ZudazTypes::IOCLSequence::IID);
  Ref<IZudazType> t = registry->Register("CTS", ZudazTypes::zkClass, v.Any, &kOCL_CTSClass, IOCLCTS::IID);
  t->SetClassName("TOCL_CTS");
  // Names, types and the GetItem positions in the body are three parallel lists: moving a
  // parameter in one means moving it in all of them.
  t->AddMethod("validateCode",
               {"vocabularyDomain_name", "codeToValidate", "applicationContext_code", "activeConceptsOnly",
                "errorCheckOnly"},
               {v.String, v.CodedValue, v.String, v.Boolean, v.Boolean}, v.CTS_ValidationCodeReturn,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 // The arguments stay engine values here, so ValidateCode itself deals with an
                 // absent domain.
                 r = As<IOCLCTS>(s)->ValidateCode(As<IOCLString>(a->GetItem(0)), As<IOCLCodedValue>(a->GetItem(1)),
                                                  As<IOCLString>(a->GetItem(2)), As<IOCLBoolean>(a->GetItem(3)),
                                                  As<IOCLBoolean>(a->GetItem(4)));
               });
  t->AddMethod("getSupportedmatchAlgorithms", {}, {}, algorithms,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>&, Ref<IOCLAny>& r) {
                 r = As<IOCLCTS>(s)->GetSupportedMatchAlgorithms();
               });
  t->AddMethod("lookupConceptCodesByDesignation",
               {"codeSystem_id", "matchText", "matchAlgorithm_code", "language_code", "activeConceptsOnly", "timeout",
                "sizeLimit"},
               {v.String, v.String, v.String, v.String, v.Boolean, v.Integer, v.Integer}, concepts,
               [](const Ref<IZudazValue>& s, const Ref<IZudazList>& a, Ref<IOCLAny>& r) {
                 // Unlike validateCode, the lookup takes plain C++ values, so each argument is
                 // unwrapped here and has to be present with the declared type.
                 r = As<IOCLCTS>(s)->LookupConceptCodesByDesignation(
                     TextOf(a->GetItem(0)), TextOf(a->GetItem(1)), TextOf(a->GetItem(2)), TextOf(a->GetItem(3)),
                     As<IOCLBoolean>(a->GetItem(4))->ToBoolean(), As<ZudazTypes::IOCLInteger>(a->GetItem(5))->AsInteger(),
                     As<ZudazTypes::IOCLInteger>(a->GetItem(6))->AsInteger());
               });
  return t;
}

Ref<IZudazType> TOCL_CTS::GetZudazType() { return ZudazTypeVariables().CTS; }

// Returns one result for both outcomes: a foreign code system yields a warning entry rather than
// an exception. With domain "LAB" and a code from system "LOCAL" the answer reads "Errors: 0;
// Warnings: 1; DetailCount: 1".
Ref<IOCL_ValidationCodeReturn> TOCL_CTS::ValidateCode(const Ref<IOCLString>& vocabularyDomainName,
                                                      const Ref<IOCLCodedValue>& codeToValidate,
                                                      const Ref<IOCLString>&, const Ref<IOCLBoolean>&,
                                                      const Ref<IOCLBoolean>&) {
  Ref<IOCLSequence> details = ZudazCollection::TOCLSequence::Create();
  int errors = 0, warnings = 0;
  // An absent domain is treated like an empty one.
  const std::string domain = vocabularyDomainName ? vocabularyDomainName->AsString() : std::string();
  // One matching condition is enough. Domain "LAB" with a code whose system is "SNOMED-CT" is
  // still validated, and an empty domain lets through a code of whatever system.
  const bool snomed =
      domain == kSnomed || domain.empty() || (codeToValidate && codeToValidate->GetCodeSystem() == kSnomed);
  if (!snomed) {
    AddValidationDetail(details, codeToValidate, GetZudazGlobals()->GetUnknown(), "E001", "Unknown Code System");
    return TOCL_ValidationCodeReturn::CreateWithCounts(0, 1, details);
  }
  // A value that is already an expression is validated as it stands, keeping its structure; a
  // plain concept is wrapped in an expression first.
  Ref<IOCLSnomedUtterance> expression = Supports<IOCLSnomedUtterance>(codeToValidate);
  if (!expression) expression = TOCLSnomedUtterance::CreateForConcept(codeToValidate);
  // The counters start at zero and the Sequence empty, so what the caller gets is what this one
  // validation reported.
  expression->ValidateDetailed(errors, warnings, details);
  return TOCL_ValidationCodeReturn::CreateWithCounts(errors, warnings, details);
}

// Builds a new Bag on each call, so a caller may change its copy without affecting later answers.
Ref<IOCLBag> TOCL_CTS::GetSupportedMatchAlgorithms() {
  Ref<IOCLBag> bag = ZudazCollection::TOCLBag::Create();
  bag->Add(TOCLString::CreateWithText("WordsAnyOrderIgnoreCase"));
  return bag;
}

// The algorithm, language and timeout arguments are accepted for the interface but have no
// influence on the search.
Ref<IOCLSequence> TOCL_CTS::LookupConceptCodesByDesignation(const std::string& codeSystemId,
                                                            const std::string& matchText, const std::string&,
                                                            const std::string&, bool activeConceptsOnly, int32_t,
                                                            int32_t sizeLimit) {
  Ref<IOCLSequence> result = ZudazCollection::TOCLSequence::Create();
  // Leaves before the cache is fetched, so a foreign code system costs no query.
  if (!codeSystemId.empty() && codeSystemId != kSnomed) return result;
  Ref<ISMCache> cache = GetSMCache();
  Ref<ISMQuery> query = cache->NewQuery();
  query->SetMaxResults(sizeLimit);
  query->SetSearchText(matchText);
  // The flag is turned round: asking for active concepts only means not wanting outdated ones.
  query->SetWantOutdated(!activeConceptsOnly);
  query->SetWithoutBulkText(false);
  Ref<ISMConceptList> found = cache->RunQuery(query.get(), false);
  // The limit is applied again to the list that came back: 12 hits with a limit of 10 give 10
  // values, and a limit of zero or less adds none.
  const int32_t n = std::min(found->Count(), sizeLimit);
  for (int32_t i = 0; i < n; ++i) {
    Ref<ISMConcept> c = found->GetItem(i);
    // Hits keep the order of the list. Each value carries the concept's preferred term, whichever
    // of its terms matched the text.
    result->Add(TOCLSnomedUtterance::CreateForCode(c->GetConceptId(), c->GetPreferredTerm()));
  }
  return result;
}

}  // namespace ZudazCTS
