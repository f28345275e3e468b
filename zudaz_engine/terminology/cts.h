#pragma once
// The engine's terminology service binding: TOCL_CTS (ZUDAZ "CTS", the
// patient model's "CTS") validates coded values, names its match algorithm
// and looks concepts up by designation; only SNOMED CT is served, through
// the expression value "SD" and the process's concept cache. A validation
// answers TOCL_ValidationCodeReturn ("CTS_ValidationCodeReturn"): error and
// warning counts and one detail tuple per problem found.
//
//   Ref<IOCL_ValidationCodeReturn> r = cts->ValidateCode(domain, code, context, active, errorsOnly);
//   r->AsString();   // "Errors: 1; Warnings: 0; DetailCount: 1"
//
// Detail tuples: "codeInError", "isError" (true for errors, the shared
// unknown for warnings), "error_id" ("E001" unknown code system, "E005"
// terminology failure, "E010" invalid qualifier) and "errortext".
#include <cstdint>
#include <string>

#include "zudaz_engine/terminology/codedvalue.h"

namespace ZudazTypes {

struct IOCLSequence;

struct IOCL_ValidationCodeReturn : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{3113AEBA-224B-4F91-876B-0A6E782B050E}");
  using Parent = IOCLAny;
  virtual Ref<IOCLSequence> GetDetail() = 0;
  virtual Ref<IOCLInteger> ErrorCountValue() = 0;
  virtual Ref<IOCLInteger> WarningCountValue() = 0;
};

struct IOCLCTS : virtual IOCLAny {
  static constexpr TGUID IID = MakeGUID("{9AFB52BA-0018-4495-9895-94C2F6034247}");
  using Parent = IOCLAny;
  // SNOMED CT when the domain is "SNOMED-CT" or empty, or the code's system
  // is "SNOMED-CT"; anything else is one warning, "E001". The context and
  // the two flags are not used.
  virtual Ref<IOCL_ValidationCodeReturn> ValidateCode(const Ref<IOCLString>& vocabularyDomainName,
                                                      const Ref<IOCLCodedValue>& codeToValidate,
                                                      const Ref<IOCLString>& applicationContextCode,
                                                      const Ref<IOCLBoolean>& activeConceptsOnly,
                                                      const Ref<IOCLBoolean>& errorCheckOnly) = 0;
  // A Bag of the one String "WordsAnyOrderIgnoreCase".
  virtual Ref<IOCLBag> GetSupportedMatchAlgorithms() = 0;
  // At most sizeLimit SD values of the concepts whose terms match the text;
  // empty for a code system other than "SNOMED-CT" or empty, without asking.
  virtual Ref<IOCLSequence> LookupConceptCodesByDesignation(const std::string& codeSystemId,
                                                            const std::string& matchText,
                                                            const std::string& matchAlgorithmCode,
                                                            const std::string& languageCode, bool activeConceptsOnly,
                                                            int32_t timeout, int32_t sizeLimit) = 0;
};

}  // namespace ZudazTypes

namespace ZudazCTS {

using ZudazTypes::IOCL_ValidationCodeReturn;
using ZudazTypes::IOCLAny;
using ZudazTypes::IOCLBag;
using ZudazTypes::IOCLBoolean;
using ZudazTypes::IOCLCodedValue;
using ZudazTypes::IOCLCTS;
using ZudazTypes::IOCLInteger;
using ZudazTypes::IOCLSequence;
using ZudazTypes::IOCLString;

class TOCL_ValidationCodeReturn : public ImplementsValue<Zudaz::TOCLAny, IOCL_ValidationCodeReturn> {
 public:
  TOCL_ValidationCodeReturn();

  // detail: a Sequence of detail tuples; an empty one when absent.
  static Ref<IOCL_ValidationCodeReturn> CreateWithCounts(int errorCount, int warningCount,
                                                         const Ref<IOCLSequence>& detail);
  // Declares "ValidationDetail" (Sequence of Tuple), then the type.
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  // "Errors: <n>; Warnings: <n>; DetailCount: <n>".
  std::string AsString() override;
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "CTS_ValidationCodeReturn"; }

  Ref<IOCLSequence> GetDetail() override { return detail_; }
  Ref<IOCLInteger> ErrorCountValue() override;
  Ref<IOCLInteger> WarningCountValue() override;

 private:
  Ref<IOCLSequence> detail_;
  int errorCount_ = 0;
  int warningCount_ = 0;
};

class TOCL_CTS : public ImplementsValue<Zudaz::TOCLAny, IOCLCTS> {
 public:
  // Declares "MatchAlgorithmCodeList" (Bag of String) and "ConceptIdList"
  // (Sequence of CodedValue), then the type.
  static Ref<ZudazTypes::IZudazType> RegisterType(const Ref<ZudazRegistration::IZudazRegistry>& registry);

  std::string AsString() override { return "CTS Interface"; }
  Ref<ZudazTypes::IZudazType> GetZudazType() override;
  std::string GetTypeName() override { return "CTS"; }

  Ref<IOCL_ValidationCodeReturn> ValidateCode(const Ref<IOCLString>& vocabularyDomainName,
                                              const Ref<IOCLCodedValue>& codeToValidate,
                                              const Ref<IOCLString>& applicationContextCode,
                                              const Ref<IOCLBoolean>& activeConceptsOnly,
                                              const Ref<IOCLBoolean>& errorCheckOnly) override;
  Ref<IOCLBag> GetSupportedMatchAlgorithms() override;
  Ref<IOCLSequence> LookupConceptCodesByDesignation(const std::string& codeSystemId, const std::string& matchText,
                                                    const std::string& matchAlgorithmCode,
                                                    const std::string& languageCode, bool activeConceptsOnly,
                                                    int32_t timeout, int32_t sizeLimit) override;
};

// Appends a detail tuple (codeInError, isError, error_id, errortext) to details.
void AddValidationDetail(const Ref<IOCLSequence>& details, const Ref<IOCLAny>& codeInError,
                         const Ref<IOCLBoolean>& isError, const std::string& errorId, const std::string& errorText);

inline const ZudazTypes::TZudazValueClass kOCL_ValidationCodeReturnClass{
    "TOCL_ValidationCodeReturn", &Zudaz::TOCLAny::New<TOCL_ValidationCodeReturn>};
inline const ZudazTypes::TZudazValueClass kOCL_CTSClass{"TOCL_CTS", &Zudaz::TOCLAny::New<TOCL_CTS>};

}  // namespace ZudazCTS
