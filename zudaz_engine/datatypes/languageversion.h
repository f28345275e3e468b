#pragma once
// The ZUDAZ language version of the calling thread and the features it
// brings. Each thread has its own; a thread that never set one runs
// version 2. The compiler sets a version for a run and restores the old one:
//
//   const uint8_t old = Zudaz::SetLanguageVersion(1);
//   ...                                   // HasLanguageFeature(1) is false here
//   Zudaz::SetLanguageVersion(old);
#include <cstdint>

namespace Zudaz {

// Feature bits.
inline constexpr int kFeatureStrictStatements = 0;  // in no version
inline constexpr int kFeatureStrictNumbers = 1;     // undefined numbers keep and print NaN

struct TLanguageState {
  uint8_t version = 0;  // 0 until first use
  uint8_t features = 0;
};

// The calling thread's state; a thread's first use sets version 2.
const TLanguageState& GetLanguageState();
// Whether the thread's version has the feature; false above bit 7.
bool HasLanguageFeature(int feature);
// Stores the version and answers the previous one (2 on a thread that had
// none yet). 0 and versions above 2
// raise EZudazException "Cannot Set Zudaz Version - invalid version" after
// storing 0, so the thread falls back to version 2 on its next use.
uint8_t SetLanguageVersion(uint8_t version);

// For tests only: gives the calling thread exactly these feature bits under
// its current version (version 2 when it had none), so that behaviour no
// version brings, strict statements, can be checked; answers the previous
// bits. The next SetLanguageVersion puts the version's own features back.
uint8_t SetLanguageFeaturesForTesting(uint8_t features);

}  // namespace Zudaz
