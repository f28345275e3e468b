/*
 * Cuts a delimited string into trimmed list entries at each separator character and joins the
 * entries again with one separator.
 */
#include "framework/core/configlist.h"

#include "platform/sysutils.h"

void TConfigList::Split(const std::string& text, const std::string& separators) {
  Clear();
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (separators.find(text[i]) == std::string::npos) continue;
    Add(Trim(text.substr(start, i - start)));
    start = i + 1;
  }
  // After a closing separator start equals text.size(), for which substr gives an empty string
  // instead of throwing.
  const std::string last = Trim(text.substr(start));
  if (!last.empty()) Add(last);
}

std::string TConfigList::Join(char separator) const {
  std::string out;
  for (int32_t i = 0; i < Count(); ++i) {
    if (i > 0) out += separator;
    out += Trim(Strings(i));
  }
  return out;
}
