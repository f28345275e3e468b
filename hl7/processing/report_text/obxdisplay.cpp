/*
 * Turns an observation value into display text and a reference range into two numeric limits.
 * GetDisplayText picks a branch by value type: structured types are asked for their own interface
 * and formatted from its parts, while plain and unknown types go through SimpleText.
 * GetNumericValue works on the finished display text, so a change to the formatting can change the
 * numbers too.
 */
#include "hl7/processing/report_text/obxdisplay.h"

#include <cmath>

#include "framework/app/displayformats.h"
#include "hl7/core/hl7display.h"
#include "hl7/core/hl7matching.h"
#include "hl7/datetime/hl7datetime.h"
#include "platform/datetime.h"
#include "platform/sysutils.h"

namespace {

constexpr double kNoUpperLimit = 2147483647.0;

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. from must not be empty, since an empty text is found at every position
  // and the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The non-empty parts joined by single blanks.
std::string JoinParts(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!out.empty()) out += ' ';
    out += part;
  }
  return out;
}

double NumberOr(const std::string& text, double fallback) {
  double value = 0;
  return TryStrToFloat(Trim(text), value) ? value : fallback;
}

}  // namespace

TOBXValueDisplay& TOBXValueDisplay::SetOBX(IOBX* obx) {
  obx_ = Ref<IOBX>(obx);
  wrap_ = 1;
  return *this;
}

std::string TOBXValueDisplay::GetSubIDMarker() {
  const std::string subID = obx_->GetObservation_SubID();
  if (subID.empty()) return "";
  // Only the first character counts: "2.1" gives marker 2 and "12" gives marker 1. A sub-ID that
  // starts with anything but a digit gives 0 and thus no marker. The digits 4 to 9 share one style
  // and show their number.
  const int n = subID[0] >= '0' && subID[0] <= '9' ? subID[0] - '0' : 0;
  switch (n) {
    case 0:
      return "";
    case 1:
      return "<span class=\"SUBID1\"><font color=\"white\">&dagger;</font></span>&nbsp;";
    case 2:
      return "<span class=\"SUBID2\"><font color=\"white\">&Dagger;</font></span>&nbsp;";
    case 3:
      return "<span class=\"SUBID3\"><font color=\"white\">&sect;</font></span>&nbsp;";
    default:
      return "<span class=\"SUBID4\"><font color=\"purple\">&sect;" + std::to_string(n) + "</font></span>&nbsp;";
  }
}

std::string TOBXValueDisplay::SimpleText() {
  // A value type without a value class has no simple-text form either.
  Ref<IInterface> value;
  // A fetch that throws leaves value null instead of passing the exception to the caller.
  try {
    value = obx_->GetObservationValue(0);
  } catch (const Exception&) {
  }
  Ref<IHL7SimpleTypes> simple = Supports<IHL7SimpleTypes>(value);
  if (!simple) return "Unsupported Datatype in Message \"" + obx_->GetValue_Type() + "\"";
  try {
    return simple->GetSimpleTypeValue(wrap_ != 0);
  } catch (const Exception&) {
    Ref<IOBXRawValue> raw = Supports<IOBXRawValue>(obx_);
    // HL7 writes a line break inside text as the escape \.br\, and the raw value still holds it,
    // so it is turned into a real line break here.
    return raw ? ReplaceAll(raw->GetRawObservationValue(), "\\.br\\", "\r\n") : "";
  }
}

std::string TOBXValueDisplay::GetDisplayText() {
  const std::string type = obx_->GetValue_Type();
  // Only the first repetition of the value is read. The fetch waits until a branch calls for it,
  // so types that go through SimpleText get the exception handling there, while a throw in the
  // other branches reaches the caller.
  auto value = [this] { return obx_->GetObservationValue(0); };
  if (type == "SN") {
    Ref<IHL7SN> sn = Supports<IHL7SN>(value());
    // Empty parts leave no extra blank: no comparator with "1", ":" and "128" gives "1 : 128", and
    // ">" with "100" gives "> 100".
    return sn ? JoinParts({sn->GetComparator(), sn->GetNum1(), sn->GetSeparator(), sn->GetNum2()}) : "";
  }
  if (type == "ST") return SimpleText();
  if (type == "DT") return FormatHL7DateLocal(SimpleText(), FrameworkDateFormat());
  if (type == "DR") {
    Ref<IHL7DR> dr = Supports<IHL7DR>(value());
    return dr ? DateRangeToDisplayText(dr.get()) : "Invalid DR";
  }
  if (type == "TS") return FormatHL7DateTime(SimpleText(), FrameworkDateTimeFormat());
  if (type == "TM") return HL7TimeToDurationText(SimpleText());
  if (type.empty()) return "X";
  if (type == "FT") return SimpleText();
  if (IsCodedValueType(type)) {
    Ref<IHL7CE> ce = Supports<IHL7CE>(value());
    return ce ? CEToDisplayText(ce.get(), false, false) : "Invalid CE";
  }
  if (type == "XCN") {
    Ref<IHL7XCN> xcn = Supports<IHL7XCN>(value());
    return xcn ? XCNToDisplayText(xcn.get(), false, true, false, false, false) : "Invalid XCN";
  }
  if (type == "XPN") {
    Ref<IHL7XPN> xpn = Supports<IHL7XPN>(value());
    return xpn ? FormatPersonNameProperCase(xpn.get()) : "Invalid XPN";
  }
  if (type == "XAD") {
    Ref<IHL7XAD> xad = Supports<IHL7XAD>(value());
    return xad ? FormatPersonName(xad.get(), false) : "Invalid XAD";
  }
  if (type == "EI") {
    Ref<IHL7EI> ei = Supports<IHL7EI>(value());
    return ei ? ei->GetEntityIdentifier() + "@" + HDToDisplayName(ei.get()) : "Invalid EI";
  }
  if (type == "XTN") {
    Ref<IHL7XTN> xtn = Supports<IHL7XTN>(value());
    return xtn ? XTNToDisplayText(xtn.get()) : "Invalid XTN";
  }
  // A value type of two quote characters is HL7's explicit null and shows nothing, whereas an
  // empty type shows "X".
  if (type == "\"\"") return "";
  if (type == "RP") {
    Ref<IHL7RP> rp = Supports<IHL7RP>(value());
    return rp ? rp->GetPointer() + "@" + rp->GetApplicationID()->GetNameSpaceID() : "Invalid RP";
  }
  return SimpleText();
}

std::string TOBXValueDisplay::GetAbnormalFlagsText() {
  std::string text;
  // An empty repetition keeps its comma: "H", "" and "A" give "H,,A".
  for (int32_t i = 0; i < obx_->GetAbnormalFlagCount(); ++i) {
    if (i > 0) text += ",";
    text += obx_->GetAbnormalFlag(i);
  }
  return text;
}

bool TOBXValueDisplay::IsAbnormal() {
  if (obx_->GetAbnormalFlagCount() < 1) return false;
  const std::string flag = Trim(obx_->GetAbnormalFlag(0));
  return !flag.empty() && flag != "N" && flag != "S";
}

// A structured value with a comparator, such as "> 100", is not a plain number as text and gives
// 0, which a caller cannot tell from a measured 0.
double TOBXValueDisplay::GetNumericValue() { return NumberOr(GetDisplayText(), 0); }

// The offset moves only open-ended limits: with an offset of 1, ">10" gives 11 as the low limit
// and "<5" gives 0 to 4, while "3.5-5.0" stays as it is. A dash is looked for before the signs.
bool ParseReferenceRange(const std::string& rangeText, double& low, double& high, double offset) {
  if (Trim(rangeText) == "%") {
    low = 0;
    high = 100;
  } else if (const size_t dash = rangeText.find('-'); dash != std::string::npos) {
    low = NumberOr(rangeText.substr(0, dash), 0);
    high = NumberOr(rangeText.substr(dash + 1), 0);
  } else if (const size_t greater = rangeText.find('>'); greater != std::string::npos) {
    low = offset + NumberOr(rangeText.substr(greater + 1), 0);
    high = kNoUpperLimit;
  } else if (const size_t less = rangeText.find('<'); less != std::string::npos) {
    low = 0;
    high = NumberOr(rangeText.substr(less + 1), kNoUpperLimit) - offset;
  }
  // For a text of no known form this compares the caller's own values, so low and high must be set
  // before the call; 0 and 0 then give false. A range such as "5-5" also gives false, although
  // both limits have been stored.
  return std::fabs(high - low) > 1e-12;
}
