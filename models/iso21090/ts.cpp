// The hand-written rules of TS: an instant in seconds from 1899-12-30
// 00:00:00 with a precision letter that selects its HL7 timestamp text.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "iso21090/TBL.h"
#include "iso21090/TIVL_TS.h"
#include "iso21090/TPQ.h"
#include "iso21090/TST.h"
#include "iso21090/TTS.h"
#include "models/iso21090/operands.h"
#include "platform/datetime.h"
#include "zudaz/runtime/oclscalar.h"
#include "zudaz/symbols/rttitext.h"
#include "zudaz/units/registry.h"

namespace {

constexpr int64_t kMsPerDay = 86400000;

// The units "s"; registered units live until the process ends, so the one
// reference is kept for good (parsing is hot).
IZudazMeasureUnits* Seconds() {
  static IZudazMeasureUnits* const s = GetZudazUnits("s").detach();
  return s;
}

// The first day a text can name, 0001-01-01, as a day number.
int64_t FirstDay() {
  static const int64_t day = static_cast<int64_t>(EncodeDate(1, 1, 1));
  return day;
}

// Reads exactly width digits at pos into value.
void ReadTSDigits(const std::string& text, size_t& pos, int width, int& value) {
  value = 0;
  int taken = 0;
  while (taken < width && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    value = value * 10 + (text[pos++] - '0');
    ++taken;
  }
  if (taken < width) throw EOCLException("string -> TS: not enough digits component.");
}

// YYYY[MM[DD[HH[MM[SS[.F[F[F[F]]]]]]]]] into seconds and a letter; text
// after the seconds or the fraction is ignored.
void ParseTS(const std::string& text, long double& seconds, char& letter) {
  size_t pos = 0;
  int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0, ms = 0;
  letter = 'Y';
  ReadTSDigits(text, pos, 4, year);
  if (pos < text.size()) {
    letter = 'L';
    ReadTSDigits(text, pos, 2, month);
    if (month == 0) month = 1;
  }
  if (pos < text.size()) {
    letter = 'D';
    ReadTSDigits(text, pos, 2, day);
    if (day == 0) day = 1;
  }
  if (pos < text.size()) {
    letter = 'H';
    ReadTSDigits(text, pos, 2, hour);
  }
  if (pos < text.size()) {
    letter = 'M';
    ReadTSDigits(text, pos, 2, minute);
  }
  if (pos < text.size()) {
    letter = 'S';
    ReadTSDigits(text, pos, 2, second);
    if (pos < text.size() && text[pos] == '.') {
      ++pos;
      int digits = 0;
      while (digits < 4 && pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        ms = ms * 10 + (text[pos++] - '0');
        ++digits;
      }
      if (digits == 4) ms /= 10;
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  const int64_t days = static_cast<int64_t>(EncodeDate(year, month, day));
  seconds = static_cast<long double>(days * 86400 + hour * 3600 + minute * 60 + second) + ms / 1000.0L;
}

// value as exactly width digits.
void FormatTSDigits(std::string& out, int64_t value, int width) {
  if (value < 0) throw EOCLException("TS conversion error: value is negative.");
  char digits[20];
  for (int i = width - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  if (value != 0) throw EOCLException("TS conversion error: value is too large.");
  out.append(digits, static_cast<size_t>(width));
}

// The fields of the text form each letter writes: Y L D H M S s.
int FieldCount(char letter) {
  switch (letter) {
    case 'Y': return 1;
    case 'L': return 2;
    case 'D': return 3;
    case 'H': return 4;
    case 'M': return 5;
    case 'S': return 6;
    case 's': return 7;
    default: return 0;
  }
}

std::string FormatTS(long double seconds, char letter) {
  const int fields = FieldCount(letter);
  // Whole milliseconds first, then floor division, so 59.9996 s carries into
  // the next minute and instants before 1899-12-30 split as they were read.
  const long double scaled = std::round(seconds * 1000);
  if (scaled > 9.0e18L) throw EOCLException("TS conversion error: value is too large.");
  if (scaled < -9.0e18L) throw EOCLException("TS conversion error: value is negative.");
  const int64_t ms = static_cast<int64_t>(scaled);
  int64_t day = ms / kMsPerDay;
  int64_t rest = ms % kMsPerDay;
  if (rest < 0) {
    rest += kMsPerDay;
    --day;
  }
  if (day < FirstDay()) throw EOCLException("TS conversion error: value is negative.");
  int year = 0, month = 0, dayOfMonth = 0;
  DecodeDate(static_cast<TDateTime>(day), year, month, dayOfMonth);
  const int64_t values[7] = {year, month, dayOfMonth, rest / 3600000, rest / 60000 % 60, rest / 1000 % 60, rest % 1000};
  std::string out;
  out.reserve(18);
  for (int i = 0; i < fields; ++i) {
    if (i == 6) out += '.';
    FormatTSDigits(out, values[i], i == 0 ? 4 : i == 6 ? 3 : 2);
  }
  return out;
}

constexpr TMeasuredOperand kTime = {"TS", "point in time", "has no value"};
constexpr TMeasuredOperand kDuration = {"TS", "duration", "has no measure"};

IZudazMeasure* MeasureOf(TTS* ts, const char* member) { return ::MeasureOf(ts, kTime, member); }
IZudazMeasure* DurationOf(TPQ* pq, const char* member) { return ::MeasureOf(pq, kDuration, member); }
int32_t Compare(TTS* self, const Ref<TTS>& other, const char* member) {
  return CompareMeasured(self, other.get(), kTime, member);
}

}  // namespace

Ref<TTS> TTS::CreateFromValue(const Ref<IOCLString>& value) {
  Ref<TTS> ts(new TTS);
  ts->Setvalue(value);
  return ts;
}

Ref<TTS> TTS::CreateFromString(const std::string& text) {
  Ref<TTS> ts(new TTS);
  ts->SetasString(text);
  return ts;
}

Ref<TTS> TTS::CreateFromDateTime(char precision, TDateTime dateTime) {
  Ref<TTS> ts(new TTS);
  ts->SetasDateTime(dateTime);
  ts->precision_ = precision;
  return ts;
}

Ref<TTS> TTS::CreateFromMeasure(const Ref<IZudazMeasure>& measure) {
  if (!measure) throw EOCLException("TS.CreateFromMeasure: no measure given");
  // Always a measure of its own, even where the conversion answers the
  // caller's object: the caller may change that one in place.
  Ref<IZudazMeasure> inSeconds = measure->Convert(Seconds());
  Ref<TTS> ts(new TTS);
  ts->measure_ = TZudazMeasure::CreateWithUnits(Seconds(), inSeconds->GetValue());
  ts->precision_ = 's';
  return ts;
}

std::string TTS::GetasString() {
  if (!measure_) return "";
  const long double seconds = measure_->GetValue();
  if (std::isinf(seconds) || FieldCount(precision_) == 0) {
    Ref<IZudazMeasureUnits> units = measure_->GetUnits();
    return RTTIFloatToStr(seconds, false, -1) + " " + (units ? units->GetName() : std::string());
  }
  return FormatTS(seconds, precision_);
}

void TTS::SetasString(const std::string& value) {
  if (value.empty()) return;
  // Both are stored only once the whole text has been read.
  long double seconds = 0;
  char letter = 0;
  if (value == "INF s" || value == "-INF s") {
    // The text of an interval's open end reads back as that end.
    seconds = (value[0] == '-' ? -1 : 1) * std::numeric_limits<long double>::infinity();
    letter = 's';
  } else {
    ParseTS(value, seconds, letter);
  }
  measure_ = TZudazMeasure::CreateWithUnits(Seconds(), seconds);
  precision_ = letter;
}

TDateTime TTS::GetasDateTime() {
  if (!measure_) return 0;
  return static_cast<TDateTime>(measure_->Convert(Seconds())->GetValue() / 86400);
}

void TTS::SetasDateTime(const TDateTime& Value) {
  measure_ = TZudazMeasure::CreateWithUnits(Seconds(), static_cast<long double>(Value) * 86400);
  precision_ = 's';
}

Ref<IOCLString> TTS::Getvalue() {
  if (!measure_) return {};
  return TOCLString::Create(GetasString());
}

void TTS::Setvalue(const Ref<IOCLString>& Value) {
  if (!Value) throw EOCLException("TS.value: no text given");
  SetasString(Value->GetasString());
}

Ref<IZudazMeasure> TTS::GetasMeasure() { return measure_; }

Ref<IOCLString> TTS::Getprecision() { return TOCLString::Create(std::string(1, precision_)); }

// The letter a form wrote beside value, so that what was read writes the
// same text (a fraction reads as S, but s wrote it); anything but one
// known letter, or a value not yet read, leaves the one value gave.
void TTS::ReadFormPrecision(const Ref<IOCLAny>& value) {
  if (!value || !measure_) return;
  const std::string letter = value->GetasString();
  if (letter.size() == 1 && std::string("YLDHMSs").find(letter[0]) != std::string::npos) precision_ = letter[0];
}

Ref<TTS> TTS::opPLUS_PQ(const Ref<TPQ>& other) {
  return CreateFromMeasure(MeasureOf(this, "plus")->Add(DurationOf(other.get(), "plus")));
}
Ref<TTS> TTS::opMINUS_PQ(const Ref<TPQ>& other) {
  return CreateFromMeasure(MeasureOf(this, "minus")->Subtract(DurationOf(other.get(), "minus")));
}
Ref<TPQ> TTS::opMINUS_TS(const Ref<TTS>& other) {
  return TPQ::CreateFromMeasure(MeasureOf(this, "minus")->Subtract(MeasureOf(other.get(), "minus")));
}

// A tie answers the receiver in both.
Ref<TTS> TTS::min(const Ref<TTS>& other) { return Compare(this, other, "min") > 0 ? other : Ref<TTS>(this); }
Ref<TTS> TTS::max(const Ref<TTS>& other) { return Compare(this, other, "max") < 0 ? other : Ref<TTS>(this); }

Ref<TIVL_TS> TTS::toInterval() { return TIVL_TS::CreateFromBounds(this, this); }

Ref<IOCLBoolean> TTS::opLT_TS(const Ref<TTS>& other) { return OrderMeasured<std::less<>>(this, other.get(), kTime, "lt"); }
Ref<IOCLBoolean> TTS::opLE_TS(const Ref<TTS>& other) {
  return OrderMeasured<std::less_equal<>>(this, other.get(), kTime, "le");
}
Ref<IOCLBoolean> TTS::opGE_TS(const Ref<TTS>& other) {
  return OrderMeasured<std::greater_equal<>>(this, other.get(), kTime, "ge");
}
Ref<IOCLBoolean> TTS::opGT_TS(const Ref<TTS>& other) { return OrderMeasured<std::greater<>>(this, other.get(), kTime, "gt"); }

// Precision letters play no part.
Ref<TBL> TTS::equals_TS(const Ref<TTS>& other) {
  return TBL::CreateValued(TOCLBoolean::FromBoolean(Compare(this, other, "equals") == 0));
}

Ref<TTS> TST::toTimestamp() { return TTS::CreateFromValue(value_); }
