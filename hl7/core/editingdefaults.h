#pragma once
// The editing defaults that new telecom values start from: the telephone
// area and country codes. Until the framework configuration installs its
// source, they are read from EDITING_DEFAULTS/AREA_CODE (default "07") and
// EDITING_DEFAULTS/COUNTRY_CODE (default "61") of the global storage, anew
// on every call, and are those defaults when no store is running.
//
//   SetEditingDefaultsSource([] { return TEditingDefaults{"02", "61"}; });
//   std::string area = EditingDefaults().AreaCode;
#include <functional>
#include <string>

struct TEditingDefaults {
  std::string AreaCode;
  std::string CountryCode;
};

// nullptr restores the reading of the global storage. Callable from any
// thread; the source itself is called without the lock.
using TEditingDefaultsSource = std::function<TEditingDefaults()>;
void SetEditingDefaultsSource(TEditingDefaultsSource source);
TEditingDefaults EditingDefaults();
