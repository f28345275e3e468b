#pragma once
// The unit-name normaliser of laboratory results (OBX-6 identifiers):
// whether two unit texts mean the same unit, the preferred spelling of a
// unit, and a unit split into named numerator and denominator.
//
//   Ref<IUnitManager> units = GetUnitManager();
//   units->SameUnits("10*9/L", "x10*9/l");        // true: a listed pair
//   std::string preferred = units->PreferredUnit("x10*9/l");   // "10^9/L"
#include <set>
#include <string>

#include "framework/core/ebobject.h"
#include "platform/classes.h"

struct IUnitManager : IInterface {
  static constexpr TGUID IID = MakeGUID("{C415BBC3-39DE-42C6-BD55-68DA651BA0D8}");
  using Parent = IInterface;
  virtual bool SameUnits(const std::string& a, const std::string& b) = 0;
  virtual std::string PreferredUnit(const std::string& unit) = 0;
  virtual void SplitUnitNames(const std::string& unit, std::string& numerator, std::string& denominator) = 0;
};

class TUnitManager : public Implements<TebInterfacedObject, IUnitManager> {
 public:
  TUnitManager();
  // Equal ignoring case once trimmed, or a listed pair either way round.
  bool SameUnits(const std::string& a, const std::string& b) override;
  // The preferred spelling of the upper-cased unit; the unit itself when none is listed.
  std::string PreferredUnit(const std::string& unit) override;
  // Before and after the first "/", trimmed and upper-cased, each named when listed.
  void SplitUnitNames(const std::string& unit, std::string& numerator, std::string& denominator) override;

 private:
  std::set<std::string> equivalences_;  // "A=B", upper case
  TStringList unitNames_;
  TStringList preferred_;
};

// The process-wide normaliser, made on first use and kept to the end of the process.
Ref<IUnitManager> GetUnitManager();
