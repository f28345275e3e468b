#pragma once
// The one home of the small helpers every record conversion shares: new
// strings, blank tests, message texts, the build-once rule of the root's
// collections and the walk over an extract list. The rules that need the
// record itself (display texts, concepts, term keys) are the root's
// (patientroot.h).
#include <cstdio>
#include <functional>
#include <string>

#include "zudaz/runtime/oclintf.h"
#include "models/patient_record/cache/vmrcache.h"
#include "zudaz/runtime/oclscalar.h"

namespace kzvmr {

// A typed record value as the element a sequence takes.
inline Ref<IOCLAny> AsElement(IOCLAny* value) { return Ref<IOCLAny>(value); }

inline Ref<IOCLString> NewString(const std::string& text) { return TOCLString::Create(text); }

// Blank: nothing left after trimming spaces and control characters.
inline bool IsBlank(const std::string& text) {
  for (unsigned char c : text)
    if (c > ' ') return false;
  return true;
}
inline bool IsPresentAndNotBlank(const Ref<IOCLAny>& value) { return value && !IsBlank(value->GetasString()); }
// An absent string counts as blank.
inline bool IsBlank(const Ref<IOCLString>& value) { return !value || IsBlank(value->GetasString()); }

// An error text with one number in place of its "%d".
inline std::string WithNumber(const char* format, int value) {
  char text[200];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// The field's collection, built by fill on the first read. The field is set
// only once fill has finished, so a conversion error leaves it unset and
// the next read converts (and raises) again instead of answering partial
// clinical data. Getters whose properties are built together build every
// collection of the group the same way and store them after the last.
// The fill runs as record work: a plug-in stop or start waits for it.
template <class Seq>
Ref<Seq> BuildOnce(Ref<Seq>& field, const std::function<void(Seq&)>& fill) {
  if (field) return field;
  TVMRRecordWork work;
  Ref<Seq> built(new Seq);
  fill(*built);
  field = built;
  return field;
}

// Each entry of an extract list, in document order, the count read once;
// nothing for an absent list.
template <class List, class Fn>
void ForEachEntry(const Ref<List>& list, Fn&& fn) {
  if (!list) return;
  const int32_t count = list->GetCount();
  for (int32_t i = 0; i < count; ++i) fn(list->GetItem(i));
}

// The string's text, or "" for an absent one.
inline std::string TextOrEmpty(const Ref<IOCLString>& value) { return value ? value->GetasString() : std::string(); }
// The value's text form, or "" for an absent one (an integer: its digits).
inline std::string ValueTextOrEmpty(const Ref<IOCLAny>& value) { return value ? value->GetasString() : std::string(); }

}  // namespace kzvmr
