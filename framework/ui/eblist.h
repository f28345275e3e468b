#pragma once
// TebStringList: a sorted string list that ignores repeats, with a search for
// the first entry that begins with a text. Entries differing only in case
// are different (they are file names on this system).
#include <string>

#include "platform/classes.h"

class TebStringList : public TStringList {
 public:
  TebStringList();
  // -1 for an empty list, 0 for an empty text; else the index of the first
  // entry that begins with text, or -1. With ignoreCase both sides are
  // compared upper-cased.
  int32_t FindNearest(const std::string& text, bool ignoreCase = false) const;
};
