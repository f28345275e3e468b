/*
 * Normalises unit texts by looking them up in three tables that the constructor fills and the
 * other methods only read: pairs that count as equal, full unit names and preferred spellings. The
 * names in the tables are upper case, so the methods upper-case their input before an exact
 * lookup. GetUnitManager makes one instance and hands it out to its callers.
 */
#include "hl7/processing/report_text/unitmanager.h"

#include <mutex>
#include <optional>

#include "platform/sysutils.h"

namespace {

// The value of the first entry of that exact name: lists keep their order
// and the first of two equal names wins.
std::optional<std::string> FirstValue(const TStringList& list, const std::string& name) {
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.Names(i) == name) return list.ValueFromIndex(i);
  return std::nullopt;
}

}  // namespace

TUnitManager::TUnitManager() {
  for (const char* pair : {"X10*9/L=X10*9/L", "10*9/L=X10*9/L", "10^9/L=X10*9/L", "X 10^9/L=X10*9/L", "X10=X10*9/L",
                           "THOUSAND/UL=X10*9/L", "X10*12/L=X10*12/L", "X 10^12/L=X10*12/L", "X10^12/L=X10*12/L",
                           "X10=X10*12/L", "FL=FL", "FEMTOL=FL", "FEMTO L=FL"}) {
    // A pair listed twice throws out of the constructor, and so out of the GetUnitManager call
    // that was making the instance.
    const bool added = equivalences_.insert(pair).second;
    if (!added) throw Exception(std::string("Duplicate unit pair ") + pair);
  }
  for (const char* name : {"L=Litres", "ML=MilliLitres", "KG=Kilograms", "GM=Grams", "GR=Grains", "K=Kelvin",
                           "C=Celsius", "F=Fahrenheit", "S=Seconds", "HR=Hours", "D=Days", "DAY=Days", "M=Months",
                           "Y=Years", "M=Minutes", "MSEC=Milliseconds", "W=Weeks"})
    unitNames_.Add(name);
  for (const char* spelling : {"X10*9/L=10^9/L", "10*9/L=10^9/L", "X 10^9/L=10^9/L", "X10=10^9/L",
                               "THOUSAND/UL=10^9/L", "X10*12/L=10^12/L", "X 10^12/L=10^12/L", "X10^12/L=10^12/L",
                               "X10=10^12/L", "FL=fL", "FEMTOL=fL", "FEMTO L=fL"})
    preferred_.Add(spelling);
}

bool TUnitManager::SameUnits(const std::string& a, const std::string& b) {
  if (SameText(Trim(a), Trim(b))) return true;
  // Each pair is stored in one direction, so both orders are tried: x10*9/L with thousand/ul
  // misses as X10*9/L=THOUSAND/UL and is found as THOUSAND/UL=X10*9/L.
  const std::string upperA = UpperCase(a), upperB = UpperCase(b);
  return equivalences_.count(upperA + "=" + upperB) > 0 || equivalences_.count(upperB + "=" + upperA) > 0;
}

std::string TUnitManager::PreferredUnit(const std::string& unit) {
  const std::optional<std::string> value = FirstValue(preferred_, UpperCase(unit));
  return value ? *value : unit;
}

void TUnitManager::SplitUnitNames(const std::string& unit, std::string& numerator, std::string& denominator) {
  // Without a slash, substr up to npos takes the whole text. numerator is written before the rest
  // of unit is read, so the caller must not pass one string for both.
  const size_t slash = unit.find('/');
  numerator = UpperCase(Trim(unit.substr(0, slash)));
  denominator = slash == std::string::npos ? "" : UpperCase(Trim(unit.substr(slash + 1)));
  if (const auto name = FirstValue(unitNames_, numerator)) numerator = *name;
  if (const auto name = FirstValue(unitNames_, denominator)) denominator = *name;
}

Ref<IUnitManager> GetUnitManager() {
  static std::once_flag once;
  static IUnitManager* instance = nullptr;  // never released: callers may ask while the process ends
  std::call_once(once, [] {
    instance = new TUnitManager;
    // This reference belongs to the static pointer, so the count cannot fall to zero when callers
    // drop theirs.
    instance->_AddRef();
  });
  return Ref<IUnitManager>(instance);
}
