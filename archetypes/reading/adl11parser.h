#pragma once
// The ADL 1.1 parser: an LALR(1) grammar over the ADL scanner whose actions
// drive the calling thread's archetype builder (GetADLFactory). It builds
// nothing itself; after a run the builder holds the archetype.
//
//   ResetADLFactory();
//   TADL11Parser parser(text);
//   parser.Parse();                      // EYaccException on a syntax error
//   GetADLFactory()->TakeArchetype(archetype);
#include <string_view>

#include "archetypes/reading/adlscanner.h"
#include "platform/lexyacc/lexyacc.h"

class TADL11Parser : public TOOYacc {
 public:
  explicit TADL11Parser(std::string_view text) : TOOYacc(scanner_), scanner_(text) {}
  TADLScanner& Scanner() { return scanner_; }

 protected:
  int RunDriver() override;

 private:
  TADLScanner scanner_;
};
