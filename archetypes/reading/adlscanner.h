#pragma once
// The ADL scanner both grammars read through. Context-sensitive: the
// section keywords switch its start condition, which decides the keywords
// and literal forms it knows, and vertical bars flip whether "<" and ">"
// are comparison operators or angle brackets.
//
//   TADLScanner scanner("archetype (adl_version=1.4)\r\n  openEHR-EHR-OBSERVATION.bp.v1 ...");
//   for (int t = scanner.Next(); t != kADLEnd; t = scanner.Next()) use(t, scanner.value);
#include <string>
#include <string_view>

#include "archetypes/reading/adltokens.h"
#include "platform/datetime.h"
#include "platform/lexyacc/lexyacc.h"

// The start conditions, in the scanner's order.
enum TADLCondition : int {
  kADLInitial, kADLHeader, kADLAfterConcept, kADLAfterLanguage, kADLAfterDescription, kADLDefinition,
  kADLOntology, kADLInBrackets, kADLInBraces, kADLInvariant,
};

// The value of the last token; a field no token sets keeps its contents.
struct TADLTokenValue {
  long double real = 0;
  int32_t integer = 0;
  std::string text;
  TDateTime date = 0;
};

class TADLScanner : public TOOLexer {
 public:
  // The text is scanned up to its first NUL.
  explicit TADLScanner(std::string_view text);
  ~TADLScanner() override;

  // The next token code; kADLEnd at the end. An integer outside 32 bits or
  // an impossible date raises EConvertError.
  int Next();
  TADLCondition Condition() const;
  // Starts in another condition (the tests and the grammars' entry points).
  void SetCondition(TADLCondition condition);

  TADLTokenValue value;
  TADLCondition saved = kADLInitial;
  // Between an odd and the next even vertical bar; this scanner's own.
  bool interval = false;

 private:
  void* scanner_ = nullptr;
};
