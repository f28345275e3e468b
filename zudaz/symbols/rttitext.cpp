/*
 * Converts three-valued booleans, floating-point numbers and names between the symbol model and
 * text, and times operations through a reference-counted object. The conversions are free
 * functions that depend on their arguments alone; the one thing they keep between calls is the
 * reserved-word set, built on first use. MakeIdentifier runs its character test, prefix and
 * reserved-word check in a fixed order. The timer reads its tick source once on construction and
 * once on destruction, so its lifetime is the measured span.
 */
#include "zudaz/symbols/rttitext.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <mutex>
#include <set>

#include "framework/core/ebobject.h"
#include "framework/core/strutils.h"
#include "framework/json/json.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"

std::string ExtendedBooleanToString(TRTTIExtendedBoolean value) {
  switch (value) {
    case rtti_false:
      return "false";
    case rtti_true:
      return "true";
    case rtti_unknown:
      break;
  }
  // Reached for rtti_unknown and also for a value outside the enumeration.
  return "unknown";
}

TRTTIExtendedBoolean StringToExtendedBoolean(const std::string& text) {
  const std::string lower = LowerCase(text);
  if (lower == "false" || lower == "0") return rtti_false;
  if (lower == "true" || lower == "1") return rtti_true;
  if (lower == "unknown" || lower.empty()) return rtti_unknown;
  throw EConvertError("bad StringToExtendedBoolean conversion: " + lower);
}

long double RTTIStrToFloat(const std::string& text) {
  // These spellings are matched before the number parser and with exact case, so "nan" or "inf"
  // goes on to JSONTextToNumber.
  if (text == "NAN") return std::numeric_limits<long double>::quiet_NaN();
  if (text == "INF") return std::numeric_limits<long double>::infinity();
  if (text == "-INF") return -std::numeric_limits<long double>::infinity();
  return JSONTextToNumber(text);
}

std::string RTTIFloatToStr(long double value, bool highPrecision, int32_t digits) {
  const int precision = highPrecision ? 18 : 15;
  if (digits < 0) return FloatToGeneralText(value, precision, -4, '.');
  return FloatToFixedText(value, precision, digits, '.');
}

namespace {
// Plain ASCII ranges, so the locale has no say. The test is per byte: a two-byte UTF-8 letter
// gives two "_".
bool IsIdentifierChar(char c) {
  return (c >= '0' && c <= '9') || c == ':' || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 'a' && c <= 'z');
}

bool IsReservedWord(const std::string& text) {
  // Made once, on first use; compared in upper case, so any case matches.
  static const std::set<std::string> words = [] {
    TStringList list;
    SplitToList(
        "and|or|xor|div|mod|not|min|max|true|false|unknown|iterate|join|if|then|else|endif|let|in|package|"
        "endpackage|class|extends|context|sequence|bag|set",
        '|', list);
    std::set<std::string> upper;
    for (int32_t i = 0; i < list.Count(); ++i) upper.insert(UpperCase(list[i]));
    return upper;
  }();
  return words.count(UpperCase(text)) != 0;
}
}  // namespace

std::string MakeIdentifier(const std::string& name) {
  // "my-name" becomes "my_name", "-x" becomes "_x" and then "C_x", and "Set" becomes "Set_fixed".
  // An empty name stays empty, and different names can end up the same: "a-b" and "a b" both give
  // "a_b".
  std::string result = name;
  for (char& c : result)
    if (!IsIdentifierChar(c)) c = '_';
  if (!result.empty() && result[0] == '_') result.insert(result.begin(), 'C');
  // Tested last, on the cleaned text, because that is the name that would clash with the grammar.
  if (IsReservedWord(result)) result += "_fixed";
  return result;
}

std::string AnnotationComment(const std::string& text) {
  // A "--" comment ends with its line, so text of several lines needs the block form.
  return text.find('\n') != std::string::npos ? " /* " + text + " */" : " -- " + text;
}

std::string SlashesToBackslashes(const std::string& path) { return path; }

std::string GenericParameterText(const std::string& className) {
  const size_t open = className.find('(');
  const size_t close = className.find(')');
  // Covers a missing parenthesis and a ")" that precedes the "(", where the length below would
  // wrap around.
  if (open == std::string::npos || close == std::string::npos || close < open) return {};
  return className.substr(open + 1, close - open - 1);
}

namespace {
class TMethodTimer : public Implements<TebInterfacedObject> {
 public:
  TMethodTimer(std::string name, TTickSource ticks) : name_(std::move(name)), ticks_(std::move(ticks)) {
    // Read before the log call, so the time spent writing that first message counts towards the
    // result.
    startTicks_ = ticks_();
    DiagnosticLog("About to time this operation: " + name_);
  }
  ~TMethodTimer() override {
    // The cast comes before the division so that fractions survive: 1500 ticks give 1.5 seconds,
    // not 1.
    const long double seconds = static_cast<long double>(ticks_() - startTicks_) / 1000;
    DiagnosticLog(name_ + " took " + FloatToGeneralText(seconds, 15, -4, '.') + " secs");
  }

 private:
  std::string name_;
  TTickSource ticks_;
  int64_t startTicks_ = 0;
};

int64_t SteadyMilliseconds() {
  using namespace std::chrono;
  // The steady clock never runs backwards, so a change of the system time cannot make a duration
  // negative.
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

Ref<IInterface> StartMethodTimer(const std::string& name) { return StartMethodTimer(name, SteadyMilliseconds); }

Ref<IInterface> StartMethodTimer(const std::string& name, TTickSource ticks) {
  return Ref<IInterface>(static_cast<IebObjectIdentity*>(new TMethodTimer(name, std::move(ticks))));
}
