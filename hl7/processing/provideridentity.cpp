/*
 * Cleans up provider numbers: the trimmed, upper-cased text is checked before any padding, and
 * zeros are added only to a number that passed.
 */
#include "hl7/processing/provideridentity.h"

#include "hl7/core/identifiers.h"
#include "platform/sysutils.h"

namespace {

constexpr size_t kProviderNumberLength = 8;

std::string PadProviderNumber(const std::string& text) {
  return text.size() < kProviderNumberLength ? std::string(kProviderNumberLength - text.size(), '0') + text : text;
}

}  // namespace

void NormalizeProviderNumber(const std::string& text, bool& valid, std::string& normalised) {
  const std::string t = UpperCase(Trim(text));
  valid = IsValidProviderNumber(t);
  // Padding comes before the comparison, so "Y" and "0Y" are caught as well as "0000000Y".
  if (t.empty() || PadProviderNumber(t) == kPlaceholderProviderNumber || t == "99999999") {
    valid = false;
    normalised = kPlaceholderProviderNumber;
    return;
  }
  normalised = valid ? PadProviderNumber(t) : t;
}
