#pragma once
// The process-wide registries of named units and of substances. The units
// registry is made on first use and loads the built-in definitions
// ("BASEUNITS", unitsparser.h) at once; both live until the process ends.
// Lookups scan in registration order; names are case-sensitive.
//
// Threads that evaluate ZUDAZ add units (unknown names, products), so every
// operation holds the registries' lock. A thread that arrives while the
// built-in definitions load waits for them; the loading thread itself
// (whose definitions call back in here) goes straight through.
#include <string>

#include "zudaz/units/measure.h"

// The registered units of that name, or none.
Ref<IZudazMeasureUnits> FindZudazUnits(const std::string& name);
// The registered units of that name; an unknown name becomes a new base
// unit of that name, held by new units named after it and registered.
Ref<IZudazMeasureUnits> GetZudazUnits(const std::string& name);
// DefineDerivedZudazUnits with factor 1.
Ref<IZudazMeasureUnits> DefineZudazUnits(const std::string& name, IZudazMeasureUnits* units,
                                         IZudazSubstance* substance);
// The units registered under name as they are; else a copy of units named
// name, its scale times factor, tied to substance, registered.
Ref<IZudazMeasureUnits> DefineDerivedZudazUnits(const std::string& name, IZudazMeasureUnits* units,
                                                IZudazSubstance* substance, const TUnitsScale& factor);
inline Ref<IZudazMeasureUnits> DefineDerivedZudazUnits(const std::string& name, IZudazMeasureUnits* units,
                                                       IZudazSubstance* substance, long double factor) {
  return DefineDerivedZudazUnits(name, units, substance, TUnitsScale::Of(factor));
}
// DefineDerivedZudazUnits(units name + ":" + substance name, units, substance, 1).
Ref<IZudazMeasureUnits> DefineSubstanceZudazUnits(IZudazMeasureUnits* units, IZudazSubstance* substance);
// The first registered units equal to units (IZudazMeasureUnits::Equals); else units, registered.
Ref<IZudazMeasureUnits> InternZudazUnits(IZudazMeasureUnits* units);
// A new measure of value in GetZudazUnits(unitsName).
Ref<IZudazMeasure> NewZudazMeasure(const std::string& unitsName, long double value);

// The registered substance of that name, or none.
Ref<IZudazSubstance> FindZudazSubstance(const std::string& name);
// The registered substance, or a new one without molecular weight, registered.
Ref<IZudazSubstance> GetZudazSubstance(const std::string& name);
// The registered substance (its weight not compared), or a new one; a new
// one with weight 0 raises "creating a new substance without molecular weight".
Ref<IZudazSubstance> DefineZudazSubstance(const std::string& name, const TUnitsScale& molecularWeight);
inline Ref<IZudazSubstance> DefineZudazSubstance(const std::string& name, long double molecularWeight) {
  return DefineZudazSubstance(name, TUnitsScale::Of(molecularWeight));
}

// The base unit of "mol", once GetZudazUnits has made it; none before.
Ref<IZudazBaseUnit> MoleBaseUnit();
