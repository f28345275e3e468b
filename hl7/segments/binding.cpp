/*
 * Turns the text of Boolean fields into flags, and builds and searches the maps from property name
 * to accessor. The functions keep no state; property names are matched with case, unlike the flag
 * texts.
 */
#include "hl7/segments/binding.h"

#include <cstdlib>

#include "framework/core/exceptions.h"
#include "platform/sysutils.h"

bool HL7TextToBool(const std::string& text) {
  if (SameText(text, "true")) return true;
  if (text.empty()) return false;
  // Any decimal number, fractions too: "2.5" is true, "0.0" false (and
  // no "nan", "inf" or hexadecimal text counts as one).
  if (text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  const double n = std::strtod(text.c_str(), &end);
  // The character filter still lets malformed numbers through: "1-2" stops strtod at the "-" and
  // "+" converts nothing, so both are false.
  return end != text.c_str() && *end == '\0' && n != 0;
}

bool HL7TextToBoolTF(const std::string& text) { return SameText(text, "T"); }

THL7AccessorMap MakeHL7AccessorMap(const THL7AccessorEntry* entries, size_t count) {
  THL7AccessorMap map;
  // Of two rows with one name the later wins.
  for (size_t i = 0; i < count; ++i)
    if (entries[i].name) map[entries[i].name] = THL7Accessor{entries[i].get, entries[i].set};
  return map;
}

const THL7Accessor& HL7Accessor(const THL7AccessorMap& map, const std::string& cls, const std::string& name) {
  auto it = map.find(name);
  if (it == map.end()) E_Factory()->RaiseError<EHL7FailedMethod>(nullptr, cls + " has no property \"" + name + "\"");
  return it->second;
}
