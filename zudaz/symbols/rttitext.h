#pragma once
// The small text conversions the symbol model shares with the value
// runtime and the expression nodes, and the operation timer. Numbers are
// written and read with "." whatever the process's number format.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/interface.h"
#include "zudaz/symbols/rttiintf.h"

// "false", "true", "unknown".
std::string ExtendedBooleanToString(TRTTIExtendedBoolean value);
// Lower-cased: "false"/"0", "true"/"1", "unknown"/"". Anything else raises
// EConvertError "bad StringToExtendedBoolean conversion: " + the lower-cased text.
TRTTIExtendedBoolean StringToExtendedBoolean(const std::string& text);
// "NAN", "INF", "-INF" exactly; any other text as a decimal number with ".",
// else EConvertError.
long double RTTIStrToFloat(const std::string& text);
// digits < 0: the general text with 15 significant digits (18 with
// highPrecision); else that many decimals.
std::string RTTIFloatToStr(long double value, bool highPrecision, int32_t digits);

// An imported name as a ZUDAZ name: characters other than letters, digits,
// ":" and "_" become "_", a leading "_" gets "C" in front, and a reserved
// word (in any case) gets "_fixed" appended.
std::string MakeIdentifier(const std::string& name);
// " /* text */" when the text holds a line feed, else " -- text".
std::string AnnotationComment(const std::string& text);
// Paths keep "/": a "\" written in a path means "/" on this system, so
// there is nothing to turn around.
std::string SlashesToBackslashes(const std::string& path);
// The text between the first "(" and the first ")" when "(" comes first:
// "Sequence(Foo)" gives "Foo"; else "".
std::string GenericParameterText(const std::string& className);

// Milliseconds from any fixed start; tests pass their own.
using TTickSource = std::function<int64_t()>;

// Logs "About to time this operation: " + name now and name + " took " +
// seconds + " secs" when the last reference goes, through the diagnostic
// log. Hold the answer for the duration of the operation:
//   Ref<IInterface> timer = StartMethodTimer("resolve package Lab");
Ref<IInterface> StartMethodTimer(const std::string& name);
Ref<IInterface> StartMethodTimer(const std::string& name, TTickSource ticks);
