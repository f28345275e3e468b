#pragma once
// The extract's own text forms: dates as digits counted from 1700 with an
// optional time after a point, and laboratory results as free text that may
// hold one number or a low-high range.
#include <string>

#include "iso21090/TTS.h"

namespace kzvmr {

// "3120315" is 2012-03-15, "31203" March 2012, "312" 2012; ".143" after
// the date is 14:30 (an odd count of time digits gains a "0"), and a time
// of just "24" is dropped. Nothing for the empty text; Exception with the
// extract's messages for text of another form, and "Bad NHINDateTS(...)"
// naming the error of a timestamp that cannot be.
Ref<ITS> NHINDateTS(const std::string& text);

// The date an extract scalar holds, or nothing for one that holds none:
// absent, undefined, blank, or the 0 the extract reader makes of a number
// written empty (value=""), which no extract date is. Any other text as
// NHINDateTS reads it, its errors included. Every conversion reads its
// dates through here, so one unknown date leaves one entry without it.
Ref<ITS> DateOf(IOCLAny* scalar);
template <class T>
Ref<ITS> DateOf(const Ref<T>& scalar) {
  return DateOf(static_cast<IOCLAny*>(scalar.get()));
}

enum class TNumericResult { NotNumeric = 0, Range = 3, Single = 4 };

// Whether the trimmed text is one number (low holds it) or a range low-high;
// for not numeric, low and high hold what was read before the text was
// rejected. Only a capital "E" marks an exponent. Never raises.
TNumericResult SplitNumericResult(const std::string& text, std::string& low, std::string& high);

}  // namespace kzvmr
