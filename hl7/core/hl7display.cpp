/*
 * Builds one-line display texts from typed HL7 values by joining parts that each carry their own
 * trailing blank and trimming the sum, so a missing part leaves no gap. XCNToDisplayText can add a
 * designation from a staff record; it comes through a look-up function shared by the whole
 * process, which SetSTFLookup installs and a mutex guards. Errors derived from std::exception in
 * that look-up are logged and cost only the designation. Several routines accept a null element,
 * while FormatPersonName, FormatPersonNameProperCase and GetObservationDisplayName must be given
 * one.
 */
#include "hl7/core/hl7display.h"

#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "framework/core/framework.h"
#include "framework/core/ieblog.h"
#include "framework/core/strutils.h"
#include "hl7/core/defaultvalues.h"
#include "hl7/datetime/hl7datetime.h"
#include "hl7/core/hl7reg.h"
#include "hl7/core/identifiers.h"
#include "platform/sysutils.h"

namespace {

constexpr const char* kDateRangeFormat = "d.m.yyyy hh:nn";

std::mutex lookupLock;
// Made at first use, so a look-up installed during static initialisation finds it ready. Callers
// hold lookupLock while they use the reference.
TSTFLookup& Lookup() {
  static TSTFLookup lookup;
  return lookup;
}

// A copy is handed out so that the look-up itself runs without the lock: a slow one holds up
// nobody, and one that calls SetSTFLookup does not deadlock.
TSTFLookup CurrentLookup() {
  std::lock_guard<std::mutex> lock(lookupLock);
  return Lookup();
}

void LogLookupFailure(const std::exception& e, const std::string& providerNo) {
  try {
    if (Ref<IebLog> log = GetFramework()->GetLog()) log->LogException(&e, "TSTFCache.STFFromProviderNo(" + providerNo + ")");
  } catch (...) {
    // No framework to log to: the display goes on without the designation.
  }
}

// The trimmed designation of the staff record's first address of the kind;
// the list is walked, never extended.
std::string DesignationOfKind(ISTF* staff, TXADType kind) {
  const int32_t count = staff->GetOffice_Home_Address_Count();
  for (int32_t i = 0; i < count; ++i) {
    Ref<IHL7XAD> address = staff->GetOffice_Home_Address(i);
    // The first address of the kind decides, even when its designation is blank; a later one of
    // the same kind is not read.
    if (TSpecificXAD::IsCompatibleXAD(address.get(), kind)) return Trim(address->GetOtherDesignation());
  }
  return {};
}

// Empty without an installed look-up, for an id that fails IsValidProviderOrLocalID, and when no
// staff record is found. The office address is tried when the business one gives nothing but
// blanks.
std::string ProviderDesignation(const std::string& id) {
  const TSTFLookup lookup = CurrentLookup();
  if (!lookup || !IsValidProviderOrLocalID(id)) return {};
  Ref<ISTF> staff;
  try {
    staff = lookup(id, "UPIN");
  } catch (const std::exception& e) {
    LogLookupFailure(e, id);
    return {};
  }
  if (!staff) return {};
  std::string extra = DesignationOfKind(staff.get(), xadBusiness);
  if (extra.empty()) extra = DesignationOfKind(staff.get(), xadOffice);
  return extra;
}

}  // namespace

std::string WithTrailingBlank(const std::string& text) { return text.empty() ? std::string() : text + " "; }

std::string Bracketed(const std::string& text) { return Trim(text).empty() ? std::string() : "(" + text + ") "; }

std::string UpperInitial(const std::string& text) { return Utf8UpperCase(Utf8FirstChar(text)); }

std::string ProperCaseName(const std::string& text) {
  if (text.empty()) return {};
  // By characters: a letter outside ASCII ("Ü" of "MÜLLER") is part of its
  // word; only other characters (blanks, "'", "-", digits) start a word.
  const std::string lower = Utf8LowerCase(text);
  std::string out;
  out.reserve(lower.size());
  bool capital = true;
  // Upper-casing can change how many bytes a character takes, so offsets are taken in out and not
  // in lower.
  std::vector<size_t> starts;  // byte offset of each character in out
  for (size_t at = 0; at < lower.size();) {
    const std::string_view ch = Utf8FirstChar(std::string_view(lower).substr(at));
    at += ch.size();
    starts.push_back(out.size());
    if (!Utf8IsLetter(ch)) {
      out += ch;
      capital = true;
    } else {
      out += capital ? Utf8UpperCase(ch) : std::string(ch);
      capital = false;
    }
  }
  // The letter after "Mc" or "Mac" is a capital too.
  const auto capitalAt = [&](size_t index) {
    if (index >= starts.size()) return;
    const size_t from = starts[index];
    const size_t to = index + 1 < starts.size() ? starts[index + 1] : out.size();
    // A replacement of another length shifts the offsets after it; that does no harm because a
    // name starts with "Mc" or "Mac", not both, so this runs at most once.
    out.replace(from, to - from, Utf8UpperCase(std::string_view(out).substr(from, to - from)));
  };
  // "mcdonald" is "Mcdonald" here and becomes "McDonald". The sizes count characters, so "Mac"
  // alone has no fourth letter and stays; a "Mc" later in the text, as in "Smith-Mcdonald", is
  // left too.
  if (starts.size() > 2 && out.compare(0, 2, "Mc") == 0) capitalAt(2);
  if (starts.size() > 3 && out.compare(0, 3, "Mac") == 0) capitalAt(3);
  return out;
}

std::string FormatPhoneNumber(const std::string& countryCode, const std::string& areaCode, const std::string& number,
                              const std::string& extension, const std::string& anyText) {
  // Country "61", area "07" and number "5550" give "61 " + "(07) " + "5550 ", trimmed to "61 (07)
  // 5550".
  return Trim(WithTrailingBlank(countryCode) + Bracketed(areaCode) + WithTrailingBlank(number) +
              WithTrailingBlank(extension) + WithTrailingBlank(anyText));
}

void SetSTFLookup(TSTFLookup lookup) {
  std::lock_guard<std::mutex> lock(lookupLock);
  Lookup() = std::move(lookup);
}

std::string XCNToDisplayText(IHL7XCN* xcn, bool initials, bool showID, bool lookupProvider, bool properCaseFamily,
                             bool omitGivenName) {
  if (!xcn) return "Not assigned";
  const std::string title = WithTrailingBlank(NormaliseTitle(xcn->GetPrefix()));
  const std::string given = omitGivenName ? std::string() : xcn->GetGivenName();
  const std::string family = properCaseFamily ? ProperCase(xcn->GetFamilyName()) : xcn->GetFamilyName();
  std::string id = xcn->GetIDNumber();
  std::string result;
  if (!initials) {
    result = title + WithTrailingBlank(ProperCase(given)) + WithTrailingBlank(family);
    // Shown upper-cased; the value itself is left as it came.
    if (showID) id = UpperCase(id);
  } else {
    result = title + WithTrailingBlank(UpperInitial(given)) + WithTrailingBlank(family);
  }
  const std::string extra = lookupProvider ? ProviderDesignation(id) : std::string();
  if (!showID) return Trim(result + Bracketed(Trim(extra)));
  // The inner Trim lets Bracketed drop out when id and designation are both empty; with id
  // "456789BJ" and designation "Ward 3" the end reads "(456789BJ Ward 3)".
  return Trim(result + Bracketed(Trim(WithTrailingBlank(id) + WithTrailingBlank(extra))));
}

std::string FormatPersonName(IHL7XAD* xad, bool includeOtherDesignation) {
  const std::string designation = includeOtherDesignation ? WithTrailingBlank(xad->GetOtherDesignation()) : "";
  return Trim(designation + WithTrailingBlank(xad->GetStreetAddress()) + WithTrailingBlank(xad->GetCity()) +
              WithTrailingBlank(xad->GetState()) + WithTrailingBlank(xad->GetPostCode()));
}

std::string FormatPersonNameProperCase(IHL7XPN* xpn) {
  std::string out;
  for (const std::string& part : {xpn->GetPrefix(), xpn->GetGivenName(), xpn->GetMiddleName(), xpn->GetFamilyName()})
    out += WithTrailingBlank(ProperCaseName(part));
  return Trim(out);
}

std::string CEToDisplayText(IHL7CE* ce, bool preferAlternate, bool appendCode) {
  if (!ce) return {};
  std::string result;
  const std::string alternateText = ce->GetAlternateText();
  if (preferAlternate && !alternateText.empty()) {
    result = alternateText + " ";
  } else {
    result = ce->GetText();
    if (result.empty()) result = alternateText;
    if (result.empty()) result = ce->GetIdentifier();
  }
  // With no text found, the coding systems below are tried even if appendCode is false.
  if (!appendCode && !result.empty()) return result;
  const std::string system = ce->GetNameOfCodingSystem();
  // Text "Glucose", system "LN" and identifier "2345-7" give "Glucose (LN:2345-7)". The alternate
  // code is used when the primary system or the text is missing.
  if (!system.empty() && !result.empty()) return result + " (" + system + ":" + ce->GetIdentifier() + ")";
  const std::string alternateSystem = ce->GetNameOfAlternateCodingSystem();
  if (!alternateSystem.empty()) return result + " (" + alternateSystem + ":" + ce->GetAlternateIdentifier() + ")";
  return result;
}

std::string XTNToDisplayText(IHL7XTN* xtn) {
  if (!xtn) return "Not assigned";
  if (xtn->GetTelecommunicationUseCode() == "NET") return xtn->GetEmailAddress();
  return FormatPhoneNumber(xtn->GetCountryCode(), xtn->GetAreaCode(), xtn->GetPhoneNumber(), xtn->GetExtension(),
                           xtn->GetAnyText());
}

std::string HDToDisplayName(IHL7HD* hd) {
  if (!hd) return {};
  return GetHL7Registrar()->GetAuthorityName(hd, true);
}

std::string DateRangeToDisplayText(IHL7DR* dr) {
  if (!dr) return {};
  const std::string start = dr->GetRangeStartDate(), end = dr->GetRangeEndDate();
  if (start.empty() && end.empty()) return "Unspecified date range";
  if (!start.empty() && !end.empty())
    return FormatHL7DateTime(start, kDateRangeFormat) + " - " + FormatHL7DateTime(end, kDateRangeFormat);
  if (!start.empty()) return "Starting: " + FormatHL7DateTime(start, kDateRangeFormat);
  // Only the end is left here: the tests above took the other cases.
  return "Ending: " + FormatHL7DateTime(end, kDateRangeFormat);
}

// A code under "LN" wins over any text, primary pair first; the system is compared exactly, so
// "ln" does not count. Without one, the first non-empty part in the order below is used.
std::string GetObservationDisplayName(IHL7CE* ce) {
  if (ce->GetNameOfCodingSystem() == "LN") return UpperCase(ce->GetIdentifier());
  if (ce->GetNameOfAlternateCodingSystem() == "LN") return UpperCase(ce->GetAlternateIdentifier());
  for (const std::string& part : {ce->GetIdentifier(), ce->GetAlternateIdentifier(), ce->GetText(), ce->GetAlternateText()})
    if (!part.empty()) return UpperCase(part);
  return "UNIDENTIFIED RESULT";
}
