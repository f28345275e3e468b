#pragma once
// The per-archetype rules of the PIT result lines: codes that get a blank
// line before them (set A), codes whose name is left blank (set B) and a
// third set (C), per archetype name (matched upper-cased), looked up by an
// OBX's LOINC code or its alternate identifier.
//
//   Ref<ISpecificFormatting> rules = GetSpecificFormatting();
//   if (rules->BlankLineBefore(code, "CEN-ELFTS.v1")) ...
#include <map>
#include <set>
#include <string>

#include "framework/core/ebobject.h"
#include "hl7/typed/gen/coded.h"

struct ISpecificFormatting : IInterface {
  static constexpr TGUID IID = MakeGUID("{033A92C9-57C2-43A8-8A00-B576126A669E}");
  using Parent = IInterface;
  virtual bool BlankLineBefore(IHL7CE* code, const std::string& archetype) = 0;
  virtual void GetFlags(IHL7CE* code, const std::string& archetype, bool& inC, bool& inA, bool& inB) = 0;
  virtual bool NameSuppressed(IHL7CE* code, const std::string& archetype) = 0;
};

class TSpecificFormating : public Implements<TebInterfacedObject, ISpecificFormatting> {
 public:
  TSpecificFormating();
  bool BlankLineBefore(IHL7CE* code, const std::string& archetype) override;
  void GetFlags(IHL7CE* code, const std::string& archetype, bool& inC, bool& inA, bool& inB) override;
  bool NameSuppressed(IHL7CE* code, const std::string& archetype) override;

  struct TFormater {
    std::set<std::string> A, B, C;  // blank line before; name left blank; a third set
  };

 private:
  const TFormater* Find(const std::string& archetype) const;
  std::map<std::string, TFormater> archetypes_;  // by upper-cased name
};

// The process-wide rules, made on first use; the shutdown routine
// "HL7SpecificFormatting" (priority 360) releases them.
Ref<ISpecificFormatting> GetSpecificFormatting();
void RegisterSpecificFormatting();
