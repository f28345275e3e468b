/*
 * Hands out shared units and substances by name and adds the ones it does not hold yet. Lookups
 * and definitions get the registry from Registry(), which also sees to the built-in definitions,
 * and only then lock its mutex. Search and insertion happen under that one lock, so two threads
 * asking for the same new name receive the same object. Entries are only appended, and scans run
 * from the front, so the first registration of a name keeps answering for it.
 */
#include "zudaz/units/registry.h"

#include <atomic>
#include <cassert>
#include <mutex>
#include <vector>

#include "framework/core/creationlock.h"
#include "platform/dialogs.h"
#include "zudaz/units/unitsparser.h"

namespace {

// Recursive: defining a substance defines its molar-mass units, and the
// diagnostic receiver may ask for units while a line is logged.
struct TRegistry {
  std::recursive_mutex mutex;
  std::vector<Ref<IZudazMeasureUnits>> units;  // in registration order
  std::vector<Ref<IZudazSubstance>> substances;
  // Set only in GetZudazUnits, when an unknown "mol" becomes a base unit; registering "mol"
  // through DefineDerivedZudazUnits leaves it null.
  Ref<IZudazBaseUnit> mole;
};

// Never freed: measures may still be used while the process ends.
std::atomic<TRegistry*> gRegistry{nullptr};
TebCreationLock gRegistryLock;

// The registry, made on first use. Only the empty registry is made under
// the creation lock: the built-in definitions load afterwards, since their
// parse calls back in here and re-entering the lock would end the process.
TRegistry& Registry() {
  // The acquire pairs with the release store below: a thread that sees the pointer also sees the
  // finished TRegistry, without locking.
  TRegistry* registry = gRegistry.load(std::memory_order_acquire);
  if (!registry) {
    std::lock_guard<TebCreationLock> guard(gRegistryLock);
    // Another thread may have made the registry while this one waited for the lock; without a
    // second look it would be replaced and its entries lost.
    registry = gRegistry.load(std::memory_order_acquire);
    if (!registry) {
      registry = new TRegistry;
      gRegistry.store(registry, std::memory_order_release);
    }
  }
  // Called every time, not just by the maker, so a thread that finds the registry already there
  // still waits for its definitions.
  LoadBaseUnits();
  return *registry;
}

std::string HashText(IZudazMeasureUnits* units) { return std::to_string(units->GetHash()); }

// The caller holds r.mutex, here and in FindSubstanceLocked.
Ref<IZudazMeasureUnits> FindLocked(TRegistry& r, const std::string& name) {
  for (const Ref<IZudazMeasureUnits>& u : r.units)
    if (u->GetName() == name) return u;
  return nullptr;
}

Ref<IZudazSubstance> FindSubstanceLocked(TRegistry& r, const std::string& name) {
  for (const Ref<IZudazSubstance>& s : r.substances)
    if (s->GetName() == name) return s;
  return nullptr;
}

}  // namespace

Ref<IZudazMeasureUnits> FindZudazUnits(const std::string& name) {
  // Comes before the lock, here and in the functions below: a thread waiting for the definitions
  // with r.mutex held would block the loading thread, which needs that mutex.
  TRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.mutex);
  return FindLocked(r, name);
}

Ref<IZudazMeasureUnits> GetZudazUnits(const std::string& name) {
  TRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.mutex);
  if (Ref<IZudazMeasureUnits> found = FindLocked(r, name)) return found;
  // A misspelt name is no error: "mgg" becomes a dimension of its own, and converting it to "mg"
  // then fails as incompatible.
  Ref<IZudazBaseUnit> base(new TZudazBaseUnit(name));
  Ref<TZudazMeasureUnits> units(new TZudazMeasureUnits);
  units->SetExponent(base.get(), 1);
  units->SetName(name);
  r.units.push_back(units);
  if (name == "mol") r.mole = base;
  // Logged after the insertion, so a receiver that asks for this name finds the units instead of
  // adding them again.
  DiagnosticLog("UnitsFactory added unknown base unit " + name + " " + units->GetDisplayName() +
                " hash=" + HashText(units.get()));
  return units;
}

Ref<IZudazMeasureUnits> DefineZudazUnits(const std::string& name, IZudazMeasureUnits* units,
                                         IZudazSubstance* substance) {
  return DefineDerivedZudazUnits(name, units, substance, 1);
}

Ref<IZudazMeasureUnits> DefineDerivedZudazUnits(const std::string& name, IZudazMeasureUnits* units,
                                                IZudazSubstance* substance, const TUnitsScale& factor) {
  assert(units);
  TRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.mutex);
  if (Ref<IZudazMeasureUnits> found = FindLocked(r, name)) return found;
  Ref<TZudazMeasureUnits> derived = TZudazMeasureUnits::CreateCopy(units);
  derived->SetName(name);
  // Scales stay relative to the base units, whatever the definition starts from: half of "mg",
  // itself 10^-6 kg, gets 0.5 * 10^-6.
  derived->SetDecimalScale(factor * units->GetDecimalScale());
  derived->SetSubstance(substance);
  r.units.push_back(derived);
  DiagnosticLog("UnitsFactory added derived unit " + name + " " + derived->GetText() + " hash: " +
                HashText(derived.get()));
  return derived;
}

Ref<IZudazMeasureUnits> DefineSubstanceZudazUnits(IZudazMeasureUnits* units, IZudazSubstance* substance) {
  assert(units && substance);
  return DefineDerivedZudazUnits(units->GetName() + ":" + substance->GetName(), units, substance, 1);
}

Ref<IZudazMeasureUnits> InternZudazUnits(IZudazMeasureUnits* units) {
  assert(units);
  TRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.mutex);
  for (const Ref<IZudazMeasureUnits>& u : r.units)
    if (u->Equals(units)) return u;
  // The caller's own object goes in, not a copy, so changing it later changes what others are
  // handed.
  r.units.push_back(units);
  DiagnosticLog("UnitsFactory added unit " + units->GetName() + " " + units->GetDisplayName() + " hash=" +
                HashText(units));
  return units;
}

Ref<IZudazMeasure> NewZudazMeasure(const std::string& unitsName, long double value) {
  return TZudazMeasure::CreateWithUnits(GetZudazUnits(unitsName).get(), value);
}

Ref<IZudazSubstance> FindZudazSubstance(const std::string& name) {
  TRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.mutex);
  return FindSubstanceLocked(r, name);
}

Ref<IZudazSubstance> GetZudazSubstance(const std::string& name) {
  TRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.mutex);
  if (Ref<IZudazSubstance> found = FindSubstanceLocked(r, name)) return found;
  Ref<IZudazSubstance> substance(new TZudazSubstance(name, 0));
  r.substances.push_back(substance);
  return substance;
}

Ref<IZudazSubstance> DefineZudazSubstance(const std::string& name, const TUnitsScale& molecularWeight) {
  TRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.mutex);
  if (Ref<IZudazSubstance> found = FindSubstanceLocked(r, name)) return found;
  // Tested after the lookup, so a registered name is returned even when the weight given is 0.
  if (molecularWeight.Mantissa == 0) throw EZudazMeasureException("creating a new substance without molecular weight");
  // Constructing the substance also registers its "MM:" units, which locks the mutex again on this
  // thread.
  Ref<IZudazSubstance> substance(new TZudazSubstance(name, molecularWeight));
  r.substances.push_back(substance);
  return substance;
}

Ref<IZudazBaseUnit> MoleBaseUnit() {
  TRegistry& r = Registry();
  std::lock_guard<std::recursive_mutex> guard(r.mutex);
  return r.mole;
}
