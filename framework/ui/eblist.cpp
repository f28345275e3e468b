/*
 * Keeps a sorted list without repeats and finds entries by prefix with a binary search, which
 * depends on the sort order set in the constructor.
 */
#include "framework/ui/eblist.h"

#include "platform/sysutils.h"

TebStringList::TebStringList() {
  SetCaseSensitive(true);
  SetSorted(true);
  SetDuplicates(dupIgnore);
}

int32_t TebStringList::FindNearest(const std::string& text, bool ignoreCase) const {
  if (Empty()) return -1;
  if (text.empty()) return 0;
  const std::string key = ignoreCase ? UpperCase(text) : text;
  auto entry = [&](int32_t i) { return ignoreCase ? UpperCase(Strings(i)) : Strings(i); };
  auto begins = [&](int32_t i) { return entry(i).compare(0, key.size(), key) == 0; };
  int32_t low = 0, high = Count() - 1, found = -1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    if (begins(middle)) {
      found = middle;
      break;
    }
    if (key < entry(middle))
      high = middle - 1;
    else
      low = middle + 1;
  }
  // The search may stop inside a run of matches, so step back to its start: for "ab" in "ab",
  // "abc", "abd" it hits index 1 and answers 0.
  if (found < 0) return -1;
  while (found > 0 && begins(found - 1)) --found;
  return found;
}
