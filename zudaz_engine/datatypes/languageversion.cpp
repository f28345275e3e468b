#include "zudaz_engine/datatypes/languageversion.h"

#include "zudaz_engine/types/zudaztypes.h"

namespace Zudaz {

namespace {
constexpr uint8_t kFeaturesOfVersion[] = {0, 0, 1u << kFeatureStrictNumbers};
constexpr uint8_t kNewestVersion = 2;

thread_local TLanguageState tState;
}  // namespace

const TLanguageState& GetLanguageState() {
  if (tState.version == 0) SetLanguageVersion(kNewestVersion);
  return tState;
}

bool HasLanguageFeature(int feature) {
  if (feature < 0 || feature > 7) return false;
  return (GetLanguageState().features >> feature) & 1u;
}

uint8_t SetLanguageVersion(uint8_t version) {
  // A thread that has not used its version yet runs the newest: setting one
  // is its first use, and the version it replaces is that one.
  const uint8_t previous = tState.version == 0 ? kNewestVersion : tState.version;
  if (version == 0 || version > kNewestVersion) {
    tState = TLanguageState{};
    throw ZudazTypes::EZudazException("Cannot Set Zudaz Version - invalid version");
  }
  tState.version = version;
  tState.features = kFeaturesOfVersion[version];
  return previous;
}

uint8_t SetLanguageFeaturesForTesting(uint8_t features) {
  const uint8_t previous = GetLanguageState().features;
  tState.features = features;
  return previous;
}

}  // namespace Zudaz
